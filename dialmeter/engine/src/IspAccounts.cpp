#include "engine/IspAccounts.h"

#include "winglue/Text.h"

#include <algorithm>

namespace engine {

using settings::IspAccount;
using settings::Money;
using settings::Settings;
namespace keys = settings::keys;

cISPFee::cISPFee(Settings& settings) {
    std::vector<IspAccount> stored = settings.ispAccounts();
    m_accounts.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        const std::string section = keys::accountSection(int(i) + 1);
        Account account;
        account.name = std::move(stored[i].acc);
        account.monthly =
            Money::whole(Settings::wholeAmount(stored[i].monthly, {section, keys::AccountMonthly}));
        account.charges =
            Money::whole(Settings::wholeAmount(stored[i].charges, {section, keys::AccountCharges}));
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
