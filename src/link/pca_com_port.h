#pragma once
// Serial-port channel: direct line, phone modem, radio modem, optical probe.

#include <memory>
#include <string>
#include <vector>

#include "link/pca_custom.h"
#include "platform/line_control.h"
#include "platform/serial_port.h"

namespace kt2 {

// Waits of the serial channel (ms). The defaults are the channel's own; tests shorten them.
struct TComPortTimings {
    int OpenSettle = 250;          // after opening and configuring the port
    int DisconnectSettle = 250;    // direct line and probe, after dropping DTR and RTS
    int WakePulse = 5;             // wake-up sequence: RTS steps
    int WakeGap = 25;              // wake-up sequence: DTR steps
    int WakeEnd = 10;              // wake-up sequence: last step
    int ProbeStep = 100;           // optical probe speed switch steps
    int ModemInitReply = 2500;     // phone modem: reply to an initialisation command
    int RadioInitReply = 5000;     // radio modem: reply to the init string
    int DialReply = 45000;         // reply to dialling or calling
    int HangUpReply = 1000;        // replies during the disconnect sequences
    int QuietGapDirect = 25;       // inter-byte gap that ends a read: direct line and probe
    int QuietGapPhone = 500;       // phone modem
    int QuietGapRadio = 1000;      // radio modem
    int WriteMargin = 2000;        // fixed part of a write's limit (the rest: bytes x 10 / baud)
};

struct TComPortOptions {
    TComPortTimings Timings;
    // Control and status lines; null: the port's own.
    std::shared_ptr<ILineControl> LineControl;
};

// The probe's speed code for a baud rate (22 for a rate it does not know).
uint8_t OptoProbeSpeedCode(int baudRate);

// True when the text may be sent to a modem: no control characters, convertible to Windows-1251.
bool IsValidModemString(const std::string& text);

class TPCAComPort : public TPCACustom {
public:
    // Opens and configures the port. LastError: 0, 4 (another kind), 10, 11, 23, 14 (modem without
    // CTS), 30 (a modem string with control characters; nothing is opened).
    explicit TPCAComPort(const TPCASettings& settings, TComPortOptions options = {});
    ~TPCAComPort() override;

    int Connect() override;
    bool IsSameTarget(const TPCASettings& settings) const override;
    bool IsTargetChanged(const TPCASettings& settings) const override;
    int Disconnect() override;
    int GetSettings(TPCASettings& settings) override;
    int ApplySettings(const TPCASettings& settings) override;
    // Purges the port, then writes (modem modes: only while the carrier is on).
    int Write(const uint8_t* buffer, size_t count, size_t& written) override;
    // Modem modes: only while the carrier is on.
    int Read(uint8_t* buffer, size_t count, int limitMs, size_t& read) override;
    // 0 when DSR is on, else 24.
    int CheckDevice() override;
    void Purge() override;

    const TPCAComPortSettings& Settings() const { return FSettings; }

protected:
    int ReadQuietGapMs() const override;
    int WriteLimitMs(size_t count) const override;

private:
    bool SetLine(int baudRate);
    bool SetDTR(bool on);
    bool SetRTS(bool on);
    // The base write, then the wait until the frame has gone out on the line.
    int LineWrite(const uint8_t* buffer, size_t count, size_t& written);
    TModemStatus ModemStatus();
    void WakeUp();
    bool LinkAllowed();
    // One modem command through the base write and read; the reply in reply.
    bool ModemCommand(const std::string& command, int replyLimitMs, std::string& reply);
    // A serial line that reads as closed has been hung up or unplugged.
    int ClosedErrorCode() const override { return pceConnectionLost; }
    // No modem (no CTS): -1, code 14; a carrier already there (DCD): 0. False when the dialogue must run.
    bool ModemLinkDecided(int& result);
    int ConnectPhoneModem();
    int ConnectRadioModem();
    int ConnectOptoProbe();
    void HangUpPhone();
    void HangUpRadio();

    TComPortOptions FOptions;
    TPCAComPortSettings FSettings;
    TSerialPort FPort;
    ILineControl* FLines = nullptr;
    bool FReleased = false;  // Disconnect ran since the last Connect
};

// Serial ports present on this machine, sorted by their numbers. Throws on a null list.
void FillCOMPortList(std::vector<std::string>* list);

}  // namespace kt2
