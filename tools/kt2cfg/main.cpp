// kt2cfg: the command-line front end of the configurator.

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "subcommands.h"

namespace kt2cfg {

// The list is a function-local static, so it is built on first use. Registrations run during
// static initialisation, in no fixed order between source files, and a namespace-scope vector
// might not be constructed yet.
static std::vector<Subcommand>& Registry() {
    static std::vector<Subcommand> commands;
    return commands;
}

// The result is constant; it exists so that the macro can run the call as the initialiser of a
// static bool.
bool RegisterSubcommand(const Subcommand& command) {
    Registry().push_back(command);
    return true;
}

const std::vector<Subcommand>& Subcommands() { return Registry(); }

static void PrintUsage() {
    std::printf("Использование: kt2cfg КОМАНДА [ПАРАМЕТРЫ]\n\nКоманды:\n");
    for (const auto& c : Subcommands()) std::printf("  %-10s %s\n", c.name, c.summary);
    std::printf("\nkt2cfg КОМАНДА --help - подробно о команде.\n");
}

}  // namespace kt2cfg

int main(int argc, char** argv) {
    using namespace kt2cfg;
    // Both cases print the help, but a missing command exits with 2 as a usage error, while a
    // requested help exits with 0.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage();
        return argc < 2 ? 2 : 0;
    }
    const std::string name = argv[1];
    Args args(argv + 2, argv + argc);
    for (const auto& c : Subcommands()) {
        if (name != c.name) continue;
        // Help is looked for among all the arguments before the command runs, so it wins even
        // beside invalid options.
        for (const auto& a : args) {
            if (a == "--help" || a == "-h") {
                c.help();
                return 0;
            }
        }
        // Exceptions derived from std::exception end here as one line on the standard error and
        // exit code 1; otherwise the command's own result becomes the exit code.
        try {
            return c.run(args);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kt2cfg: %s\n", e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "kt2cfg: неизвестная команда \"%s\"\n", name.c_str());
    PrintUsage();
    return 2;
}
