#pragma once

#include "settings/Money.h"
#include "settings/Settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The search's read-only snapshot of the provider accounts, loaded once when it is created so
// that account edits made during a search take effect at the next one.
class cISPFee {
public:
    // Loads ISPFeeIdx accounts from [ISP1].. ; Monthly and Charges are read as whole numbers
    // ("12.75" counts as 12, empty or non-numeric as 0).
    explicit cISPFee(Settings& settings);

    int32_t Count() const { return int32_t(m_accounts.size()); }

    // Looks up an account by name, blanks around either name ignored, letter case significant; the
    // first of several accounts of one name wins. Answers 1 with its monthly fee and charge per
    // hour, or 0 with both amounts 0.
    int32_t FindItems(std::string_view sAccount, Money& cMonthly, Money& cFee) const;

private:
    struct Account {
        std::string name; // as read
        std::string trimmed;
        Money monthly, charges;
    };
    std::vector<Account> m_accounts;
};

} // namespace engine
