#include "engine/IspAccounts.h"

#include "winglue/Text.h"

#include <algorithm>

namespace engine {

cISPFee::cISPFee(Settings& settings) {
    // No more accounts than the file has lines: a huge stored count costs nothing.
    const int32_t count = std::min(settings.integer(keys::ISPFeeIdx, 0), settings.ini().LineCount());
    if (count < 1)
        return;
    m_accounts.reserve(size_t(count));
    for (int32_t i = 1; i <= count; ++i) {
        const std::string section = "ISP" + std::to_string(i);
        Account account;
        account.name = settings.text({section, "Acc"});
        account.monthly = Money::whole(settings.wholeAmount({section, "Monthly"}));
        account.charges = Money::whole(settings.wholeAmount({section, "Charges"}));
        // Spaces around a name, not tabs: the account dialogs trim names the same way.
        account.trimmed = winglue::trimSpaces(account.name);
        m_accounts.push_back(std::move(account));
    }
    index();
}

void cISPFee::index() {
    m_first.clear();
    m_first.reserve(m_accounts.size());
    for (std::size_t i = 0; i < m_accounts.size(); ++i)
        m_first.emplace(m_accounts[i].trimmed, i);
}

int32_t cISPFee::FindItems(std::string_view sAccount, Money& cMonthly, Money& cFee) const {
    auto found = m_first.find(winglue::trimSpaces(sAccount));
    if (found == m_first.end()) {
        cMonthly = Money();
        cFee = Money();
        return 0;
    }
    cMonthly = m_accounts[found->second].monthly;
    cFee = m_accounts[found->second].charges;
    return 1;
}

std::vector<Money> cISPFee::monthlyFees() const {
    std::vector<Money> fees;
    fees.reserve(m_accounts.size());
    for (const Account& account : m_accounts)
        fees.push_back(m_accounts[m_first.at(account.trimmed)].monthly);
    return fees;
}

} // namespace engine
