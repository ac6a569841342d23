#include "search/SearchInput.h"

#include "engine/Costing.h"
#include "settings/NumberBox.h"
#include "winglue/RuntimeError.h"

#include <optional>

namespace search {

using engine::Money;

namespace {

Money dialFeeSetting(engine::Settings& settings, engine::SettingKey key) {
    std::string text = settings.text(key);
    if (text.empty())
        return Money();
    try {
        return settings.moneyStrict(key);
    } catch (const winglue::RuntimeError& error) {
        if (error.number() != 13)
            throw;
        throw winglue::RuntimeError(13, "Type mismatch: [" + std::string(key.section) + "] " +
                                            std::string(key.key) + " is \"" + text + "\", not an amount");
    }
}

} // namespace

SearchInput RefreshVar(engine::Settings& settings, int dllVersion) {
    namespace keys = engine::keys;
    SearchInput input;
    static_cast<engine::LogSettings&>(input) = engine::loadLogSettings(settings);
    input.phoneMonthly = settings.text(keys::PhoneMonthly);
    // The values as the general and phone pages' boxes would leave them.
    input.decNumber = engine::DecimalsRange.settle(settings.integer(keys::DecNumber));
    input.ispFreeMinutes = engine::FreeTimeRange.settle(settings.integer(keys::FreeTime));
    input.phoneFreeSeconds = engine::FreeTimeRange.settle(settings.integer(keys::PhoneFreeTime));

    input.accountCount = settings.integer(keys::ISPFeeIdx);
    input.formatNumber = engine::Settings::formatNumberFor(input.decNumber);
    input.shortNumber = engine::Settings::shortNumberFor(input.decNumber);
    input.feeEntryCount = settings.integer(keys::PhoCoIndex);
    input.ispDialFee = dialFeeSetting(settings, keys::IspPreConnectFee);
    input.phoneDialFee = dialFeeSetting(settings, keys::PhonePreConnectFee);
    input.dllVersion = dllVersion;
    return input;
}

int readDllVersion(engine::Settings& settings) {
    std::string text = settings.text(engine::keys::DllVersion);
    std::optional<Money> value = Money::parse(text);
    if (!value)
        throw winglue::RuntimeError(13, text.empty()
                                            ? "DllVersion is not set: dialwatch records it when it starts"
                                            : "DllVersion \"" + text + "\" is not a number");
    return int(value->roundHalfEven(0).units() / Money::Scale);
}

SearchSnapshot takeSnapshot(engine::Settings& settings, SearchInput input,
                            const engine::LocaleConventions& locale) {
    engine::cISPFee accounts(settings);
    std::string firstAccount = accounts.Count() > 0 ? settings.text({"ISP1", "Acc"}) : std::string();
    std::vector<Money> monthlyFees = accounts.monthlyFees();
    return {std::move(input), engine::Tariff::fromSettings(settings, locale.dateSeparator),
            std::move(accounts), std::move(firstAccount), std::move(monthlyFees)};
}

} // namespace search
