#pragma once
// Connection options shared by the subcommands that talk to a meter (ping, info, time).
//   --tcp HOST:PORT
//   --serial PATH --baud N [--mode direct|probe|phone|radio]
//       phone: [--phone NUMBER] [--dial tone|pulse|none] [--init STRING]
//       radio: [--callsign NAME] [--init STRING]
//       [--lines FILE]         modem status lines from a file (ports without control lines)
//   --meter ombra|l1|l2|as     (meter type codes 12, 13, 14, 15)
//   --address N                (device address, 1 by default)

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "link/pca_custom.h"
#include "link/pca_settings.h"
#include "subcommands.h"

namespace kt2cfg {

// A wrong command line; the text is Russian and names the option.
class EUsageError : public std::runtime_error {
public:
    explicit EUsageError(const std::string& text) : std::runtime_error(text) {}
};

struct TConnectionOptions {
    kt2::TPCASettings Settings;
    uint8_t DeviceTypeCode = 0;
    uint16_t DeviceAddress = 1;
    std::string LinesPath;  // serial only: where the modem status lines are read; empty: the port's own
};

// Parses the connection options ("--name value" or "--name=value"). Arguments it does not know go
// to rest when rest is given, else they are an error. Throws EUsageError.
TConnectionOptions ParseConnectionOptions(const Args& args, Args* rest = nullptr);

// The channel for the options (check its LastError before connecting).
std::unique_ptr<kt2::TPCACustom> CreateConnectionChannel(const TConnectionOptions& options);

// The option lines for a subcommand's --help.
void PrintConnectionOptionsHelp();

}  // namespace kt2cfg
