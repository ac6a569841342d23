#include "sessionstore/SessionStore.h"

namespace sessionstore {

SessionStore::SessionStore(std::filesystem::path programDir, const logformat::Clock& clock,
                           winglue::DialupService& dialup)
    : m_dir(std::move(programDir)), m_clock(clock), m_dialup(dialup) {}

} // namespace sessionstore
