#pragma once
// The simulator's event loop: the transport, the line front (direct, optical probe, phone or radio
// modem), request framing, scripted faults and paced output.

#include <atomic>
#include <deque>
#include <optional>

#include "fault_script.h"
#include "frame_log.h"
#include "meter.h"
#include "options.h"
#include "posix_line.h"

namespace kt2::sim {

// Output at a line's pace: byte k of the stream leaves no earlier than 10 bits after byte k-1.
class TPacedOutput {
public:
    void SetBaud(int baud) { FBaud = baud; }
    // pause: the time between the end of the chunk before and this one.
    void Queue(TBytes bytes, TTime notBefore, TClock::duration pause = {});
    // Writes what is due by now; false when the descriptor failed.
    bool Flush(int fd, TTime now);
    std::optional<TTime> NextDue() const;
    bool Empty() const { return FChunks.empty(); }
    void Clear() { FChunks.clear(); }

private:
    struct TChunk {
        TBytes Bytes;
        size_t Sent = 0;
        TTime NotBefore;
        TClock::duration Pause{};
    };
    TClock::duration BytePeriod() const;
    int FBaud = 0;
    std::deque<TChunk> FChunks;
    TTime FNextByte{};
};

// Collects request frames from the byte stream; stray bytes before a header are skipped, a
// partial frame is forgotten after a pause.
class TRequestAssembler {
public:
    void Feed(const uint8_t* data, size_t size, TTime now);
    // The next complete frame; skipped counts the stray bytes dropped before it.
    bool Next(TBytes& frame, size_t& skipped);
    // Forgets a partial frame when nothing came for the gap; true when it did.
    bool Expire(TTime now);
    bool Empty() const { return FBuffer.empty(); }
    void Clear() { FBuffer.clear(); }
    std::optional<TTime> NextExpiry() const;

    static constexpr int kGapMs = 500;

private:
    TBytes FBuffer;
    TTime FLast{};
};

class TSession {
public:
    TSession(const TSimOptions& options, TSimMeter& meter, TFaultScript& script, TFrameLog& log);

    // Prints the line's name as the first line of output, then serves until stop is set.
    int Run(const std::atomic<bool>& stop);

    uint32_t Requests() const { return FRequests; }
    uint32_t BadChecksums() const { return FBadChecksums; }

private:
    bool OpenTransport();
    int LineFd() const;
    void OnInput(const uint8_t* data, size_t size, TTime now);
    void OnData(const uint8_t* data, size_t size, TTime now);
    void OnModemLine(const std::string& line, TTime now);
    void OnTick(TTime now);
    void HandleFrame(const TBytes& frame, TTime now);
    void Reply(const TBytes& answer, const TFaultRule* fault, TTime now);
    void ModemResult(int code, const char* text);
    void Send(TBytes bytes, TTime notBefore, TClock::duration pause = {});
    void DropLink(TTime now, bool restart);
    void PeerGone();
    void SetOnline(bool online);
    void PublishLines();
    std::optional<TTime> NextTimer() const;

    const TSimOptions& FOptions;
    TSimMeter& FMeter;
    TFaultScript& FScript;
    TFrameLog& FLog;

    TPtyMaster FPty;
    TTcpServer FServer;
    TFd FPeer;
    TPacedOutput FOutput;
    TRequestAssembler FAssembler;
    uint32_t FRequests = 0;
    uint32_t FBadChecksums = 0;
    bool FCloseAfterOutput = false;
    TTime FDeafUntil{};

    // Modem front.
    bool FOnline = false;
    bool FEcho = true, FVerbose = true, FQuiet = false;
    std::string FCommandLine;
    std::optional<TTime> FConnectAt;
    std::string FCallSign;
    std::optional<TTime> FEscapeAt;  // the escape sequence waits for its closing pause
    TTime FLastInput{};

    // Optical probe.
    int FProbeBaud = 9600;
};

}  // namespace kt2::sim
