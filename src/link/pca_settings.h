#pragma once
// The channel settings record: which channel to build and its line parameters.
// A tagged record: Kind selects the variant; the variant of the other kind stays default (zero).

#include <cstddef>
#include <cstdint>
#include <string>

namespace kt2 {

enum TPCAKind : uint8_t { pcaNone = 0, pcaComPort = 1, pcaEthernetTCP = 2 };

enum TComPortMode : uint8_t { cpmDirect = 0, cpmPhoneModem = 1, cpmRadioModem = 2, cpmOptoProbe = 3 };

// Capacity of the short-string fields (init string, phone number, call sign) and of the IP text.
// The port name has no limit: it is a device path such as /dev/ttyUSB0.
inline constexpr size_t kPCAShortStringCapacity = 255;
inline constexpr size_t kPCAIPAddressCapacity = 15;

struct TPCAComPortSettings {
    std::string PortName;        // device path
    int32_t BaudRate = 0;
    TComPortMode Mode = cpmDirect;
    std::string InitString;      // phone and radio modem: extra initialisation command, empty for none
    bool LineControl = false;    // direct line and optical probe: DTR/RTS wake-up sequence on Connect
    bool Dial = false;           // phone modem: dial the number (false: leased line)
    std::string PhoneNumber;     // phone modem, with Dial
    bool ToneDial = false;       // phone modem: tone (true) or pulse dialling
    std::string CallSign;        // radio modem: address of the far station

    bool operator==(const TPCAComPortSettings&) const = default;
};

struct TPCAEthernetTCPSettings {
    std::string IPAddress;       // dotted decimal
    uint16_t Port = 0;
    uint8_t Reserved = 0;

    bool operator==(const TPCAEthernetTCPSettings&) const = default;
};

struct TPCASettings {
    TPCAKind Kind = pcaNone;
    TPCAComPortSettings ComPort;       // Kind == pcaComPort
    TPCAEthernetTCPSettings TCP;       // Kind == pcaEthernetTCP

    bool operator==(const TPCASettings&) const = default;
};

// The settings followed by the number of attempts to open the channel (the connection mode's
// MaxAttemptCountOnConnect, 5 by default there; 0 in an all-zero record), a byte set to 1 and a
// byte supplied by the caller. Only the attempt count is read.
struct TPCASettingsEx : TPCASettings {
    uint16_t MaxAttemptCountOnConnect = 0;
    uint8_t Fixed = 0;
    uint8_t Flag = 0;

    bool operator==(const TPCASettingsEx&) const = default;
};

// Settings of a serial line in the given mode; the line control flag is set for the direct line and
// the optical probe, as a connection sets it.
TPCASettings MakeComPortSettings(const std::string& portName, int32_t baudRate, TComPortMode mode);
// Settings of a TCP channel.
TPCASettings MakeTCPSettings(const std::string& ipAddress, uint16_t port);

}  // namespace kt2
