#pragma once

#include "winglue/Dialup.h"

#include <filesystem>

namespace winglue {

// A dial-up connection that exists only in a small text file, for the tests and the demo:
//   connected=yes
//   name=MyISP
// "connected=dialing" is a connection being dialled: not up yet, but its name is known.
// Hang-up rewrites the file with connected=no and keeps every other line.
class SimulatedDialup : public DialupService {
public:
    static constexpr const char* stateFileName = "dialup-sim.state";

    explicit SimulatedDialup(std::filesystem::path stateFile);

    DialupState state() override;
    bool hangUp() override;
    bool usable() override;

private:
    std::filesystem::path m_stateFile;
};

} // namespace winglue
