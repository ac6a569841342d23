/*
 * Plays the part of a dial-up connection with a text file of key=value lines. The file is read
 * anew on every call and nothing is cached, so an edit shows in the next answer; hangUp writes the
 * change back to the same file.
 */
#include "winglue/SimulatedDialup.h"

#include "SystemFiles.h"

#include <optional>

namespace winglue {

namespace {

struct Setting {
    std::string_view key;
    std::string_view value;
};

// Splits at the first "=", so "name=a=b" has the value "a=b". The result holds views, so the text
// must outlive it.
std::optional<Setting> splitSetting(std::string_view line) {
    size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return Setting{winglue::trimLine(line.substr(0, equals)), winglue::trimLine(line.substr(equals + 1))};
}

bool isYes(std::string_view value) {
    return winglue::equalsNoCase(value, "yes") || winglue::equalsNoCase(value, "true") || value == "1";
}

// A final newline does not produce an extra empty line: "a\nb\n" visits "a" and "b". A carriage
// return stays part of its line.
template <typename Visit> void forEachLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        size_t newline = text.find('\n');
        visit(text.substr(0, newline));
        if (newline == std::string_view::npos)
            break;
        text.remove_prefix(newline + 1);
    }
}

} // namespace

SimulatedDialup::SimulatedDialup(std::filesystem::path stateFile) : m_stateFile(std::move(stateFile)) {}

DialupState SimulatedDialup::state() {
    std::optional<std::string> text = glue::readFile(m_stateFile);
    if (!text)
        return {};
    DialupState state;
    bool dialling = false;
    forEachLine(*text, [&](std::string_view line) {
        if (std::optional<Setting> setting = splitSetting(line)) {
            if (winglue::equalsNoCase(setting->key, "connected")) {
                state.connected = isYes(setting->value);
                dialling = winglue::equalsNoCase(setting->value, "dialing");
            } else if (winglue::equalsNoCase(setting->key, "name")) {
                state.name = winglue::connectionName(setting->value);
            }
        }
    });
    // The name may stand before the connected line, so it can be dropped only once the whole text
    // is read. It is kept while dialling, though connected is still false then.
    if (!state.connected && !dialling)
        state.name.clear();
    return state;
}

// Returns false when nothing is connected or the file cannot be rewritten. Lines other than the
// connected ones are copied as they stand, and a last line without a newline gains one.
bool SimulatedDialup::hangUp() {
    if (!state().connected)
        return false;
    std::optional<std::string> text = glue::readFile(m_stateFile);
    if (!text)
        return false;
    std::string rewritten;
    forEachLine(*text, [&](std::string_view line) {
        std::optional<Setting> setting = splitSetting(line);
        if (setting && winglue::equalsNoCase(setting->key, "connected"))
            rewritten += line.ends_with('\r') ? "connected=no\r" : "connected=no";
        else
            rewritten += line;
        rewritten += '\n';
    });
    return glue::writeFileAtomically(m_stateFile, rewritten);
}

bool SimulatedDialup::usable() {
    std::error_code ec;
    return std::filesystem::is_regular_file(m_stateFile, ec);
}

} // namespace winglue
