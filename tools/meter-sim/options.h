#pragma once
// Command line of the simulator.

#include <cstdint>
#include <string>
#include <vector>

#include "meter.h"

namespace kt2::sim {

enum class TModemKind { None, Phone, Radio };

struct TSimOptions {
    bool Tcp = false;
    std::string TcpAddress = "127.0.0.1";
    uint16_t TcpPort = 0;
    bool Pty = false;
    int Baud = 0;  // 0: no pacing
    TModemKind Modem = TModemKind::None;
    bool Probe = false;
    TMeterConfig Meter;
    bool PasswordsGiven = false;
    std::string Passwords[3];
    std::string ImagePath;
    std::string ScriptPath;
    std::string LogPath;
    std::string LinesPath;  // where the modem's status lines are published
    int RestartMs = 2000;
    int DialMs = 300;
    bool Help = false;
};

// false with error on a bad command line.
bool ParseOptions(const std::vector<std::string>& args, TSimOptions& options, std::string& error);
const char* HelpText();

}  // namespace kt2::sim
