/*
 * Turns a non-blocking descriptor into reads and writes with a time limit. Both loops try the
 * transfer first and call posix::WaitFor only when the system reports that it would block, then
 * try again. The raw transfers are virtual, while the descriptor is owned here: SetHandle takes it
 * over and Close gives it up.
 */
#include "platform/io_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>

#include "platform/poll_wait.h"

namespace kt2 {

using posix::TClock;
using posix::TWaitResult;

TIoStream::~TIoStream() { Close(); }

void TIoStream::Close() {
    if (FHandle >= 0) {
        ::close(static_cast<int>(FHandle));
        // The reset makes Close repeatable: the destructor and SetHandle may both call it on a
        // stream that is already closed.
        FHandle = -1;
    }
}

void TIoStream::SetHandle(intptr_t handle) {
    Close();
    FHandle = handle;
}

void TIoStream::DiscardInput() {}

long TIoStream::RawRead(void* buffer, size_t count) {
    return static_cast<long>(::read(static_cast<int>(FHandle), buffer, count));
}

long TIoStream::RawWrite(const void* buffer, size_t count) {
    return static_cast<long>(::write(static_cast<int>(FHandle), buffer, count));
}

// Example: with count 10, limitMs 1000 and quietGapMs 50, four bytes arriving at 200 ms and then
// silence end the read at about 250 ms with status Ok and Count 4.
TIoResult TIoStream::Read(void* buffer, size_t count, int limitMs, int quietGapMs, const TStopToken* stop) {
    TIoResult result;
    if (FHandle < 0) {
        result.Status = TIoStatus::Failed;
        result.SysError = EBADF;
        return result;
    }
    if (count == 0) return result;
    auto* bytes = static_cast<unsigned char*>(buffer);
    const auto deadline = posix::DeadlineAfter(limitMs);
    auto lastByte = TClock::now();
    for (;;) {
        // Trying before waiting means that bytes already buffered are returned even when limitMs
        // is 0.
        const long n = RawRead(bytes + result.Count, count - result.Count);
        if (n > 0) {
            result.Count += static_cast<size_t>(n);
            if (result.Count == count) return result;
            lastByte = TClock::now();
            continue;
        }
        if (n == 0) {
            // After a partial read the status stays Ok, so the caller gets its bytes and the end
            // of stream is left for a later call to meet.
            if (result.Count == 0) result.Status = TIoStatus::Closed;
            return result;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            if (result.Count == 0) {
                result.Status = TIoStatus::Failed;
                result.SysError = errno;
            }
            return result;
        }
        auto until = deadline;
        if (result.Count > 0) {
            if (quietGapMs <= 0) return result;
            // The gap restarts with each arrival, but it can never push the wait beyond the
            // overall deadline.
            until = std::min(deadline, lastByte + std::chrono::milliseconds(quietGapMs));
        }
        switch (posix::WaitFor(static_cast<int>(FHandle), POLLIN, until, stop)) {
            case TWaitResult::Ready:
                break;
            case TWaitResult::Timeout:
                if (result.Count == 0) result.Status = TIoStatus::Timeout;
                return result;
            case TWaitResult::Stopped:
                // Unlike a time-out, a stop is reported even when bytes have arrived; Count still
                // tells how many are in the buffer.
                result.Status = TIoStatus::Stopped;
                return result;
            case TWaitResult::Failed:
                if (result.Count == 0) {
                    result.Status = TIoStatus::Failed;
                    result.SysError = errno;
                }
                return result;
        }
    }
}

TIoResult TIoStream::Write(const void* buffer, size_t count, int limitMs, const TStopToken* stop) {
    TIoResult result;
    if (FHandle < 0) {
        result.Status = TIoStatus::Failed;
        result.SysError = EBADF;
        return result;
    }
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    const auto deadline = posix::DeadlineAfter(limitMs);
    // One deadline covers the whole buffer and progress does not extend it. A count of 0 skips the
    // loop and gives Ok on an open stream.
    while (result.Count < count) {
        const long n = RawWrite(bytes + result.Count, count - result.Count);
        if (n > 0) {
            result.Count += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            // A write reports the error even after partial progress, because its contract is to
            // send everything; Count holds what was accepted before.
            result.Status = TIoStatus::Failed;
            result.SysError = errno;
            return result;
        }
        switch (posix::WaitFor(static_cast<int>(FHandle), POLLOUT, deadline, stop)) {
            case TWaitResult::Ready:
                break;
            case TWaitResult::Timeout:
                result.Status = TIoStatus::Timeout;
                return result;
            case TWaitResult::Stopped:
                result.Status = TIoStatus::Stopped;
                return result;
            case TWaitResult::Failed:
                result.Status = TIoStatus::Failed;
                result.SysError = errno;
                return result;
        }
    }
    return result;
}

}  // namespace kt2
