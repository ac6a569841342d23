/*
 * Gathers from the settings what a search needs, so that the search can run on its own copy.
 * RefreshVar() reads the single values first; takeSnapshot() then joins them with the tariff and
 * the provider accounts. The program version check stands apart and fails with a message instead
 * of assuming a value.
 */
#include "search/SearchInput.h"

#include "engine/Costing.h"
#include "settings/NumberBox.h"
#include "winglue/RuntimeError.h"

#include <optional>

namespace search {

using settings::Money;

SearchInput RefreshVar(settings::Settings& settings, int dllVersion) {
    namespace keys = settings::keys;
    SearchInput input;
    // Fills only the LogSettings part of input; the assignments below set the rest.
    static_cast<settings::LogSettings&>(input) = settings::loadLogSettings(settings);
    // Kept as text here; PeriodSearch parses it when a search is built, and an overflow is
    // reported there.
    input.phoneMonthly = settings.text(keys::PhoneMonthly);
    // The values as the general and phone pages' boxes would leave them.
    input.decNumber = settings::DecimalsRange.settle(settings.integer(keys::DecNumber));
    input.ispFreeMinutes = settings::FreeTimeRange.settle(settings.integer(keys::FreeTime));
    input.phoneFreeSeconds = settings::FreeTimeRange.settle(settings.integer(keys::PhoneFreeTime));

    input.accountCount = settings.integer(keys::ISPFeeIdx);
    // Both formats follow from decNumber, so it must be settled before these lines.
    input.formatNumber = settings::Settings::formatNumberFor(input.decNumber);
    input.shortNumber = settings::Settings::shortNumberFor(input.decNumber);
    input.feeEntryCount = settings.integer(keys::PhoCoIndex);
    input.ispDialFee = settings.fee(keys::IspPreConnectFee);
    input.phoneDialFee = settings.fee(keys::PhonePreConnectFee);
    input.dllVersion = dllVersion;
    return input;
}

int readDllVersion(settings::Settings& settings) {
    constexpr settings::Key key = settings::keys::DllVersion;
    if (std::optional<int32_t> version = settings.integerStrict(key))
        return *version;
    // The stored text is read again only to tell a missing value from one that is not a number.
    const std::string text = settings.stored(key);
    const std::string name(key.key);
    throw winglue::RuntimeError(13, text.empty() ? name + " is not set: dialwatch records it when it starts"
                                                 : name + " \"" + text + "\" is not a number");
}

SearchSnapshot takeSnapshot(settings::Settings& settings, SearchInput input,
                            const engine::LocaleConventions& locale) {
    engine::cISPFee accounts(settings);
    // Accounts are numbered from 1, and the first is read only if there is one. This name and the
    // monthly fees must be taken before accounts is moved into the snapshot.
    std::string firstAccount = accounts.Count() > 0 ? settings.ispAccount(1).acc : std::string();
    std::vector<Money> monthlyFees = accounts.monthlyFees();
    return {std::move(input), engine::Tariff::fromSettings(settings, locale.dateSeparator),
            std::move(accounts), std::move(firstAccount), std::move(monthlyFees)};
}

} // namespace search
