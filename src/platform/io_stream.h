#pragma once
// A non-blocking operating-system stream (serial port, pseudo-terminal, TCP socket) with reads and
// writes bounded by monotonic deadlines and ended at once by a stop request.

#include <cstddef>
#include <cstdint>

#include "platform/stop_token.h"

namespace kt2 {

enum class TIoStatus {
    Ok,        // Count bytes transferred (a read: at least one)
    Timeout,   // the limit ran out (a write: Count may be short; a read: nothing arrived)
    Stopped,   // the stop was requested (Count bytes were transferred before)
    Closed,    // end of stream: the peer closed (a read completed with zero bytes)
    Failed     // the operating system refused the operation (SysError holds its code)
};

struct TIoResult {
    TIoStatus Status = TIoStatus::Ok;
    size_t Count = 0;
    int SysError = 0;
};

class TIoStream {
public:
    TIoStream() = default;
    explicit TIoStream(intptr_t handle) : FHandle(handle) {}
    virtual ~TIoStream();
    TIoStream(const TIoStream&) = delete;
    TIoStream& operator=(const TIoStream&) = delete;

    bool IsOpen() const { return FHandle >= 0; }
    void Close();
    intptr_t Handle() const { return FHandle; }

    // Reads up to count bytes. Waits at most limitMs for the first byte; once bytes have arrived it
    // returns when count is complete, when the line has been quiet for quietGapMs (0: return what is
    // there at once), or when limitMs runs out (the bytes received so far are returned, status Ok).
    // A read that received nothing by the limit gives Timeout.
    TIoResult Read(void* buffer, size_t count, int limitMs, int quietGapMs, const TStopToken* stop);

    // Writes all count bytes within limitMs.
    TIoResult Write(const void* buffer, size_t count, int limitMs, const TStopToken* stop);

    // Drops input already received (bytes still waiting in the system buffers).
    virtual void DiscardInput();

protected:
    void SetHandle(intptr_t handle);
    // One non-blocking transfer: bytes moved, 0 at end of stream (read), -1 with errno set.
    virtual long RawRead(void* buffer, size_t count);
    virtual long RawWrite(const void* buffer, size_t count);

private:
    intptr_t FHandle = -1;
};

}  // namespace kt2
