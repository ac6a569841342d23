#include "cli/Cli.h"

#include <iostream>

int main(int argc, char** argv) {
    logformat::SystemClock clock;
    cli::Environment env{clock, cli::localeFromEnvironment()};
    return cli::runCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, env);
}
