#include "cli/Cli.h"

#ifdef DIALMETER_NETWORK_MANAGER
#include "winglue/NetworkManagerDialup.h"
#endif

#include <iostream>

int main(int argc, char** argv) {
    logformat::SystemClock clock;
    cli::Environment env{clock, cli::localeFromEnvironment()};
#ifdef DIALMETER_NETWORK_MANAGER
    env.networkManager = winglue::networkManagerHooks();
#endif
    return cli::runCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, env);
}
