/*
 * Signals a stop in two ways: an atomic flag for quick checks, and one byte in a non-blocking pipe
 * whose read end can wake a poll. Nothing but Reset reads the byte, so the handle stays readable
 * for later waits too.
 */
#include "platform/stop_token.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/poll_wait.h"

namespace kt2 {

TStopToken::TStopToken() {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        FReadHandle = fds[0];
        FWriteHandle = fds[1];
    }
}

TStopToken::~TStopToken() {
    if (FReadHandle >= 0) ::close(static_cast<int>(FReadHandle));
    if (FWriteHandle >= 0) ::close(static_cast<int>(FWriteHandle));
}

void TStopToken::RequestStop() {
    // Only the first request after a Reset gets past the exchange, so repeated requests cannot
    // fill the pipe.
    if (FStopped.exchange(true, std::memory_order_acq_rel)) return;
    if (FWriteHandle >= 0) {
        const char byte = 1;
        while (::write(static_cast<int>(FWriteHandle), &byte, 1) < 0 && errno == EINTR) {
        }
    }
}

void TStopToken::Reset() {
    FStopped.store(false, std::memory_order_release);
    if (FReadHandle < 0) return;
    char buffer[16];
    while (::read(static_cast<int>(FReadHandle), buffer, sizeof buffer) > 0) {
    }
}

bool SleepFor(int ms, const TStopToken* stop) {
    if (IsStopRequested(stop)) return false;
    if (ms <= 0) return true;
    return posix::WaitFor(-1, 0, posix::DeadlineAfter(ms), stop) != posix::TWaitResult::Stopped;
}

}  // namespace kt2
