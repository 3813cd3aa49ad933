#pragma once
// Control and status lines of a serial port. On a device without them (a pseudo-terminal) every call
// fails: the caller treats that as "no control lines".

namespace kt2 {

struct TModemStatus {
    bool CTS = false;  // clear to send: a modem is present
    bool DSR = false;  // data set ready: a device is present
    bool DCD = false;  // carrier detect
};

class ILineControl {
public:
    virtual ~ILineControl() = default;
    virtual bool SetDTR(bool on) = 0;
    virtual bool SetRTS(bool on) = 0;
    // False when the lines cannot be read; status is then all off.
    virtual bool GetModemStatus(TModemStatus& status) = 0;
};

}  // namespace kt2
