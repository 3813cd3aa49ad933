/*
 * Translates a connection mode into the flat settings record of the link. The run-time type of the
 * mode's interface chooses between the serial and the TCP part, and for a serial line the mode
 * type then chooses the sub-kind and which modem strings are read. Values the record cannot take
 * raise EArgumentError, while long strings are cut.
 */
#include "connections/channel_settings.h"

#include <limits>

#include "common/exceptions.h"

namespace kt2 {

namespace {

// The first `capacity` characters (code points) of a UTF-8 text: one byte each in the record's code page.
std::string Cut(const std::string& s, size_t capacity) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only lead bytes are counted. The cut
        // falls on the lead byte after the last allowed character and never splits one: "Порт"
        // with capacity 2 is cut at byte 4, leaving "По".
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == capacity) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

}  // namespace

// The record is a local value, so an exception leaves the caller with no half-filled settings.
// Fields that do not apply to the mode keep the defaults of TPCASettingsEx.
TPCASettingsEx MakeChannelSettings(const TccnCustomConMode& mode, uint8_t callerFlag) {
    TPCASettingsEx s;
    if (const auto* com = dynamic_cast<const TccnComPortInterface*>(mode.CustomCommInterface())) {
        s.Kind = pcaComPort;
        // The port is a device path here, not a six-letter "COMnn": it is passed whole.
        s.ComPort.PortName = com->PortName();
        // The record's speed is a signed 32-bit number, and anything above 2147483647 would not
        // fit it. The check must come before the cast.
        if (com->Baudrate() > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
            throw EArgumentError("TccnComPortInterface.Baudrate");
        s.ComPort.BaudRate = static_cast<int32_t>(com->Baudrate());
        switch (mode.ConModeType()) {
            case cmtDirect232:
                s.ComPort.Mode = cpmDirect;
                s.ComPort.LineControl = true;
                break;
            case cmtQZOptoAttach232:
                s.ComPort.Mode = cpmOptoProbe;
                s.ComPort.LineControl = true;
                break;
            case cmtPhoneModem232:
                s.ComPort.Mode = cpmPhoneModem;
                // If the hardware is not a phone modem, the mode is still set but the modem fields
                // keep their defaults.
                if (const auto* modem = dynamic_cast<const TccnPhoneModem*>(mode.CustomCommHardware())) {
                    s.ComPort.InitString = Cut(modem->InitString(), kPCAShortStringCapacity);
                    s.ComPort.Dial = modem->ConnectType() == pmctDialing;
                    // The number and the tone setting matter only when this side dials, so
                    // otherwise they are not copied.
                    if (s.ComPort.Dial) {
                        s.ComPort.PhoneNumber = Cut(modem->PhoneNumber(), kPCAShortStringCapacity);
                        s.ComPort.ToneDial = modem->DialType() == pmdtTone;
                    }
                }
                break;
            case cmtRadioModem232:
                s.ComPort.Mode = cpmRadioModem;
                if (const auto* modem = dynamic_cast<const TccnRadioModem*>(mode.CustomCommHardware())) {
                    s.ComPort.InitString = Cut(modem->InitString(), kPCAShortStringCapacity);
                    s.ComPort.CallSign = Cut(modem->CallNumber(), kPCAShortStringCapacity);
                }
                break;
            // Not a serial sub-kind: the serial Mode keeps its default.
            case cmtDirectTCPIP:
                break;
        }
    } else if (const auto* tcp = dynamic_cast<const TccnTCPIPInterface*>(mode.CustomCommInterface())) {
        s.Kind = pcaEthernetTCP;
        s.TCP.IPAddress = Cut(tcp->IpAddress(), kPCAIPAddressCapacity);
        // A port that was never set is refused rather than sent as 0.
        if (tcp->IpPort() < 1 || tcp->IpPort() > kMaxIpPort) throw EArgumentError("TccnTCPIPInterface.IpPort");
        // The range check has to precede this narrowing to 16 bits, which would otherwise wrap
        // large values.
        s.TCP.Port = static_cast<uint16_t>(tcp->IpPort());
    }
    s.MaxAttemptCountOnConnect = static_cast<uint16_t>(mode.MaxAttemptCountOnConnect());
    s.Fixed = 1;
    s.Flag = callerFlag;
    return s;
}

}  // namespace kt2
