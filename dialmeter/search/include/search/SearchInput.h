#pragma once

#include "engine/IspAccounts.h"
#include "engine/LocaleConventions.h"
#include "engine/Tariff.h"
#include "settings/LogSettings.h"
#include "settings/Money.h"
#include "settings/Settings.h"

#include <string>
#include <vector>

namespace search {

// The settings a search works with, reloaded at its start: the general page's fields and the
// values the main window keeps in memory.
struct SearchInput : settings::LogSettings {
    std::string phoneMonthly; // as typed; empty counts as 0
    int decNumber = 0;        // 0 to 4
    int ispFreeMinutes = 0;   // per calendar month
    int phoneFreeSeconds = 0; // at the start of every call

    int accountCount = 0;
    std::string formatNumber;
    std::string shortNumber;
    int feeEntryCount = 0;
    settings::Money ispDialFee;
    settings::Money phoneDialFee;

    // Major version of the Internet library as the tray monitor recorded it; from 5 on, dial
    // lines carry "-" and the connection's name.
    int dllVersion = 0;
};

// Reloads the settings a search needs. The number formats follow the number of decimals, as the
// general page derives them whenever its decimals box is set.
SearchInput RefreshVar(settings::Settings& settings, int dllVersion);

// DllVersion as recorded by the tray monitor, read strictly: RuntimeError 13 when missing or not
// a number, 6 beyond the integer range.
int readDllVersion(settings::Settings& settings);

// Everything a search reads from the settings, taken in one go when it starts: its inputs, the
// tariff, the provider accounts and their monthly fees. The search itself never touches the
// settings, so it can run on a thread of its own, and an edit of the tariff while it runs is seen
// by the next search only.
struct SearchSnapshot {
    SearchInput input;
    engine::Tariff tariff;
    engine::cISPFee accounts;
    std::string firstAccount; // the Acc name of [ISP1] when accounts exist
    std::vector<settings::Money> accountMonthlyFees;
};

// The tariff's holiday dates are read with the locale's date separator.
SearchSnapshot takeSnapshot(settings::Settings& settings, SearchInput input,
                            const engine::LocaleConventions& locale);

} // namespace search
