#pragma once
// A stop request that every wait of the link layer watches. RequestStop() may be called from any
// thread; every wait that was given the token ends at once, and every later one returns immediately,
// until Reset().

#include <atomic>
#include <cstdint>

namespace kt2 {

class TStopToken {
public:
    TStopToken();
    ~TStopToken();
    TStopToken(const TStopToken&) = delete;
    TStopToken& operator=(const TStopToken&) = delete;

    void RequestStop();
    void Reset();
    bool IsStopRequested() const { return FStopped.load(std::memory_order_acquire); }

    // For the platform layer: a handle that becomes ready (readable) once a stop is requested.
    intptr_t WaitHandle() const { return FReadHandle; }

private:
    std::atomic<bool> FStopped{false};
    intptr_t FReadHandle = -1;
    intptr_t FWriteHandle = -1;
};

inline bool IsStopRequested(const TStopToken* stop) { return stop != nullptr && stop->IsStopRequested(); }

// Sleeps for ms milliseconds on the monotonic clock, or less when the stop is requested.
// Returns false when it ended because of the stop request.
bool SleepFor(int ms, const TStopToken* stop = nullptr);

}  // namespace kt2
