#pragma once
// Subcommands of kt2cfg. Each lives in its own file and gets the arguments after its name.

#include <string>
#include <vector>

namespace kt2cfg {

using Args = std::vector<std::string>;

struct Subcommand {
    const char* name;
    const char* summary;  // one line for the general help
    int (*run)(const Args& args);
    void (*help)();  // detailed help of the subcommand
};

// Registers a subcommand at static-initialisation time; see the KT2CFG_SUBCOMMAND macro.
bool RegisterSubcommand(const Subcommand& command);
const std::vector<Subcommand>& Subcommands();

}  // namespace kt2cfg

#define KT2CFG_SUBCOMMAND(id, name, summary, run, help) \
    static const bool kt2cfg_registered_##id = ::kt2cfg::RegisterSubcommand({name, summary, run, help})
