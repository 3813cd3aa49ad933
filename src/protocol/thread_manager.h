#pragma once
// The request thread and its manager. At most one request thread runs at a time; the manager owns
// it (a std::thread, always joined) and reports every state change and log line to the main window.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/stop_token.h"
#include "protocol/exchange_log.h"
#include "protocol/main_window_link.h"

namespace kt2 {

// Exchange states of the manager.
enum TThreadState : int { tsRunning = 0, tsStopRequested = 1, tsIdle = 2 };

class TThreadManager;

class TRequestThread {
public:
    virtual ~TRequestThread() = default;
    TRequestThread(const TRequestThread&) = delete;
    TRequestThread& operator=(const TRequestThread&) = delete;

    virtual const char* ClassName() const { return "TRequestThread"; }

    // The one error text reported at the end; empty after success.
    const std::string& ResultText() const { return FResultText; }

protected:
    TRequestThread() = default;

    // The work of the thread; runs on the request thread.
    virtual void Execute() = 0;

    // Hands a log line to the main window; with onlyWhileRunning nothing is logged once a stop is
    // requested.
    void Log(const std::string& text, uint8_t kind, bool onlyWhileRunning = true);
    bool IsStopRequested() const;
    // The stop request every wait of the thread watches.
    const TStopToken* StopToken() const;
    // Sends a blocking request to the main window (the password request); 0 without a window.
    int64_t SendToMainWindow(TMainWindowMessageData message);

    std::string FResultText;

private:
    friend class TThreadManager;
    // Execute, then the closing lines.
    void Run();

    TThreadManager* FManager = nullptr;
};

class TThreadManager {
public:
    // The link may be null (no window to tell).
    explicit TThreadManager(IMainWindowLink* link);
    // Requests a stop and joins a running thread.
    ~TThreadManager();
    TThreadManager(const TThreadManager&) = delete;
    TThreadManager& operator=(const TThreadManager&) = delete;

    void SetMainWindowLink(IMainWindowLink* link);

    bool CanStart() const;
    // False unless CanStart or when the thread cannot be started (the state is idle again then).
    bool StartThread(std::unique_ptr<TRequestThread> thread);
    // Running: the state becomes "stop requested" and every wait of the thread ends at once.
    // Any other state: nothing happens.
    void Stop();
    bool IsStopping() const { return State() == tsStopRequested; }
    int State() const { return FState.load(); }

    // Waits until the manager is idle, at most timeoutMs, calling pump (if given) every time a state
    // change or a log line was posted and at least every 50 ms. True when idle.
    bool WaitIdle(int timeoutMs, const std::function<void()>& pump = {});

    // Called on the request thread after the thread's work ended, before the state becomes idle.
    // (The main window runs the end-of-exchange routine when it receives the idle state.)
    const TStopToken& StopToken() const { return FStop; }

private:
    friend class TRequestThread;
    IMainWindowLink* Link() const;
    void SetState(int state, const std::string& resultText = {});
    void StoreAndPostState(int state, const std::string& resultText);
    void PostLog(const std::string& text, uint8_t kind);
    int64_t Send(TMainWindowMessageData message);
    void Finished(TRequestThread* thread);
    void Notify();
    void JoinFinished();

    IMainWindowLink* FLink;
    mutable std::mutex FLock;
    std::mutex FStateLock;  // state changes and their messages
    std::condition_variable FChanged;
    uint64_t FEvents = 0;
    std::atomic<int> FState{tsIdle};
    std::unique_ptr<TRequestThread> FCurrent;
    std::thread FThread;
    bool FThreadAlive = false;
    TStopToken FStop;
};

}  // namespace kt2
