#include "cli/Cli.h"

#ifdef DIALMETER_NETWORK_MANAGER
#include "winglue/NetworkManagerDialup.h"
#endif
#include "winglue/ProgramDirectory.h"

#include <iostream>

int main(int argc, char** argv) {
    // Output goes out in large blocks of its own; the standard streams need not follow stdio.
    std::ios::sync_with_stdio(false);
    logformat::SystemClock clock;
    cli::Environment env{clock, cli::localeFromEnvironment()};
    env.programDirectory = cli::defaultProgramDirectory(winglue::executableDirectory());
#ifdef DIALMETER_NETWORK_MANAGER
    env.networkManager = winglue::networkManagerHooks();
#endif
    return cli::runCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, env);
}
