#pragma once

#include "logformat/FormatError.h"
#include "logformat/Pattern.h"
#include "sessionstore/SettingsSnapshot.h"

#include <optional>
#include <string_view>

namespace sessionstore {

// Which of the lines that matter for costing a line is: a connect or disconnect line by the head
// of its message, a dial line by the whole message (each setting followed by "*").
struct LineClass {
    bool connect = false;
    bool disconnect = false;
    bool dial = false;
    bool kept() const { return connect || disconnect || dial; }
};

class LineClassifier {
public:
    explicit LineClassifier(const SettingsSnapshot& settings);
    // Throws logformat::FormatError 93 when one of the three settings is not a valid pattern: the
    // settings are only wrong once a line is tested against them.
    LineClass classify(std::string_view line) const;

private:
    std::optional<logformat::Pattern> m_connect, m_disconnect, m_dial;
    std::optional<logformat::FormatError> m_invalid;
};

} // namespace sessionstore
