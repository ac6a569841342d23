#include "search/SearchInput.h"

#include "engine/Costing.h"
#include "winglue/RuntimeError.h"

#include <algorithm>
#include <optional>

namespace search {

using engine::Money;

namespace {

// Clamps the way the general page's boxes do: the decimals box to 0..4, the free time box to
// 0..10080 with anything outside it set to 0.
int clampDecimals(int value) {
    return std::clamp(value, 0, 4);
}
int freeTimeInRange(int value) {
    return value < 0 || value > 10080 ? 0 : value;
}

} // namespace

SearchInput RefreshVar(engine::Settings& settings, int dllVersion) {
    namespace keys = engine::keys;
    SearchInput input;
    static_cast<engine::LogSettings&>(input) = engine::loadLogSettings(settings);
    input.phoneMonthly = settings.text(keys::PhoneMonthly);
    input.decNumber = clampDecimals(settings.integer(keys::DecNumber));
    input.ispFreeMinutes = freeTimeInRange(settings.integer(keys::FreeTime));
    input.phoneFreeSeconds = freeTimeInRange(settings.integer(keys::PhoneFreeTime));

    input.accountCount = settings.integer(keys::ISPFeeIdx);
    input.formatNumber = engine::Settings::formatNumberFor(input.decNumber);
    input.shortNumber = engine::Settings::shortNumberFor(input.decNumber);
    input.feeEntryCount = settings.integer(keys::PhoCoIndex);
    input.ispDialFee = settings.fee(keys::IspPreConnectFee);
    input.phoneDialFee = settings.fee(keys::PhonePreConnectFee);
    input.dllVersion = dllVersion;
    return input;
}

int readDllVersion(engine::Settings& settings) {
    constexpr engine::Key key = engine::keys::DllVersion;
    if (std::optional<int32_t> version = settings.integerStrict(key))
        return *version;
    const std::string text = settings.stored(key);
    const std::string name(key.key);
    throw winglue::RuntimeError(13, text.empty() ? name + " is not set: dialwatch records it when it starts"
                                                 : name + " \"" + text + "\" is not a number");
}

SearchSnapshot takeSnapshot(engine::Settings& settings, SearchInput input,
                            const engine::LocaleConventions& locale) {
    engine::cISPFee accounts(settings);
    std::string firstAccount = accounts.Count() > 0 ? settings.ispAccount(1).acc : std::string();
    std::vector<Money> monthlyFees = accounts.monthlyFees();
    return {std::move(input), engine::Tariff::fromSettings(settings, locale.dateSeparator),
            std::move(accounts), std::move(firstAccount), std::move(monthlyFees)};
}

} // namespace search
