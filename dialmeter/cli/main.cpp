#include "cli/Cli.h"

#ifdef DIALMETER_NETWORK_MANAGER
#include "winglue/NetworkManagerPlugin.h"
#endif
#include "winglue/PluginModule.h"
#include "winglue/ProgramDirectory.h"

#include <iostream>

int main(int argc, char** argv) {
    // Output goes out in large blocks of its own; the standard streams need not follow stdio.
    std::ios::sync_with_stdio(false);
    logformat::SystemClock clock;
    cli::Environment env{clock, cli::localeFromEnvironment()};
    const std::filesystem::path executableDirectory = winglue::executableDirectory();
    // Unlike the desktop programs, nothing is created.
    env.programDirectory = winglue::programDirectoryOf(executableDirectory);
    env.pppd = winglue::pppdOptionsFromEnvironment();
#ifdef DIALMETER_NETWORK_MANAGER
    // Loaded only when a dial-up query is made: a search or report never maps Qt and D-Bus.
    env.networkManager =
        winglue::lazyNetworkManagerHooks(winglue::networkManagerPluginCandidates(executableDirectory));
#endif
    // Qt and the drawing come in only when a chart is written.
    env.chartFile =
        chart::lazyChartFileWriter(winglue::pluginCandidates(executableDirectory, chart::chartPluginName));
    return cli::runCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, env);
}
