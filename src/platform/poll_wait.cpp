/*
 * Supplies the deadline arithmetic and the single wait on which the stream loops rest. Deadlines
 * are absolute points on a steady clock, so a wait can be restarted without gaining time.
 */
#include "platform/poll_wait.h"

#include <poll.h>

#include <cerrno>
#include <limits>

namespace kt2::posix {

int RemainingMs(TClock::time_point deadline) {
    const auto now = TClock::now();
    if (now >= deadline) return 0;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
    // Rounding up keeps poll from being called with 0 while time is left: 1500 us gives (1500 +
    // 999) / 1000 = 2 ms.
    const long long ms = (us + 999) / 1000;
    return ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(ms);
}

TClock::time_point DeadlineAfter(int ms) {
    return TClock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
}

TWaitResult WaitFor(int fd, short events, TClock::time_point deadline, const TStopToken* stop) {
    for (;;) {
        // Checked on each pass, so a stop wins over a ready descriptor; a token without a wait
        // handle is noticed only here.
        if (IsStopRequested(stop)) return TWaitResult::Stopped;
        pollfd fds[2];
        nfds_t count = 0;
        // The slots depend on what is present: with fd below 0 the stop handle takes slot 0, so
        // each index is remembered.
        int fdIndex = -1;
        int stopIndex = -1;
        if (fd >= 0) {
            fds[count] = {fd, events, 0};
            fdIndex = static_cast<int>(count++);
        }
        if (stop != nullptr && stop->WaitHandle() >= 0) {
            fds[count] = {static_cast<int>(stop->WaitHandle()), POLLIN, 0};
            stopIndex = static_cast<int>(count++);
        }
        const int timeout = RemainingMs(deadline);
        const int n = ::poll(fds, count, timeout);
        if (n < 0) {
            if (errno == EINTR) continue;
            return TWaitResult::Failed;
        }
        if (stopIndex >= 0 && fds[stopIndex].revents != 0) return TWaitResult::Stopped;
        if (fdIndex >= 0 && fds[fdIndex].revents != 0) {
            if ((fds[fdIndex].revents & POLLNVAL) != 0) return TWaitResult::Failed;
            return TWaitResult::Ready;
        }
        // The timeout is capped at the largest int, so poll may return before a distant deadline;
        // the loop then waits for the rest.
        if (TClock::now() >= deadline) return TWaitResult::Timeout;
    }
}

}  // namespace kt2::posix
