/*
 * Runs the simulated line in one thread: bytes from the pty or the TCP peer pass the optional
 * modem or probe front, are assembled into requests, go through the fault script to the meter, and
 * the answers leave through a timed output queue. Nothing sleeps for a delay; dialling, the escape
 * pause, the restart and paced bytes are points in time that the loop in Run waits for. When the
 * link ends, the meter's access level falls with it, and a lost TCP client also resets the modem
 * state for the next one.
 */
#include "session.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace kt2::sim {

namespace {

using std::chrono::milliseconds;

constexpr int kEscapeGuardMs = 200;  // the pause that must follow an escape sequence

// 0 marks a byte that is no speed code, which the caller then treats as ordinary data.
int ProbeSpeed(uint8_t code) {
    switch (code) {
        case 26: return 2400;
        case 22: return 9600;
        case 19: return 19200;
        case 17: return 57600;
        case 16: return 115200;
        default: return 0;
    }
}

// Keeps a log entry on one line: a CR becomes \x0D. The loop variable is unsigned so that a byte
// such as 0xFF prints as two digits and is not sign-extended.
std::string Printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 32 && c < 127) out += static_cast<char>(c);
        else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace

// --- TPacedOutput ---

TClock::duration TPacedOutput::BytePeriod() const {
    // Ten bits go on the line for a byte, so 9600 bit/s gives about 1.04 ms. FBaud must not be 0;
    // Flush asks for the period just when pacing is on.
    return std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(10.0 / FBaud));
}

// A pause takes effect when the chunk before it is finished, so it is ignored for a chunk queued
// into an empty queue.
void TPacedOutput::Queue(TBytes bytes, TTime notBefore, TClock::duration pause) {
    if (!bytes.empty()) FChunks.push_back({std::move(bytes), 0, notBefore, pause});
}

std::optional<TTime> TPacedOutput::NextDue() const {
    if (FChunks.empty()) return std::nullopt;
    const TChunk& c = FChunks.front();
    // With pacing the front chunk waits for both its own start time and the moment the line is
    // free.
    return FBaud > 0 ? std::max(c.NotBefore, FNextByte) : c.NotBefore;
}

// Writes what is due by now and returns; false means the write failed, true says nothing about
// bytes still queued. FNextByte is the time at which the next byte may start, and it carries over
// from chunk to chunk, so chunks cannot overlap on a paced line.
bool TPacedOutput::Flush(int fd, TTime now) {
    while (!FChunks.empty()) {
        TChunk& c = FChunks.front();
        if (now < c.NotBefore) return true;
        size_t n = c.Bytes.size() - c.Sent;
        if (FBaud > 0) {
            // A line that was idle starts again now, not in the past.
            if (c.Sent == 0 && FNextByte < c.NotBefore) FNextByte = c.NotBefore;
            if (now < FNextByte) return true;
            const auto period = BytePeriod();
            // One byte is due at FNextByte and one more for each full period since. At 9600 bit/s
            // and 5 ms late, that is 4 + 1 = 5 bytes, and FNextByte moves on by five periods to
            // just after now. This makes up for late wake-ups without exceeding the rate on
            // average.
            n = std::min<size_t>(n, static_cast<size_t>((now - FNextByte) / period) + 1);
            FNextByte += period * static_cast<long>(n);
        }
        if (!WriteAll(fd, c.Bytes.data() + c.Sent, n)) return false;
        c.Sent += n;
        if (c.Sent < c.Bytes.size()) return true;
        FChunks.pop_front();
        // A pause asked for by the next chunk counts from the end of this one.
        if (!FChunks.empty() && FChunks.front().Pause.count() > 0) {
            TChunk& next = FChunks.front();
            // On a paced line FNextByte is when the last byte has left, which may be later than
            // now; without pacing now decides.
            next.NotBefore = std::max(next.NotBefore, std::max(now, FNextByte) + next.Pause);
            next.Pause = {};
        }
    }
    return true;
}

// --- TRequestAssembler ---

void TRequestAssembler::Feed(const uint8_t* data, size_t size, TTime now) {
    FBuffer.insert(FBuffer.end(), data, data + size);
    FLast = now;
}

// Returns one complete request at a time, so the caller repeats it until false. frame is written
// on success alone; skipped counts the bytes dropped before a header in this call.
bool TRequestAssembler::Next(TBytes& frame, size_t& skipped) {
    skipped = 0;
    while (FBuffer.size() >= kFrameHeaderSize) {
        const auto pos = FindRequestHeader(FBuffer.data(), FBuffer.size(), FBuffer.size());
        if (!pos) {
            // No header can start before the last 23 bytes.
            const size_t drop = FBuffer.size() - (kFrameHeaderSize - 1);
            skipped += drop;
            FBuffer.erase(FBuffer.begin(), FBuffer.begin() + static_cast<long>(drop));
            return false;
        }
        skipped += *pos;
        FBuffer.erase(FBuffer.begin(), FBuffer.begin() + static_cast<long>(*pos));
        const size_t need = FrameSize(DecodeHeader(FBuffer.data()));
        // The header stays at the front of the buffer until the rest arrives or Expire clears it.
        if (FBuffer.size() < need) return false;
        frame.assign(FBuffer.begin(), FBuffer.begin() + static_cast<long>(need));
        FBuffer.erase(FBuffer.begin(), FBuffer.begin() + static_cast<long>(need));
        return true;
    }
    return false;
}

std::optional<TTime> TRequestAssembler::NextExpiry() const {
    if (FBuffer.empty()) return std::nullopt;
    return FLast + milliseconds(kGapMs);
}

// Frees the line from a request that was cut short; otherwise the next request would be taken as
// the missing rest of it. The gap counts from the last Feed, not from the first byte.
bool TRequestAssembler::Expire(TTime now) {
    if (FBuffer.empty() || now < FLast + milliseconds(kGapMs)) return false;
    FBuffer.clear();
    return true;
}

// --- TSession ---

TSession::TSession(const TSimOptions& options, TSimMeter& meter, TFaultScript& script, TFrameLog& log)
    : FOptions(options), FMeter(meter), FScript(script), FLog(log) {
    // With a probe the speed code governs the pace, and --baud has no effect.
    FOutput.SetBaud(options.Probe ? FProbeBaud : options.Baud);
}

bool TSession::OpenTransport() {
    std::string error;
    if (FOptions.Pty) {
        if (!FPty.Open(error)) {
            std::fprintf(stderr, "meter-sim: %s\n", error.c_str());
            return false;
        }
        std::printf("%s\n", FPty.SlavePath().c_str());
    } else {
        if (!FServer.Listen(FOptions.TcpAddress, FOptions.TcpPort, error)) {
            std::fprintf(stderr, "meter-sim: %s\n", error.c_str());
            return false;
        }
        std::printf("%s:%u\n", FOptions.TcpAddress.c_str(), unsigned(FServer.Port()));
    }
    // The lines file exists before a client learns where to connect.
    PublishLines();
    // Standard output is usually block-buffered when it is a pipe, so a program waiting for the
    // address would not see it without the flush.
    std::fflush(stdout);
    FLog.Event(FOptions.Pty ? "line " + FPty.SlavePath() : "listening on port " + std::to_string(FServer.Port()));
    return true;
}

// Gives -1 on TCP while no client is connected, which WaitReadable takes as unused.
int TSession::LineFd() const { return FOptions.Pty ? FPty.Fd() : FPeer.Get(); }

// Each pass waits, reads, runs the timers and then sends. The wait is capped at 200 ms so that
// stop is noticed even on an idle line.
int TSession::Run(const std::atomic<bool>& stop) {
    if (!OpenTransport()) return 1;
    uint8_t buffer[65536];
    while (!stop.load()) {
        TTime now = TClock::now();
        int timeout = 200;
        if (const auto t = NextTimer()) {
            // The cast drops fractions of a millisecond, so the loop may wake slightly early and
            // poll with 0 until the timer is due. A timer already past is clamped to 0, as a
            // negative time-out would wait without limit.
            const auto ms = std::chrono::duration_cast<milliseconds>(*t - now).count();
            timeout = static_cast<int>(std::clamp<long long>(ms, 0, 200));
        }
        // While a client is served or the meter restarts, the listener is not polled and new
        // clients stay in its backlog.
        const bool accepting = FOptions.Tcp && !FPeer.IsOpen() && now >= FDeafUntil;
        const int ready = WaitReadable(LineFd(), accepting ? FServer.Fd() : -1, timeout);
        // The wait may have taken up to 200 ms, so the time is read again before it stamps input.
        now = TClock::now();
        if (ready & 2) {
            FPeer = FServer.Accept();
            if (FPeer.IsOpen()) FLog.Event("client connected");
        }
        if ((ready & 1) && LineFd() >= 0) {
            const long n = ReadSome(LineFd(), buffer, sizeof buffer);
            // A pty stays open when its client leaves, so a read error matters for TCP alone.
            if (n < 0 && FOptions.Tcp) PeerGone();
            else if (n > 0) OnInput(buffer, static_cast<size_t>(n), now);
        }
        // The timers run after the input of the same pass, so bytes that arrive just as the escape
        // pause ends still cancel the escape.
        OnTick(TClock::now());
        if (LineFd() >= 0 && !FOutput.Flush(LineFd(), TClock::now()) && FOptions.Tcp) PeerGone();
        // Closing waits for the empty queue, so the answer that goes with a restart still reaches
        // the client.
        if (FCloseAfterOutput && FOutput.Empty() && FPeer.IsOpen()) {
            FLog.Event("link dropped");
            PeerGone();
        }
    }
    return 0;
}

std::optional<TTime> TSession::NextTimer() const {
    std::optional<TTime> t;
    auto take = [&](std::optional<TTime> x) {
        if (x && (!t || *x < *t)) t = x;
    };
    take(FOutput.NextDue());
    take(FAssembler.NextExpiry());
    take(FConnectAt);
    take(FEscapeAt);
    // FDeafUntil is not reset when it passes. Taken unconditionally, an old value would give a
    // time-out of 0 and a busy loop.
    if (FDeafUntil > TClock::now()) take(FDeafUntil);
    return t;
}

void TSession::Send(TBytes bytes, TTime notBefore, TClock::duration pause) {
    FOutput.Queue(std::move(bytes), notBefore, pause);
}

// The verbose form of OK is CR LF, OK, CR LF; the numeric one is "0" and CR. In quiet mode nothing
// is sent or logged.
void TSession::ModemResult(int code, const char* text) {
    if (FQuiet) return;
    const std::string s = FVerbose ? std::string("\r\n") + text + "\r\n" : std::to_string(code) + "\r";
    FLog.Event("modem: " + Printable(s));
    Send(TBytes(s.begin(), s.end()), TClock::now());
}

// Routes input by state: dropped while deaf, straight to the request assembler without a modem,
// into the command line while the modem is offline, and checked for the escape sequence while it
// is online.
void TSession::OnInput(const uint8_t* data, size_t size, TTime now) {
    FLastInput = now;
    if (now < FDeafUntil) {
        FLog.Bytes("RX", data, size, "ignored: the meter is restarting or the link is down");
        return;
    }
    if (FOptions.Modem == TModemKind::None) {
        // The code must come as a single byte between requests; the same value inside a request
        // that is being assembled stays data.
        if (FOptions.Probe && FAssembler.Empty() && size == 1 && ProbeSpeed(data[0]) != 0) {
            FProbeBaud = ProbeSpeed(data[0]);
            FOutput.SetBaud(FProbeBaud);
            FLog.Bytes("RX", data, size, "probe speed code: " + std::to_string(FProbeBaud) + " bit/s");
            return;
        }
        OnData(data, size, now);
        return;
    }
    if (!FOnline) {
        if (FConnectAt) return;  // dialling: input is ignored
        for (size_t i = 0; i < size; ++i) {
            const char c = static_cast<char>(data[i]);
            // The echo is queued before the line is run, so it precedes the result.
            if (FEcho && FOptions.Modem == TModemKind::Phone) Send(TBytes{data[i]}, now);
            if (c == '\r') {
                const std::string line = FCommandLine;
                FCommandLine.clear();
                OnModemLine(line, now);
            } else if (c == '\b') {
                if (!FCommandLine.empty()) FCommandLine.pop_back();
            } else if (c != '\n' && FCommandLine.size() < 255) {
                FCommandLine += c;
            }
        }
        return;
    }
    const uint8_t escape = FOptions.Modem == TModemKind::Phone ? '+' : 0x03;
    if (FEscapeAt) {  // more came within the pause: the escape bytes were data
        FEscapeAt.reset();
        // The held-back bytes go in ahead of the new ones, so the data keeps its order.
        const TBytes three(3, escape);
        OnData(three.data(), three.size(), now);
    }
    // The three bytes must make up a whole read, with no request half received. They are held back
    // until OnTick ends the call or more input turns them into data.
    if (FAssembler.Empty() && size == 3 && std::all_of(data, data + 3, [&](uint8_t b) { return b == escape; })) {
        FEscapeAt = now + milliseconds(kEscapeGuardMs);
        return;
    }
    OnData(data, size, now);
}

void TSession::OnData(const uint8_t* data, size_t size, TTime now) {
    FAssembler.Feed(data, size, now);
    TBytes frame;
    size_t skipped = 0;
    while (FAssembler.Next(frame, skipped)) {
        if (skipped) FLog.Event(std::to_string(skipped) + " stray bytes skipped");
        HandleFrame(frame, now);
        // After a drop or restart, further requests from the same read are discarded, as the link
        // they came over is gone.
        if (now < FDeafUntil || FCloseAfterOutput) {
            FAssembler.Clear();
            break;
        }
    }
}

void TSession::OnModemLine(const std::string& raw, TTime now) {
    FLog.Event("modem command: " + Printable(raw));
    std::string line = raw;
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (FOptions.Modem == TModemKind::Radio) {
        // Trailing blanks are already removed, so "c " has become "c" and gets just the prompt.
        // The connection itself is made by OnTick.
        if (line.size() > 2 && (line[0] == 'c' || line[0] == 'C') && line[1] == ' ') {
            FCallSign = line.substr(2);
            FConnectAt = now + milliseconds(FOptions.DialMs);
            return;
        }
        const std::string prompt = (line == "D" || line == "d") ? "\r\n*** DISCONNECTED\r\ncmd:" : "\r\ncmd:";
        Send(TBytes(prompt.begin(), prompt.end()), now);
        return;
    }
    std::string up;
    for (char c : line) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (up.empty()) return;
    // Whatever came before the command prefix (line noise, a frame sent too early) is ignored.
    const auto at = up.rfind("AT");
    if (at == std::string::npos) {
        ModemResult(4, "ERROR");
        return;
    }
    up.erase(0, at);
    // Both copies are cut alike, so i points to the same character in each: up is matched, and
    // line gives the dialled number in its original case.
    line.erase(0, at);
    size_t i = 2;
    // Reads the number at i and moves past it. No digits give 0, so ATE means the same as ATE0.
    auto digit = [&]() {
        int v = 0;
        while (i < up.size() && std::isdigit(static_cast<unsigned char>(up[i]))) v = v * 10 + (up[i++] - '0');
        return v;
    };
    // Commands run from left to right with one result for the line. "ATE0V1" turns the echo off,
    // then words on, and answers OK. The result already follows the new settings, so ATV0 answers
    // "0" and ATQ1 nothing; settings made before an ERROR stand.
    while (i < up.size()) {
        const char c = up[i++];
        switch (c) {
            case 'E': FEcho = digit() != 0; break;
            case 'V': FVerbose = digit() != 0; break;
            case 'Q': FQuiet = digit() != 0; break;
            case 'Z': digit(), FEcho = true, FVerbose = true, FQuiet = false; break;
            // A command line is read while offline, so there is no call to end and the command is
            // just accepted.
            case 'H': digit(); break;
            case 'D':
                FLog.Event("dialling " + Printable(line.substr(i)));
                // The rest of the line is the number, so parsing ends here. No OK is sent; OnTick
                // sends CONNECT when the time is up.
                FConnectAt = now + milliseconds(FOptions.DialMs);
                return;
            case '&': if (i < up.size()) ++i; digit(); break;
            // Forms such as S0=1 and S7? are accepted, but no register is stored or printed.
            case 'S':
                digit();
                if (i < up.size() && up[i] == '?') {
                    ++i;
                } else if (i < up.size() && up[i] == '=') {
                    ++i;
                    digit();
                }
                break;
            case ' ': break;
            default:
                // Other letters with an optional number, such as X4, are accepted without effect
                // so that common init strings get an OK.
                if (c >= 'A' && c <= 'Z') {
                    digit();
                    break;
                }
                ModemResult(4, "ERROR");
                return;
        }
    }
    ModemResult(0, "OK");
}

void TSession::OnTick(TTime now) {
    if (FConnectAt && now >= *FConnectAt) {
        FConnectAt.reset();
        SetOnline(true);
        // The call begins with an empty assembler, so no earlier bytes are joined to its first
        // request.
        FAssembler.Clear();
        if (FOptions.Modem == TModemKind::Phone) {
            ModemResult(1, "CONNECT 9600");
        } else {
            const std::string s = "\r\n*** CONNECTED to " + FCallSign + "\r\n";
            FLog.Event("radio: connected to " + Printable(FCallSign));
            Send(TBytes(s.begin(), s.end()), now);
        }
    }
    // The pause passed without input. The call ends here, and the access level with it, so a later
    // call has to unlock again.
    if (FEscapeAt && now >= *FEscapeAt) {
        FEscapeAt.reset();
        SetOnline(false);
        FMeter.LinkDown();
        FLog.Event("escape sequence: back to commands, the call is ended");
        if (FOptions.Modem == TModemKind::Phone) {
            ModemResult(0, "OK");
        } else {
            const std::string s = "\r\ncmd:";
            Send(TBytes(s.begin(), s.end()), now);
        }
    }
    if (FAssembler.Expire(now)) FLog.Event("a partial request was forgotten after a pause");
}

// Takes a complete frame through checksum, line speed and address in this order, and counts it
// after these checks. The count selects the request=N rules and runs on across TCP clients.
void TSession::HandleFrame(const TBytes& frame, TTime now) {
    if (!VerifyFrameChecksum(frame.data(), frame.size())) {
        ++FBadChecksums;
        FLog.Frame("RX", frame.data(), frame.size(), "bad checksum, not answered");
        return;
    }
    const TFrameHeader request = DecodeHeader(frame.data());
    if (FOptions.Probe && FPty.SlaveBaudRate() != FProbeBaud) {
        FLog.Frame("RX", frame.data(), frame.size(),
                   "the line runs at " + std::to_string(FPty.SlaveBaudRate()) + " bit/s, the meter at " +
                       std::to_string(FProbeBaud) + ": not heard");
        return;
    }
    const TMeterConfig& config = FMeter.Config();
    if (request.DeviceAddress != config.Address || request.DeviceTypeCode != config.TypeCode) {
        FLog.Frame("RX", frame.data(), frame.size(), "for another meter, not answered");
        return;
    }
    ++FRequests;
    const bool write = request.IsWrite();
    // The write flag is taken off so that a rule names the plain command; the direction is passed
    // separately.
    const uint8_t cmd1 = static_cast<uint8_t>(request.Cmd1 & ~kWriteFlag);
    const TFaultRule* fault = FScript.Take(FRequests, request.Cmd, cmd1, write);
    std::string note = "request " + std::to_string(FRequests);
    if (fault) note += ", script line " + std::to_string(fault->Line) + ": " + FaultName(fault->Kind);
    FLog.Frame("RX", frame.data(), frame.size(), note);

    // Silence, drop and a bare status are decided before the meter is asked, so a write hit by one
    // of them changes nothing in its memory.
    if (fault && fault->Kind == TFaultKind::Silence) return;
    if (fault && fault->Kind == TFaultKind::Drop) {
        DropLink(now, false);
        return;
    }
    if (fault && fault->Kind == TFaultKind::Status) {
        Reply(BuildResponse(request, static_cast<uint8_t>(fault->Argument), nullptr, 0), nullptr, now);
        return;
    }
    TMeterReply reply = FMeter.Handle(request, frame.data() + kFrameHeaderSize, frame.size() - kFrameMinSize);
    if (reply.Silent) {
        FLog.Event("not answered: " + reply.Note);
        return;
    }
    if (!reply.Note.empty()) FLog.Event(reply.Note);
    // These faults alter the reply before the frame is built, so its length and checksum fit the
    // altered data. Reply applies the others to the finished frame.
    if (fault && fault->Kind == TFaultKind::StatusWithData) reply.Status = static_cast<uint8_t>(fault->Argument);
    if (fault && fault->Kind == TFaultKind::Short && !reply.Data.empty()) reply.Data.pop_back();
    if (fault && fault->Kind == TFaultKind::Long) reply.Data.push_back(0);
    Reply(BuildResponse(request, reply.Status, reply.Data.data(), reply.Data.size()), fault, now);
    // The link is dropped after the answer has been queued; the queue is kept, so the answer still
    // goes out.
    if (reply.After != TAfterAnswer::None) DropLink(now, reply.After == TAfterAnswer::Restart);
}

// Stray bytes go ahead as a chunk of their own and do not show in the logged frame, which
// otherwise appears as altered.
void TSession::Reply(const TBytes& answer, const TFaultRule* fault, TTime now) {
    TBytes out = answer;
    if (fault && fault->Kind == TFaultKind::Stray) Send(TBytes(fault->Argument, 0x5A), now);
    // Inverting the last byte changes it whatever its value, so the checksum cannot match by
    // chance.
    if (fault && fault->Kind == TFaultKind::BadSum) out.back() ^= 0xFF;
    // A count beyond the frame leaves it whole; 0 leaves nothing, and Queue drops the empty chunk.
    if (fault && fault->Kind == TFaultKind::Cut) out.resize(std::min<size_t>(out.size(), fault->Argument));
    FLog.Frame("TX", out.data(), out.size());
    if (fault && fault->Kind == TFaultKind::Split && out.size() > 1) {
        // Nine bytes are sent as 4 and 5. The pause counts from the end of the first half, also on
        // a paced line; a single byte is sent unsplit.
        const size_t half = out.size() / 2;
        Send(TBytes(out.begin(), out.begin() + static_cast<long>(half)), now);
        Send(TBytes(out.begin() + static_cast<long>(half), out.end()), now, milliseconds(fault->Argument));
        return;
    }
    Send(std::move(out), now);
}

void TSession::DropLink(TTime now, bool restart) {
    FMeter.LinkDown();
    FAssembler.Clear();
    // A plain serial line has no carrier to lose, so a drop shows there as deafness. A restart
    // makes the meter deaf on every transport.
    if (restart || (FOptions.Pty && FOptions.Modem == TModemKind::None))
        FDeafUntil = now + milliseconds(FOptions.RestartMs);
    if (FOptions.Modem != TModemKind::None && FOnline) {
        SetOnline(false);
        FLog.Event("carrier lost");
        if (FOptions.Modem == TModemKind::Phone) {
            ModemResult(3, "NO CARRIER");
        } else {
            const std::string s = "\r\n*** DISCONNECTED\r\ncmd:";
            Send(TBytes(s.begin(), s.end()), now);
        }
    }
    if (FOptions.Tcp) FCloseAfterOutput = true;
    FLog.Event(restart ? "restart: the link is dropped" : "the link is dropped");
}

void TSession::SetOnline(bool online) {
    const bool changed = FOnline != online;
    FOnline = online;
    if (changed) PublishLines();
}

// Writes a temporary file and renames it over the old one, so a reader sees either the old or the
// new state and no half-written file. Without a modem DCD stays 1, as no call is needed.
void TSession::PublishLines() {
    if (FOptions.LinesPath.empty()) return;
    const std::string temp = FOptions.LinesPath + ".tmp";
    if (std::FILE* f = std::fopen(temp.c_str(), "w")) {
        std::fprintf(f, "CTS 1\nDSR 1\nDCD %d\n", FOnline || FOptions.Modem == TModemKind::None ? 1 : 0);
        // Buffered text may reach the disk at fclose, so its result is checked before the good
        // file is replaced.
        const bool ok = std::fclose(f) == 0;
        if (ok) std::rename(temp.c_str(), FOptions.LinesPath.c_str());
    }
}

// Prepares for the next client: queued bytes must not reach it, and a close flag left set would
// drop it at once. FDeafUntil is left alone, so a restart outlasts the connection that caused it.
void TSession::PeerGone() {
    if (FPeer.IsOpen()) FLog.Event("client gone");
    FPeer.Reset();
    FMeter.LinkDown();
    FAssembler.Clear();
    FOutput.Clear();
    FCloseAfterOutput = false;
    SetOnline(false);
    FEcho = FVerbose = true;
    FQuiet = false;
    FCommandLine.clear();
    FConnectAt.reset();
    FEscapeAt.reset();
}

}  // namespace kt2::sim
