/*
 * Runs a channel over a serial port, using the control lines to wake devices, detect modems and
 * hang up. The constructor checks the settings, opens the port and sets the lines; Connect then
 * runs the dialogue of the configured mode, after which Write and Read carry data until
 * Disconnect. Modem dialogues go through ModemCommand, which bypasses the carrier test that Write
 * and Read apply. Most methods leave their outcome in FLastError, so the order of assignments to
 * it matters. FLines is either the port itself or a supplied replacement, and is null until the
 * port is open and configured.
 */
#include "link/pca_com_port.h"

#include <chrono>

#include "common/encoding.h"
#include "common/exceptions.h"

namespace kt2 {

namespace {

using TClock = std::chrono::steady_clock;

// Hayes commands: V0 asks for numeric replies, E0 turns echo off and Q0 keeps replies on. &C1
// makes DCD follow the carrier, which LinkAllowed depends on, and &D2 makes the modem hang up when
// DTR drops, which HangUpPhone depends on.
const char kPhoneModemInit[] = "ATV0E0Q0&C1&D2\r";
constexpr size_t kModemReplySize = 255;

bool HasControlCharacters(const std::string& text) {
    for (const char c : text) {
        // With a signed char the bytes of non-ASCII UTF-8 letters would be negative and pass for
        // control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

// Checks just the strings that the mode would send; a phone number is ignored while Dial is off.
bool ModemStringsValid(const TPCAComPortSettings& settings) {
    switch (settings.Mode) {
        case cpmPhoneModem:
            return IsValidModemString(settings.InitString) &&
                   (!settings.Dial || IsValidModemString(settings.PhoneNumber));
        case cpmRadioModem:
            return IsValidModemString(settings.InitString) && IsValidModemString(settings.CallSign);
        default:
            return true;
    }
}

// Reply to the first phone modem command.
bool FirstReplyAccepted(const std::string& reply) {
    const size_t n = reply.size();
    // An empty reply becomes '\0', which matches no case below, so silence is refused.
    const char first = n > 0 ? reply[0] : '\0';
    // The numeric OK is "0" and a carriage return, two bytes, and passes; a lone "0" does not.
    return (first == 'O' && n > 2) || (first == 'A' && n > 5) || (first == '\r' && n > 3) ||
           (first == '0' && n > 1) || reply.find("OK") != std::string::npos;
}

// Reply to the connection's init string.
bool InitReplyAccepted(const std::string& reply) {
    const size_t n = reply.size();
    const char first = n > 0 ? reply[0] : '\0';
    // Differs from the first check: a lone "0" is enough, a reply starting with 'A' needs five
    // bytes instead of six, and one starting with 'O' has to contain "OK".
    return (first == 'A' && n >= 5) || (first == '\r' && n > 3) || (first == '0' && n >= 1) ||
           reply.find("OK") != std::string::npos;
}

}  // namespace

uint8_t OptoProbeSpeedCode(int baudRate) {
    switch (baudRate) {
        case 2400: return 26;
        case 9600: return 22;
        case 19200: return 19;
        case 57600: return 17;
        case 115200: return 16;
        // An unlisted rate shares the code of 9600.
        default: return 22;
    }
}

// A carriage return is a control character, so a configured string cannot end its command early
// and start another; the callers append the final one themselves.
bool IsValidModemString(const std::string& text) {
    return !HasControlCharacters(text) && CanEncodeWin1251(text);
}

// Reports failure through FLastError, not by throwing on a bad setting. The early returns leave no
// stream attached and the port closed.
TPCAComPort::TPCAComPort(const TPCASettings& settings, TComPortOptions options)
    : TPCACustom(settings), FOptions(std::move(options)) {
    if (settings.Kind != pcaComPort) {
        FLastError = pceInvalidKind;
        return;
    }
    FSettings = settings.ComPort;
    FLastError = pceOK;
    // Nothing of a modem string reaches the line unless it is one clean command.
    if (!ModemStringsValid(FSettings)) {
        FLastError = pceBadModemString;
        return;
    }
    switch (FPort.Open(FSettings.PortName)) {
        case TSerialOpenResult::Ok: break;
        case TSerialOpenResult::Busy: FLastError = pcePortBusy; return;
        case TSerialOpenResult::NotFound: FLastError = pcePortNotFound; return;
        case TSerialOpenResult::Invalid: FLastError = pcePortInitFailed; return;
    }
    if (!SetLine(FSettings.BaudRate)) {
        FLastError = pcePortInitFailed;
        // Closing here also keeps the destructor from running Disconnect on a port that was never
        // set up.
        FPort.Close();
        return;
    }
    // Has to come before the first SetDTR or SetRTS, which do nothing while FLines is null.
    FLines = FOptions.LineControl ? FOptions.LineControl.get() : static_cast<ILineControl*>(&FPort);
    SetStream(&FPort);
    // The probe is fed from DTR and RTS; in the other modes both start off.
    const bool feed = FSettings.Mode == cpmOptoProbe;
    SetDTR(feed);
    SetRTS(feed);
    if (FSettings.Mode == cpmPhoneModem || FSettings.Mode == cpmRadioModem) {
        SetRTS(true);
        SetDTR(true);
        // With both lines raised, a modem that is present answers with CTS.
        if (!ModemStatus().CTS) {
            FLastError = pceModemNotFound;
            SetStream(nullptr);
            FPort.Close();
            return;
        }
    }
    Wait(FOptions.Timings.OpenSettle);
}

TPCAComPort::~TPCAComPort() {
    // Skipped when Disconnect has already run, so a modem does not get the hang-up sequence twice.
    if (FPort.IsOpen() && !FReleased) Disconnect();
    // FPort is a member and is destroyed before the base class, which must not keep a pointer to
    // it.
    SetStream(nullptr);
}

bool TPCAComPort::SetLine(int baudRate) { return FPort.SetLine(baudRate); }

bool TPCAComPort::SetDTR(bool on) { return FLines != nullptr && FLines->SetDTR(on); }

bool TPCAComPort::SetRTS(bool on) { return FLines != nullptr && FLines->SetRTS(on); }

TModemStatus TPCAComPort::ModemStatus() {
    TModemStatus status;
    // A failed read discards whatever was filled in and leaves a default status.
    if (FLines == nullptr || !FLines->GetModemStatus(status)) status = {};
    return status;
}

// Steps RTS on, DTR on, RTS off, DTR off, RTS on, DTR on, and so ends with both lines on. The
// default waits add up to 5 + 25 + 5 + 25 + 5 + 10 = 75 ms.
void TPCAComPort::WakeUp() {
    const auto& t = FOptions.Timings;
    // Without control lines there is nothing to pulse.
    if (!SetRTS(true)) return;
    Wait(t.WakePulse);
    SetDTR(true);
    Wait(t.WakeGap);
    SetRTS(false);
    Wait(t.WakePulse);
    SetDTR(false);
    Wait(t.WakeGap);
    SetRTS(true);
    Wait(t.WakePulse);
    SetDTR(true);
    Wait(t.WakeEnd);
}

// Direct line and probe have no carrier to lose; the modem modes need DCD.
bool TPCAComPort::LinkAllowed() {
    if (FSettings.Mode == cpmDirect || FSettings.Mode == cpmOptoProbe) return true;
    return ModemStatus().DCD;
}

int TPCAComPort::ReadQuietGapMs() const {
    switch (FSettings.Mode) {
        case cpmPhoneModem: return FOptions.Timings.QuietGapPhone;
        case cpmRadioModem: return FOptions.Timings.QuietGapRadio;
        default: return FOptions.Timings.QuietGapDirect;
    }
}

int TPCAComPort::WriteLimitMs(size_t count) const {
    // The fallback rate keeps the division below from dividing by zero.
    const int baud = FPort.BaudRate() > 0 ? FPort.BaudRate() : 9600;
    // Ten bits per byte, rounded up to a whole millisecond: 100 bytes at 9600 baud take 104.2 ms,
    // counted as 105, and the default margin makes the limit 2105. The 64-bit product keeps large
    // counts from overflowing before the clamp.
    const long long lineMs = (static_cast<long long>(count) * 10 * 1000 + baud - 1) / baud;
    const long long limit = FOptions.Timings.WriteMargin + lineMs;
    return limit > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(limit);
}

int TPCAComPort::LineWrite(const uint8_t* buffer, size_t count, size_t& written) {
    const auto start = TClock::now();
    if (TPCACustom::Write(buffer, count, written) != 0) return -1;
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count();
    // The base write and the wait share one limit: if 40 of 2105 ms are spent, 2065 remain.
    const int left = WriteLimitMs(count) - static_cast<int>(spent);
    if (!FPort.WaitSent(left > 0 ? left : 0, StopToken())) {
        // A frame that did not go out in time counts as not written at all, although the base
        // write succeeded.
        written = 0;
        FLastError = pceWriteError;
        Purge();
        return -1;
    }
    return 0;
}

int TPCAComPort::Write(const uint8_t* buffer, size_t count, size_t& written) {
    written = 0;
    // Purging ahead of the request keeps leftovers of an earlier exchange from being taken for its
    // answer. It happens even when the carrier test then refuses the write.
    FPort.Purge();
    if (!LinkAllowed()) {
        FLastError = pceConnectionLost;
        return -1;
    }
    return LineWrite(buffer, count, written);
}

int TPCAComPort::Read(uint8_t* buffer, size_t count, int limitMs, size_t& read) {
    read = 0;
    // The carrier is tested once, before the read starts.
    if (!LinkAllowed()) {
        FLastError = pceConnectionLost;
        return -1;
    }
    return TPCACustom::Read(buffer, count, limitMs, read);
}

void TPCAComPort::Purge() { FPort.Purge(); }

int TPCAComPort::CheckDevice() { return ModemStatus().DSR ? pceOK : pceDeviceUndefined; }

// Uses LineWrite and the base Read because the carrier is not up yet during a dialogue, and this
// class's own Write and Read would refuse. On false the reply is empty. The calls inside can
// change FLastError, so callers set it afterwards.
bool TPCAComPort::ModemCommand(const std::string& command, int replyLimitMs, std::string& reply) {
    reply.clear();
    std::string wire;
    try {
        wire = Utf8ToWin1251(command);
    } catch (const Exception&) {
        return false;
    }
    size_t written = 0;
    LineWrite(reinterpret_cast<const uint8_t*>(wire.data()), wire.size(), written);
    uint8_t buffer[kModemReplySize] = {};
    size_t read = 0;
    if (TPCACustom::Read(buffer, sizeof buffer, replyLimitMs, read) != 0) return false;
    reply.assign(reinterpret_cast<const char*>(buffer), read);
    return true;
}

int TPCAComPort::Connect() {
    // From here on the destructor will disconnect again.
    FReleased = false;
    // The constructor keeps settings whose modem strings it rejected, so they are tested again
    // here.
    if (!ModemStringsValid(FSettings)) {
        FLastError = pceBadModemString;
        return -1;
    }
    switch (FSettings.Mode) {
        case cpmPhoneModem: return ConnectPhoneModem();
        case cpmRadioModem: return ConnectRadioModem();
        case cpmOptoProbe: return ConnectOptoProbe();
        default:
            if (FSettings.LineControl) WakeUp();
            FLastError = pceOK;
            return 0;
    }
}

bool TPCAComPort::ModemLinkDecided(int& result) {
    const TModemStatus status = ModemStatus();
    if (!status.CTS) {
        FLastError = pceModemNotFound;
        result = -1;
        return true;
    }
    // A carrier that is already up means a standing connection; the callers then skip initialising
    // and dialling.
    if (status.DCD) {
        FLastError = pceOK;
        result = 0;
        return true;
    }
    return false;
}

int TPCAComPort::ConnectPhoneModem() {
    if (int result = 0; ModemLinkDecided(result)) return result;
    FLastError = pceModemConnectFailed;
    const auto& t = FOptions.Timings;
    std::string reply;
    // The result can be ignored: a failed command leaves the reply empty, and the check below
    // refuses that.
    ModemCommand(kPhoneModemInit, t.ModemInitReply, reply);
    if (!FirstReplyAccepted(reply)) {
        FLastError = pceModemInitFailed;
        return -1;
    }
    if (!FSettings.InitString.empty()) {
        ModemCommand(FSettings.InitString + "\r", t.ModemInitReply, reply);
        if (!InitReplyAccepted(reply)) {
            FLastError = pceModemInitFailed;
            return -1;
        }
    }
    // With tone dialling and the number 123 this gives "ATdt123", with pulse dialling "ATdp123";
    // without Dial the modem gets a bare "ATd".
    const std::string dial = FSettings.Dial
                                 ? (FSettings.ToneDial ? "ATdt" : "ATdp") + FSettings.PhoneNumber + "\r"
                                 : std::string("ATd\r");
    ModemCommand(dial, t.DialReply, reply);
    // DCD decides whether the call succeeded, not the text of the reply.
    if (ModemStatus().DCD) {
        FLastError = pceOK;
        return 0;
    }
    HangUpPhone();
    // Set again because the hang-up commands may have changed it.
    FLastError = pceModemConnectFailed;
    return -1;
}

int TPCAComPort::ConnectRadioModem() {
    if (int result = 0; ModemLinkDecided(result)) return result;
    FLastError = pceModemConnectFailed;
    const auto& t = FOptions.Timings;
    std::string reply;
    if (!FSettings.InitString.empty()) {
        ModemCommand(FSettings.InitString + "\r", t.RadioInitReply, reply);
        // The modem has to show its "cmd:" prompt before a call is placed; with no init string
        // this step is skipped.
        if (reply.find("cmd:") == std::string::npos) {
            FLastError = pceModemInitFailed;
            return -1;
        }
    }
    ModemCommand("c " + FSettings.CallSign + "\r", t.DialReply, reply);
    if (ModemStatus().DCD) {
        FLastError = pceOK;
        return 0;
    }
    HangUpRadio();
    FLastError = pceModemConnectFailed;
    return -1;
}

// Tells the probe its working speed, then moves the port to it. For 115200 the byte 16 goes out at
// 9600 baud with RTS off, RTS comes back on, and the line is set to 115200. Each step is followed
// by a wait.
int TPCAComPort::ConnectOptoProbe() {
    FLastError = pceNotImplemented;
    const auto& t = FOptions.Timings;
    if (FSettings.LineControl) WakeUp();
    if (!SetLine(9600)) {
        FLastError = pcePortInitFailed;
        return -1;
    }
    SetRTS(false);
    Wait(t.ProbeStep);
    FLastError = pceNoOptoProbe;
    const uint8_t code = OptoProbeSpeedCode(FSettings.BaudRate);
    size_t written = 0;
    // LineWrite returns after waiting for the byte to leave, so the RTS change below does not cut
    // into it.
    LineWrite(&code, 1, written);
    Wait(t.ProbeStep);
    SetRTS(true);
    Wait(t.ProbeStep);
    if (!SetLine(FSettings.BaudRate)) {
        FLastError = pcePortInitFailed;
        return -1;
    }
    FLastError = pceOK;
    return 0;
}

void TPCAComPort::HangUpPhone() {
    std::string reply;
    // "+++" is the Hayes escape to command mode and takes no carriage return. Dropping DTR
    // afterwards ends the call.
    ModemCommand("+++", FOptions.Timings.HangUpReply, reply);
    SetDTR(false);
    SetRTS(false);
}

void TPCAComPort::HangUpRadio() {
    std::string reply;
    // These three control bytes are built here and do not pass IsValidModemString, which would
    // refuse them.
    ModemCommand(std::string(3, '\x03'), FOptions.Timings.HangUpReply, reply);
    ModemCommand("D\r", FOptions.Timings.HangUpReply, reply);
    SetDTR(false);
    SetRTS(false);
}

int TPCAComPort::Disconnect() {
    // Set first, so the destructor does not repeat the sequence whatever happens below.
    FReleased = true;
    FLastError = pceOK;
    if (!FPort.IsOpen()) return 0;
    switch (FSettings.Mode) {
        case cpmPhoneModem:
            HangUpPhone();
            break;
        case cpmRadioModem:
            HangUpRadio();
            break;
        default:
            SetDTR(false);
            SetRTS(false);
            Wait(FOptions.Timings.DisconnectSettle);
            break;
    }
    // The hang-up commands may have left an error; a disconnect reports success regardless.
    FLastError = pceOK;
    return 0;
}

// The port name alone identifies the target, compared exactly.
bool TPCAComPort::IsSameTarget(const TPCASettings& settings) const {
    return settings.Kind == pcaComPort && settings.ComPort.PortName == FSettings.PortName;
}

// Another port is a different target, not a changed one, and gives false. Differences in the init
// string or LineControl do not count.
bool TPCAComPort::IsTargetChanged(const TPCASettings& settings) const {
    if (!IsSameTarget(settings)) return false;
    const auto& other = settings.ComPort;
    if (other.BaudRate != FSettings.BaudRate || other.Mode != FSettings.Mode) return true;
    switch (FSettings.Mode) {
        case cpmPhoneModem:
            // A different number matters only if the new settings dial it.
            return other.Dial != FSettings.Dial || (other.Dial && other.PhoneNumber != FSettings.PhoneNumber);
        case cpmRadioModem:
            return other.CallSign != FSettings.CallSign;
        default:
            return false;
    }
}

int TPCAComPort::GetSettings(TPCASettings& settings) {
    // Clears the fields of other channel kinds that the caller's record may still hold.
    settings = TPCASettings{};
    settings.Kind = pcaComPort;
    settings.ComPort = FSettings;
    FLastError = pceOK;
    return 0;
}

// All refusals come before the stored settings or the control lines change. The port name must
// stay the same, since the open port is kept.
int TPCAComPort::ApplySettings(const TPCASettings& settings) {
    if (settings.Kind != pcaComPort) {
        FLastError = pceInvalidKind;
        return -1;
    }
    if (settings.ComPort.PortName != FSettings.PortName) {
        FLastError = pceWrongPortName;
        return -1;
    }
    const auto& next = settings.ComPort;
    if (!ModemStringsValid(next)) {
        FLastError = pceBadModemString;
        return -1;
    }
    if (next.BaudRate != FSettings.BaudRate) {
        // A speed the line refuses changes nothing: the stored settings keep saying what the line does.
        if (!SetLine(next.BaudRate)) {
            FLastError = pcePortInitFailed;
            return -1;
        }
        // Stored at once to match the line; the remaining fields follow at the end.
        FSettings.BaudRate = next.BaudRate;
        if (next.Mode == cpmOptoProbe) {
            SetDTR(false);
            SetRTS(false);
        }
    }
    if (next.Mode != FSettings.Mode) {
        // A new mode starts with both lines off; for a direct line they then follow LineControl.
        SetDTR(false);
        SetRTS(false);
        if (next.Mode == cpmDirect) {
            SetRTS(next.LineControl);
            SetDTR(next.LineControl);
        }
    } else if (next.Mode == cpmDirect) {
        SetRTS(next.LineControl);
        SetDTR(next.LineControl);
    } else if ((next.Mode == cpmPhoneModem && next.Dial && next.PhoneNumber != FSettings.PhoneNumber) ||
               (next.Mode == cpmRadioModem && next.CallSign != FSettings.CallSign)) {
        // A new number or call sign drops the lines, as a hang-up does, because the present call
        // leads to the old target.
        SetDTR(false);
        SetRTS(false);
    }
    // Must come last: the comparisons above need the old settings.
    FSettings = next;
    FLastError = pceOK;
    return 0;
}

// Replaces the earlier contents of the list instead of adding to them.
void FillCOMPortList(std::vector<std::string>* list) {
    if (list == nullptr) throw Exception("FillCOMPortList: параметр COMPortList не может быть nil");
    *list = ListSerialPorts();
}

}  // namespace kt2
