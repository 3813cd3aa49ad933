#pragma once
// Modem status lines read from a text file, for ports that carry none (a pseudo-terminal in front of
// a simulator). The file holds one line per signal, "CTS 1", "DSR 1", "DCD 0", and is replaced whole
// by its writer on every change; it is read again on every query. DTR and RTS are accepted and
// ignored: nothing on the other side reads them.

#include <string>
#include <utility>

#include "platform/line_control.h"

namespace kt2cfg {

class TFileLineControl : public kt2::ILineControl {
public:
    explicit TFileLineControl(std::string path) : FPath(std::move(path)) {}

    bool SetDTR(bool) override { return true; }
    bool SetRTS(bool) override { return true; }
    // False (all lines off) when the file is missing, too long or holds anything but the signals.
    bool GetModemStatus(kt2::TModemStatus& status) override;

private:
    std::string FPath;
};

}  // namespace kt2cfg
