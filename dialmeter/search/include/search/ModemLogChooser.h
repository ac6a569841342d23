#pragma once

#include <string>

namespace search {

// Asks the user where the modem log lies. One prompt in ("Select modem:" at start-up,
// "Select modem name:" from the Browse button and the tray), one full file path out, or ""
// when the user chose nothing. The chooser itself never touches the settings file.
class ModemLogChooser {
public:
    virtual ~ModemLogChooser() = default;
    virtual std::string Choose(const std::string& prompt) = 0;
};

} // namespace search
