#pragma once
// POSIX implementation detail of the platform layer: poll on one descriptor and the stop token,
// with monotonic deadlines. Not for use outside src/platform.

#include <chrono>

#include "platform/stop_token.h"

namespace kt2::posix {

using TClock = std::chrono::steady_clock;

enum class TWaitResult { Ready, Timeout, Stopped, Failed };

// Milliseconds from now until the deadline, rounded up; 0 once it has passed.
int RemainingMs(TClock::time_point deadline);

TClock::time_point DeadlineAfter(int ms);

// Waits until fd is ready for events (POLLIN / POLLOUT; hang-up and error count as ready), the
// deadline passes or the stop is requested. fd < 0 waits on the stop token alone.
TWaitResult WaitFor(int fd, short events, TClock::time_point deadline, const TStopToken* stop);

}  // namespace kt2::posix
