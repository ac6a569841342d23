#pragma once

#include "settings/Money.h"
#include "settings/Settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// The search's read-only snapshot of the provider accounts, loaded once when it is created so
// that account edits made during a search take effect at the next one.
class cISPFee {
public:
    // Loads ISPFeeIdx accounts from [ISP1].. ; Monthly and Charges are read as whole numbers
    // ("12.75" counts as 12, empty or non-numeric as 0; beyond the integer range, RuntimeError 6).
    explicit cISPFee(settings::Settings& settings);
    cISPFee(const cISPFee& other) : m_accounts(other.m_accounts) { index(); }
    cISPFee(cISPFee&& other) noexcept = default;
    cISPFee& operator=(const cISPFee& other) {
        m_accounts = other.m_accounts;
        index();
        return *this;
    }
    cISPFee& operator=(cISPFee&& other) noexcept = default;

    int32_t Count() const { return int32_t(m_accounts.size()); }

    // Looks up an account by name, blanks around either name ignored, letter case significant; the
    // first of several accounts of one name wins. Answers 1 with its monthly fee and charge per
    // hour, or 0 with both amounts 0.
    // Whatever the number of accounts, a lookup takes the same time.
    int32_t FindItems(std::string_view sAccount, settings::Money& cMonthly, settings::Money& cFee) const;

    // The monthly fee each account 1..Count adds at a change of month: that of the first account
    // carrying its name, so that of several accounts of one name the first one's fee is charged
    // for each of them.
    std::vector<settings::Money> monthlyFees() const;

private:
    void index();

    struct Account {
        std::string name; // as read
        std::string trimmed;
        settings::Money monthly, charges;
    };
    std::vector<Account> m_accounts;
    // Trimmed name to the first account carrying it; the keys view the accounts' own texts, which
    // a move keeps in place.
    std::unordered_map<std::string_view, std::size_t> m_first;
};

} // namespace engine
