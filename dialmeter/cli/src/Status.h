#pragma once

#include "SearchOutput.h"

#include "engine/LocaleConventions.h"
#include "logformat/Calendar.h"
#include "search/SearchInput.h"
#include "settings/Settings.h"

#include <filesystem>

namespace cli {

// What `status` works from: the settings, the store (an empty one when it does not exist) and
// whether the dial-up service reports a connection now.
struct StatusInput {
    settings::Settings& settings;
    search::SearchInput search;
    std::filesystem::path store;
    logformat::LocalDateTime now;
    engine::LocaleConventions locale;
    bool connected = false;
    bool json = false;
};

// The month so far, the budget and what is left of it, and the call in progress with its running
// cost. Answers the exit status: 1 when the budget cannot be read (the output says why), 3 once
// the budget is used up, else 0.
int printStatus(const StatusInput& input, OutputSink& out);

} // namespace cli
