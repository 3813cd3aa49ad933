#pragma once
// A serial port: exclusive open, 8 data bits, no parity, one stop bit, raw, no flow control.

#include <string>
#include <vector>

#include "platform/io_stream.h"
#include "platform/line_control.h"

namespace kt2 {

enum class TSerialOpenResult {
    Ok,
    Busy,      // exists but is open elsewhere, or access is denied
    NotFound,  // cannot be opened for another reason
    Invalid    // opened, but it is not a terminal device or cannot be configured
};

class TSerialPort : public TIoStream, public ILineControl {
public:
    TSerialPort() = default;
    ~TSerialPort() override;

    // path: a device path such as /dev/ttyUSB0.
    TSerialOpenResult Open(const std::string& path);
    // Sets the line to the baud rate, 8N1, raw, no flow control. False when the line cannot be set
    // (an unsupported rate included).
    bool SetLine(int baudRate);
    int BaudRate() const { return FBaudRate; }

    // Drops pending input and output.
    void Purge();
    // Waits until the output queue has gone out on the line, at most limitMs; false on time-out or
    // stop. True at once when the device cannot tell (a pseudo-terminal).
    bool WaitSent(int limitMs, const TStopToken* stop);
    void DiscardInput() override;

    bool SetDTR(bool on) override;
    bool SetRTS(bool on) override;
    bool GetModemStatus(TModemStatus& status) override;

private:
    int FBaudRate = 0;
};

// The rates SetLine accepts, ascending.
const std::vector<int>& SupportedBaudRates();

// Serial port device paths present on this machine, read from sysClassTty (a /sys/class/tty tree):
// the entries backed by a device, as "/dev/<name>", sorted by SortPortNames.
std::vector<std::string> ListSerialPorts(const std::string& sysClassTty = "/sys/class/tty");

// Keeps names of the form <prefix><decimal number>, where the prefix is "COM" in any letter case
// (number above 0) or begins with "tty" or is "rfcomm" (any number); a leading directory is kept
// but ignored for the rule. Sorted by prefix (any case), then by the number ascending.
std::vector<std::string> SortPortNames(const std::vector<std::string>& names);

}  // namespace kt2
