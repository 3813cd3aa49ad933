/*
 * Drives the life of a background exchange: start, an optional stop, the end of the thread, and
 * the messages posted to the main window along the way. A recording link stands in for the window,
 * and a small thread that only sleeps stands in for the exchange. The link and the flag are shared
 * with the worker, so the tests wait for idle or for the manager's destructor before they judge
 * the results.
 */
#include "protocol/thread_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/stop_token.h"

namespace kt2 {
namespace {

class TRecordingLink : public IMainWindowLink {
public:
    // Called from the worker as well as from the starting thread, hence the lock.
    void Post(TMainWindowMessageData m) override {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(m));
    }
    int64_t Send(TMainWindowMessageData m, const TStopToken*) override {
        {
            // The lock ends before answer is called, so that function may itself use States or
            // LogLines; the mutex is not recursive and would block.
            std::lock_guard lock(mutex);
            sent.push_back(m);
        }
        return answer ? answer(m) : 0;
    }
    std::vector<int> States() {
        std::lock_guard lock(mutex);
        std::vector<int> s;
        for (auto& m : posted)
            if (m.message == WM_EXCHANGE_STATE) s.push_back(static_cast<int>(m.wparam));
        return s;
    }
    std::vector<std::string> LogLines() {
        std::lock_guard lock(mutex);
        std::vector<std::string> s;
        for (auto& m : posted)
            if (m.message == WM_EXCHANGE_LOG) s.push_back(m.text);
        return s;
    }
    std::mutex mutex;
    std::vector<TMainWindowMessageData> posted, sent;
    std::function<int64_t(const TMainWindowMessageData&)> answer;
};

// Waits on the stop token the way a channel or a back-off does.
class TWaitingThread : public TRequestThread {
public:
    explicit TWaitingThread(int ms, std::atomic<bool>* woke) : ms_(ms), woke_(woke) {}
    void Execute() override {
        Log("работа", lkAction);
        // SleepFor returns true after the full time and false when the stop token ends it early.
        // Only a full wait sets the result text.
        const bool full = SleepFor(ms_, StopToken());
        *woke_ = !full;
        if (full) FResultText = "ошибка";
    }

private:
    int ms_;
    // Borrowed from the test, so it must outlive the thread.
    std::atomic<bool>* woke_;
};

TEST(ThreadManager, RunsToIdleAndReportsResult) {
    TRecordingLink link;
    TThreadManager manager(&link);
    std::atomic<bool> woke{false};
    ASSERT_TRUE(manager.StartThread(std::make_unique<TWaitingThread>(1, &woke)));
    EXPECT_FALSE(manager.StartThread(std::make_unique<TWaitingThread>(1, &woke)));  // one at a time
    ASSERT_TRUE(manager.WaitIdle(5000));
    EXPECT_EQ(link.States(), (std::vector<int>{tsRunning, tsIdle}));
    // The result text travels with the last message, after the closing log lines.
    EXPECT_EQ(link.posted.back().text, "ошибка");
    EXPECT_EQ(link.LogLines(), (std::vector<std::string>{"работа", "Процесс обмена данными завершён.", ""}));
    EXPECT_TRUE(manager.CanStart());
}

TEST(ThreadManager, StopEndsAWaitAtOnce) {
    TRecordingLink link;
    TThreadManager manager(&link);
    std::atomic<bool> woke{false};
    // One minute of sleep against a 5 second WaitIdle: the test can pass only if Stop cuts the
    // sleep short.
    ASSERT_TRUE(manager.StartThread(std::make_unique<TWaitingThread>(60000, &woke)));
    manager.Stop();
    ASSERT_TRUE(manager.WaitIdle(5000));
    EXPECT_TRUE(woke);
    EXPECT_EQ(link.States(), (std::vector<int>{tsRunning, tsStopRequested, tsIdle}));
    const auto lines = link.LogLines();
    // Lines are suppressed once a stop is requested, except the closing one.
    EXPECT_EQ(lines[lines.size() - 2], "Процесс обмена данными прекращён пользователем.");
    // A stop while idle does nothing and returns at once.
    manager.Stop();
    EXPECT_EQ(manager.State(), tsIdle);
    // A new exchange starts with a fresh stop token.
    woke = false;
    ASSERT_TRUE(manager.StartThread(std::make_unique<TWaitingThread>(1, &woke)));
    ASSERT_TRUE(manager.WaitIdle(5000));
    EXPECT_FALSE(woke);
}

TEST(ThreadManager, DestructorStopsAndJoinsARunningThread) {
    TRecordingLink link;
    std::atomic<bool> woke{false};
    {
        TThreadManager manager(&link);
        // The link and the flag are declared outside this block because the thread still uses them
        // while the manager is being destroyed.
        ASSERT_TRUE(manager.StartThread(std::make_unique<TWaitingThread>(60000, &woke)));
    }
    // Reading the flag here makes sense only because the destructor waits for the thread; a thread
    // that slept its full minute would leave it false.
    EXPECT_TRUE(woke);
}

}  // namespace
}  // namespace kt2
