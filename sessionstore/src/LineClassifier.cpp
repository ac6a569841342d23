/*
 * Compiles the connect, disconnect and dial settings into patterns once, then tests log lines
 * against them. A setting that is no pattern does not stop construction: the first such failure is
 * kept, and every later classify call throws it.
 */
#include "sessionstore/LineClassifier.h"

#include "logformat/LogLine.h"
#include "settings/Settings.h"

namespace sessionstore {

LineClassifier::LineClassifier(const SettingsSnapshot& settings) {
    auto compile = [&](std::optional<logformat::Pattern>& pattern, settings::SettingKey key,
                       const std::string& setting) {
        try {
            pattern = logformat::Pattern::forSetting(setting);
        } catch (const logformat::FormatError& error) {
            // The first failure wins, in the order of the compile calls below. A pattern that
            // failed stays empty, so classify has to look at m_invalid before it dereferences one.
            if (m_invalid)
                return;
            // The pattern is the setting followed by "*"; name the setting as the user typed it.
            std::string why = error.detail().substr(logformat::quoteForMessage(setting + "*").size());
            m_invalid.emplace(error.code(), "the " + std::string(key.key) + " setting " +
                                                logformat::quoteForMessage(setting) + why);
        }
    };
    compile(m_connect, settings::keys::ConnectString, settings.connectString);
    compile(m_disconnect, settings::keys::DisconnectString, settings.disconnectString);
    compile(m_dial, settings::keys::PreConnect, settings.preConnect);
}

LineClass LineClassifier::classify(std::string_view line) const {
    if (m_invalid)
        throw *m_invalid;
    // The three tests are independent, so one line can match more than one setting.
    std::string_view head = logformat::MessageHead(line);
    return {m_connect->matches(head), m_disconnect->matches(head),
            m_dial->matches(logformat::MessageTail(line))};
}

} // namespace sessionstore
