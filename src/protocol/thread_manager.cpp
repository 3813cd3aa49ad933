/*
 * StartThread takes over a request object and starts a std::thread on its Run, which calls
 * Execute, writes the closing lines and passes the object to Finished to be freed. Log lines and
 * state changes go through the manager to the window link, and each also wakes WaitIdle.
 * FStateLock keeps a state and its message together, while FLock guards the link, the thread data
 * and the event count. Where both are needed FStateLock comes first, because StoreAndPostState
 * takes FLock through Link.
 */
#include "protocol/thread_manager.h"

#include <chrono>
#include <system_error>

namespace kt2 {

// --- TRequestThread ---

void TRequestThread::Log(const std::string& text, uint8_t kind, bool onlyWhileRunning) {
    // StartThread sets the manager; until then logging does nothing.
    if (FManager == nullptr) return;
    if (onlyWhileRunning && IsStopRequested()) return;
    FManager->PostLog(text, kind);
}

bool TRequestThread::IsStopRequested() const { return FManager != nullptr && FManager->IsStopping(); }

const TStopToken* TRequestThread::StopToken() const { return FManager ? &FManager->FStop : nullptr; }

int64_t TRequestThread::SendToMainWindow(TMainWindowMessageData message) {
    return FManager ? FManager->Send(std::move(message)) : 0;
}

void TRequestThread::Run() {
    try {
        Execute();
    } catch (const std::exception& e) {
        // Nothing may leave the thread: the failure becomes the result of the exchange.
        if (FResultText.empty()) FResultText = e.what();
        // Passing false lets the error and the closing lines through even after a stop, when
        // ordinary lines are dropped.
        Log(e.what(), lkCommandError, false);
    } catch (...) {
        if (FResultText.empty()) FResultText = "Системное исключение в потоке обмена данными.";
        Log(FResultText, lkCommandError, false);
    }
    if (IsStopRequested())
        Log("Процесс обмена данными прекращён пользователем.", lkMilestone, false);
    else
        Log("Процесс обмена данными завершён.", lkMilestone, false);
    // Must stay the last statement: Finished destroys this object, so no member may be used
    // afterwards.
    FManager->Finished(this);
}

// --- TThreadManager ---

TThreadManager::TThreadManager(IMainWindowLink* link) : FLink(link) {}

TThreadManager::~TThreadManager() {
    Stop();
    std::thread t;
    {
        std::lock_guard lock(FLock);
        // The handle is moved out and joined without FLock, because the ending thread still needs
        // that lock for its last messages.
        t = std::move(FThread);
    }
    if (t.joinable()) t.join();
}

IMainWindowLink* TThreadManager::Link() const {
    std::lock_guard lock(FLock);
    return FLink;
}

void TThreadManager::SetMainWindowLink(IMainWindowLink* link) {
    std::lock_guard lock(FLock);
    FLink = link;
}

bool TThreadManager::CanStart() const {
    std::lock_guard lock(FLock);
    return !FThreadAlive && FState.load() == tsIdle;
}

void TThreadManager::JoinFinished() {
    // The previous thread has reported its end; only its last instructions may still run.
    std::thread t;
    {
        std::lock_guard lock(FLock);
        if (FThreadAlive) return;
        t = std::move(FThread);
    }
    if (t.joinable()) t.join();
}

bool TThreadManager::StartThread(std::unique_ptr<TRequestThread> thread) {
    if (!thread || !CanStart()) return false;
    JoinFinished();
    // Otherwise a stop left over from the previous exchange would end the new one at once. The old
    // thread has been joined by now and no longer reads it.
    FStop.Reset();
    thread->FManager = this;
    TRequestThread* raw = thread.get();
    {
        std::lock_guard lock(FLock);
        FCurrent = std::move(thread);
        // Set before the thread exists, as is the running state below. A very short exchange may
        // finish at once, and setting them later would overwrite its idle state.
        FThreadAlive = true;
    }
    SetState(tsRunning);
    try {
        std::thread t([raw] { raw->Run(); });
        std::lock_guard lock(FLock);
        // The thread may already have ended here; its handle still has to be joined, which
        // JoinFinished does.
        FThread = std::move(t);
    } catch (const std::system_error&) {
        {
            std::lock_guard lock(FLock);
            FThreadAlive = false;
            FCurrent.reset();
        }
        SetState(tsIdle, "Не удалось запустить поток обмена данными.");
        return false;
    }
    return true;
}

void TThreadManager::Stop() {
    {
        // The change and its message under one lock, so that a thread ending at this moment cannot
        // be overtaken: "stop requested" is never stored or posted after "idle".
        std::lock_guard state(FStateLock);
        if (FState.load() != tsRunning) return;
        StoreAndPostState(tsStopRequested, {});
    }
    // Follows the state change, so that a wait ended by this request already finds IsStopRequested
    // true.
    FStop.RequestStop();
    Notify();
}

void TThreadManager::SetState(int state, const std::string& resultText) {
    {
        std::lock_guard lock(FStateLock);
        StoreAndPostState(state, resultText);
    }
    Notify();
}

// The caller must hold FStateLock. The result text is attached only to the idle state, and only if
// it is not empty.
void TThreadManager::StoreAndPostState(int state, const std::string& resultText) {
    FState.store(state);
    IMainWindowLink* link = Link();
    if (link != nullptr) {
        TMainWindowMessageData m;
        m.message = WM_EXCHANGE_STATE;
        m.wparam = state;
        if (state == tsIdle && !resultText.empty()) {
            m.text = resultText;
            m.hasText = true;
        }
        link->Post(std::move(m));
    }
}

void TThreadManager::PostLog(const std::string& text, uint8_t kind) {
    IMainWindowLink* link = Link();
    if (link != nullptr) {
        TMainWindowMessageData m;
        m.message = WM_EXCHANGE_LOG;
        m.wparam = kind;
        m.text = CutLogText(text);
        m.hasText = true;
        link->Post(std::move(m));
    }
    Notify();
}

int64_t TThreadManager::Send(TMainWindowMessageData message) {
    IMainWindowLink* link = Link();
    if (link == nullptr || FStop.IsStopRequested()) return 0;
    // The stop request goes along so that the blocking wait for an answer can end early.
    return link->Send(std::move(message), &FStop);
}

void TThreadManager::Finished(TRequestThread* thread) {
    const std::string result = thread->ResultText();
    // An empty separator line between exchanges, then the idle state.
    PostLog("", lkMilestone);
    std::unique_ptr<TRequestThread> done;
    {
        std::lock_guard lock(FLock);
        done = std::move(FCurrent);
        // Cleared before idle is posted, so that a receiver of that message finds CanStart true.
        FThreadAlive = false;
    }
    SetState(tsIdle, result);
    // The thread object is freed here, on its own thread, after its last use.
    done.reset();
}

void TThreadManager::Notify() {
    {
        std::lock_guard lock(FLock);
        ++FEvents;
    }
    FChanged.notify_all();
}

bool TThreadManager::WaitIdle(int timeoutMs, const std::function<void()>& pump) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (pump) pump();
        {
            std::unique_lock lock(FLock);
            if (!FThreadAlive && FState.load() == tsIdle) break;
            const auto now = clock::now();
            // A timeout of 0 still pumps once and checks the state once.
            if (now >= deadline) return false;
            const uint64_t seen = FEvents;
            // An event posted after pump but before the lock is already counted in seen and would
            // not wake the wait; the 50 ms step bounds that delay.
            const auto step = std::min(deadline, now + std::chrono::milliseconds(50));
            FChanged.wait_until(lock, step, [&] { return FEvents != seen; });
        }
    }
    // Delivers what was posted between the last pump and the idle check, including the idle
    // message.
    if (pump) pump();
    JoinFinished();
    return true;
}

}  // namespace kt2
