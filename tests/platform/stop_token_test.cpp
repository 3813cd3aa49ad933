/*
 * Checks that a sleep with a TStopToken returns true after its full time and false when another
 * thread's request cuts it short, and that the request holds until Reset.
 */
#include "platform/stop_token.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kt2 {
namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(StopToken, SleepEndsAtOnceOnStopAndAgainAfterReset) {
    TStopToken stop;
    EXPECT_TRUE(SleepFor(20, &stop));

    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop.RequestStop();
    });
    const auto start = Clock::now();
    EXPECT_FALSE(SleepFor(10000, &stop));
    stopper.join();
    EXPECT_LT(MsSince(start), 5000);

    // Every later wait returns at once until the token is reset.
    EXPECT_FALSE(SleepFor(10000, &stop));
    stop.RequestStop();
    // One Reset clears both requests, since a request is a state and not a count.
    stop.Reset();
    EXPECT_FALSE(stop.IsStopRequested());
    const auto again = Clock::now();
    EXPECT_TRUE(SleepFor(30, &stop));
    EXPECT_GE(MsSince(again), 25);
}

}  // namespace
}  // namespace kt2
