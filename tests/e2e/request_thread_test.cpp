// The request thread against the real simulator: reads, writes, retries, passwords, gating, stop.

#include "protocol/request_thread_qz.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "common/exceptions.h"
#include "protocol/exchange_log.h"
#include "sim_process.h"

namespace kt2 {
namespace {

using simtest::SimProcess;
using simtest::TempPath;
using simtest::WriteFile;

// A command with a fixed code and block, without parameters behind it.
class TRawCommand : public IExchangeCommand {
public:
    // The data block starts as size zero bytes. The default minimum version is below the firmware
    // versions used here, so a command is skipped for its version only when a test raises the
    // minimum.
    TRawCommand(uint8_t cmd1, size_t size, TFirmwareVersion minVersion = MakeVersion(7, 0),
                bool systemData = false)
        : cmd1_(cmd1), size_(size), min_(minVersion), systemData_(systemData), data_(size) {}
    const char* ClassName() const override { return "TRawCommand"; }
    // Builds the frame header from the fixed group 10 and the given code. With failDescriptor it
    // throws instead, which imitates a fault in a place where no value is being gathered.
    TQZRequestDescriptor RequestDescriptor() override {
        if (failDescriptor) throw Exception("нет дескриптора");
        TQZRequestDescriptor d;
        d.Cmd = 10;
        d.Cmd1 = cmd1_;
        // The descriptor holds a 16-bit length, so size must stay below 65536.
        d.DataLength = static_cast<uint16_t>(size_);
        return d;
    }
    size_t DataSize() override { return size_; }
    const uint8_t* DataBytes() const override { return data_.data(); }
    size_t DataLength() const override { return data_.size(); }
    void TakeData(const TDevByteArray& data) override { data_ = data; }
    const uint8_t* RequestBytes() const override { return request_.data(); }
    size_t RequestLength() const override { return request_.size(); }
    TFirmwareVersion MinVersion() const override { return min_; }
    // The throw comes before the count, so gathered tells how often the values were really
    // collected. The tests use it to see whether a write was prepared, and how many times.
    void GatherParameters() override {
        if (failGather) throw Exception("нет значения");
        ++gathered;
    }
    void ParseParameters() override { ++parsed; }
    bool IsSystemDataRead() const override { return systemData_; }

    bool failGather = false;
    bool failDescriptor = false;
    int gathered = 0, parsed = 0;

private:
    uint8_t cmd1_;
    size_t size_;
    TFirmwareVersion min_;
    bool systemData_;
    TDevByteArray data_, request_;
};

// Execution list in plain memory. It does not own the commands added by a test, so those must live
// until the exchange has ended; only the temporary system-data read belongs to the list.
class TRawList : public IExecutionList {
public:
    struct Entry {
        IExchangeCommand* command;
        TExecuteDirection direction;
        TExecuteResult result = erNotExecuted;
        std::string error = {};
        bool temporary = false;
        // Index of the read that must succeed before this write, or -1 if there is none.
        long readFirst = -1;
    };
    void Add(IExchangeCommand* c, TExecuteDirection d) { entries.push_back({c, d}); }
    size_t Count() const override { return entries.size(); }
    IExchangeCommand* Command(size_t i) override { return entries[i].command; }
    TExecuteDirection Direction(size_t i) const override { return entries[i].direction; }
    void SetResult(size_t i, TExecuteResult r, const std::string& e) override {
        entries[i].result = r;
        entries[i].error = e;
    }
    TExecuteResult Result(size_t i) const override { return entries[i].result; }
    long ReadBeforeWrite(size_t i) const override { return entries[i].readFirst; }
    // Only a read counts; a system-data command queued for writing is passed over. Returns -1 if
    // none is found.
    long FindSystemDataRead() override {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].command->IsSystemDataRead() && entries[i].direction == edRead) return static_cast<long>(i);
        return -1;
    }
    // Appends the read, marks it temporary and returns its index so that the caller can move it.
    // The command object replaces the one from an earlier call, so older temporary entries must be
    // removed before this is called again.
    size_t AddTemporarySystemDataRead() override {
        systemData = std::make_unique<TRawCommand>(2, 105, MakeVersion(7, 0), true);
        entries.push_back({systemData.get(), edRead});
        entries.back().temporary = true;
        return entries.size() - 1;
    }
    void MoveToFront(size_t i) override {
        // Copied first, because erasing the entry shifts the later ones into its place.
        Entry e = entries[i];
        entries.erase(entries.begin() + static_cast<long>(i));
        entries.insert(entries.begin(), e);
    }
    void CopyWrittenParameters(size_t) override { ++copies; }
    // Entries added by the test stay. The counter lets a test verify that the clean-up ran, even
    // after a failed exchange.
    void RemoveTemporaryEntries() override {
        std::erase_if(entries, [](const Entry& e) { return e.temporary; });
        ++removals;
    }
    std::vector<Entry> entries;
    std::unique_ptr<TRawCommand> systemData;
    int copies = 0, removals = 0;
};

// Records what the main window would get; answers password requests from a script.
class TLink : public IMainWindowLink {
public:
    // Collects log lines, the final text and the number of device notifications. The lock is
    // needed because the test reads the log while an exchange is still running.
    void Post(TMainWindowMessageData m) override {
        std::lock_guard lock(mutex);
        if (m.message == WM_EXCHANGE_LOG) log.push_back(m.text);
        // The final text arrives with the change to idle; an empty text means success.
        if (m.message == WM_EXCHANGE_STATE && m.wparam == tsIdle) result = m.text;
        if (m.message == WM_DEVICE_INFO_CHANGED) ++deviceInfo;
    }
    // Stands in for the password dialog. The result is the access level that was entered, or 0 for
    // a cancelled request, which is also the answer when no handler is set.
    int64_t Send(TMainWindowMessageData m, const TStopToken* stop) override {
        {
            // The lock ends with this block. Held during the wait below, it would block each call
            // that reads the log.
            std::lock_guard lock(mutex);
            requests.push_back(static_cast<int>(m.wparam));
        }
        if (waitForStop) {
            // The dialog stays open until the exchange is stopped.
            asked = true;
            // The stop token ends this long sleep early, as a dialog closes when the exchange is
            // stopped.
            SleepFor(60000, stop);
            return 0;
        }
        return onRequest ? onRequest(static_cast<int>(m.wparam)) : 0;
    }
    // Returns a copy, so the caller can walk through the lines while new ones arrive.
    std::vector<std::string> Log() {
        std::lock_guard lock(mutex);
        return log;
    }
    bool Logged(const std::string& line) {
        for (const auto& l : Log())
            if (l == line) return true;
        return false;
    }
    std::mutex mutex;
    std::vector<std::string> log;
    std::string result;
    std::vector<int> requests;
    int deviceInfo = 0;
    std::function<int64_t(int)> onRequest;
    bool waitForStop = false;
    // Atomic because the test polls it without taking the lock.
    std::atomic<bool> asked{false};
};

// Holds what an exchange needs and what outlives it: the password store and the known firmware
// version remain between two runs of one test, which several tests depend on.
class RequestThread : public ::testing::Test {
protected:
    // Describes the simulator as a TCP meter. It reads the port and the first line, so the
    // simulator must have been started before.
    TExchangeTarget Target(const SimProcess& sim, int attempts = 3) {
        TExchangeTarget t;
        t.Description = "ОМБРА  №1  Адрес: 1";
        t.ChannelName = sim.FirstLine();
        t.DeviceTypeCode = 12;
        t.DeviceAddress = 1;
        t.MaxAttemptCount = attempts;
        t.Channel.Kind = pcaEthernetTCP;
        t.Channel.TCP.IPAddress = "127.0.0.1";
        t.Channel.TCP.Port = sim.Port();
        t.Channel.MaxAttemptCountOnConnect = 2;
        return t;
    }

    // Runs one exchange to its end.
    void Run(const SimProcess& sim, int attempts = 3, int busyUnitMs = 10) {
        // The short busy unit keeps the back-off from slowing the tests down. A failed ASSERT
        // leaves only this helper, not the test that called it.
        auto thread = std::make_unique<TRequestThreadQZ>(Target(sim, attempts), list, passwords, firmware);
        thread->SetBusyWaitUnitMs(busyUnitMs);
        ASSERT_TRUE(manager.StartThread(std::move(thread)));
        ASSERT_TRUE(manager.WaitIdle(20000));
    }

    // Declared first because the manager and the firmware record receive its address, so it is
    // destroyed last. The list, the passwords and the firmware are destroyed before the manager,
    // so a test has to wait for idle before it returns.
    TLink link;
    TThreadManager manager{&link};
    TRawList list;
    TPasswords passwords;
    TConnectionDevSoftVersionInfo firmware{&link};
};

std::string Script(const std::string& text) {
    // The counter gives each script its own file, so two scripts in one run do not overwrite each
    // other.
    static int n = 0;
    const std::string path = TempPath("script" + std::to_string(++n) + ".txt");
    WriteFile(path, text);
    return path;
}

// With the version unknown, the thread puts a system-data read in front of the list, takes the
// version from it, checks it and only then runs the requested commands.
TEST_F(RequestThread, ReadsSystemDataFirstThenTheList) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--firmware", "22.35"});
    TRawCommand regime(10, 1);
    list.Add(&regime, edRead);
    Run(sim);

    EXPECT_EQ(link.result, "");
    EXPECT_TRUE(firmware.VersionKnown());
    EXPECT_EQ(FormatVersion(firmware.Version()), "22.35");
    EXPECT_EQ(link.deviceInfo, 1);
    EXPECT_EQ(regime.parsed, 1);
    // The temporary system-data read is gone again.
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].result, erExecuted);
    const auto log = link.Log();
    // The checks below index from both ends, so a short log has to stop the test here.
    ASSERT_GE(log.size(), 8u);
    EXPECT_EQ(log[0], "Старт процесса обмена данными с прибором. ОМБРА  №1  Адрес: 1");
    EXPECT_EQ(log[1], "Канал доступа " + sim.FirstLine() + " открыт.");
    EXPECT_EQ(log[2], "Выполнение команд обмена данными с прибором.");
    EXPECT_EQ(log[3].rfind("Чтение: ", 0), 0u) << log[3];
    EXPECT_NE(log[3].find("[10, 2]"), std::string::npos) << log[3];
    EXPECT_EQ(log[4], "    Выполнено.");
    EXPECT_EQ(log[5], "Проверка мин. допустимой версии ВПО прибора");
    // Counted from the end, because the number of lines in between depends on the commands that
    // were run.
    EXPECT_EQ(log[log.size() - 4], "Конец списка команд обмена данными с прибором. ");
    EXPECT_EQ(log[log.size() - 2], "Процесс обмена данными завершён.");
    EXPECT_EQ(log.back(), "");

    // A second exchange with the version known sends no system-data read.
    list.entries[0].result = erNotExecuted;
    link.log.clear();
    Run(sim);
    for (const auto& l : link.Log()) EXPECT_EQ(l.find("Системные данные"), std::string::npos) << l;
}

TEST_F(RequestThread, WriteAsksForThePasswordAndRemembersIt) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--passwords", "1111,2222"});
    // Giving the version in advance keeps the system-data read out of the exchange, so the write
    // is the first command sent.
    firmware.SetVersion(MakeVersion(22, 35));
    TRawCommand regime(10, 1);
    list.Add(&regime, edWrite);
    // Acts as the user: stores the password for the requested level and returns that level to
    // report that it was entered.
    link.onRequest = [&](int level) {
        passwords.SetPassword(level, "1111");
        return level;
    };
    Run(sim);
    EXPECT_EQ(link.result, "");
    // One request, for level 1. The write was sent, refused for lack of access, and repeated after
    // the unlock.
    EXPECT_EQ(link.requests, (std::vector<int>{1}));
    EXPECT_TRUE(passwords.Accepted(1));
    EXPECT_EQ(regime.gathered, 2);  // before the refused frame and again after the unlock
    EXPECT_TRUE(link.Logged("Снятие пароля. Требуемый уровень доступа - 1."));
    EXPECT_TRUE(link.Logged("Пароль снят. Получен доступ 1 уровня."));
    // The password itself must not appear in the log.
    for (const auto& l : link.Log()) EXPECT_EQ(l.find("1111"), std::string::npos) << l;

    // The simulator has forgotten the unlock with the new connection; the accepted password is
    // sent again without asking.
    list.entries[0].result = erNotExecuted;
    Run(sim);
    EXPECT_EQ(link.result, "");
    EXPECT_EQ(link.requests.size(), 1u);
}

// Two wrong passwords each lead to a new request, and the third request is cancelled. Cancelling
// gives up the whole list and not only the write, which is why a harmless read follows it.
TEST_F(RequestThread, WrongPasswordAsksAgainAndCancelAbandons) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--passwords", "1111,2222"});
    firmware.SetVersion(MakeVersion(22, 35));
    TRawCommand regime(10, 1), other(8, 3);
    list.Add(&regime, edWrite);
    list.Add(&other, edRead);
    int asked = 0;
    link.onRequest = [&](int level) -> int64_t {
        if (++asked == 3) return 0;  // the user gives up
        passwords.SetPassword(level, "9999");
        return level;
    };
    Run(sim);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(link.Logged("Пароль не снят. Причина: пароль не введён."));
    EXPECT_EQ(link.result, "Выполнение команд прервано из-за ошибки. \"Отмена ввода пароля\"");
    EXPECT_EQ(list.entries[1].result, erNotExecuted);  // the list was abandoned
    // A password the meter refused must not be remembered as accepted, or later exchanges would
    // send it without asking.
    EXPECT_FALSE(passwords.Accepted(1));
}

// The first command is answered on its third attempt, which is the last one allowed; the second is
// answered on its second. Both end as successes.
TEST_F(RequestThread, RetriesSilenceAndBusy) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--script",
                    Script("cmd=10.10/r busy 2 times=2\ncmd=10.8/r silence times=1\n")});
    firmware.SetVersion(MakeVersion(22, 35));
    TRawCommand regime(10, 1), indicator(8, 3);
    list.Add(&regime, edRead);
    list.Add(&indicator, edRead);
    Run(sim, 3);
    EXPECT_EQ(link.result, "");
    EXPECT_EQ(regime.parsed, 1);
    EXPECT_EQ(indicator.parsed, 1);
    // Each retried action shows once in the log model, with its attempts.
    struct TView : IProtocolView {
        void AddRecord(const TOneProtocolRecord& r, bool) override { rows.push_back(r); }
        void ClearView() override { rows.clear(); }
        void ShowLast() override {}
        void UpdateLast(const TOneProtocolRecord& r) override { rows.back() = r; }
        void SetHasRecords(bool) override {}
        std::vector<TOneProtocolRecord> rows;
    } view;
    TProtocolManager log(&view);
    // The recorded lines are played back through the log model after the exchange, so the folding
    // of retries is tested with real output.
    for (const auto& line : link.Log()) log.AddLogRecord({lkAction, line});
    std::vector<std::string> attempts;
    for (const auto& r : view.rows)
        if (r.actionResult.rfind("Чтение: ", 0) == 0) attempts.push_back(r.attempts);
    EXPECT_EQ(attempts, (std::vector<std::string>{"3", "2"}));
}

// Five busy answers outlast three attempts. A meter that stays busy ends the whole exchange, so
// the second command is never tried and keeps erNotExecuted.
TEST_F(RequestThread, BusyToTheLastAttemptAbandonsTheList) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--script", Script("cmd=10.10/r busy 5 times=5\n")});
    firmware.SetVersion(MakeVersion(22, 35));
    TRawCommand regime(10, 1), indicator(8, 3);
    list.Add(&regime, edRead);
    list.Add(&indicator, edRead);
    Run(sim, 3);
    EXPECT_EQ(link.result, "Выполнение команд прервано из-за ошибки. \"прибор занят\"");
    EXPECT_TRUE(link.Logged("    Не выполнено. Ошибка: прибор занят."));
    EXPECT_EQ(list.entries[0].result, erFailed);
    EXPECT_EQ(list.entries[1].result, erNotExecuted);
}

// Firmware 22.27 is below the required 22.35, so the first command is passed over and the second
// still runs. A skipped command is not an error: its result stays erNotExecuted and the final text
// is empty.
TEST_F(RequestThread, CommandsAboveTheFirmwareAreSkipped) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--firmware", "22.27"});
    TRawCommand newer(10, 1, MakeVersion(22, 35)), regime(10, 1);
    list.Add(&newer, edRead);
    list.Add(&regime, edRead);
    Run(sim);
    EXPECT_EQ(link.result, "");
    EXPECT_EQ(newer.parsed, 0);
    EXPECT_EQ(regime.parsed, 1);
    EXPECT_TRUE(link.Logged("    Команда пропущена (требуется ВПО v22.35 или выше)"));
    EXPECT_EQ(list.entries[0].result, erNotExecuted);
}

// The command itself asks for version 7.0, which 9.95 satisfies, so the refusal comes from the
// general version check after the system-data read. The version is then not recorded as known.
TEST_F(RequestThread, OldFirmwareEndsTheListAfterTheSystemData) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--firmware", "09.95"});
    TRawCommand regime(10, 1);
    list.Add(&regime, edRead);
    Run(sim);
    EXPECT_FALSE(firmware.VersionKnown());
    EXPECT_EQ(regime.parsed, 0);
    EXPECT_EQ(link.result.rfind("Выполнение команд прервано из-за ошибки. \"", 0), 0u) << link.result;
}

// The meter answers the system-data read with an error status. Without a version the thread cannot
// tell which commands the meter supports, so it ends the list before the first one.
TEST_F(RequestThread, FailedSystemDataReadSendsNothingBlindly) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--script", Script("cmd=10.2/r status 10\n")});
    TRawCommand regime(10, 1);
    list.Add(&regime, edRead);
    Run(sim);
    EXPECT_FALSE(firmware.VersionKnown());
    EXPECT_EQ(regime.parsed, 0);
    EXPECT_EQ(list.entries[0].result, erNotExecuted);
    EXPECT_EQ(link.result, "Выполнение команд прервано из-за ошибки. \"Не удалось проверить версию ВПО прибора\"");
}

// Values are gathered before the frame is sent. When that fails, the meter receives no write, so
// it cannot ask for a password either. Unlike a busy meter, this marks only the command as failed,
// and the exchange ends with the general notice about errors.
TEST_F(RequestThread, GatherFailureSendsNothingAndAsksForNoPassword) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--passwords", "1111,2222"});
    firmware.SetVersion(MakeVersion(22, 35));
    TRawCommand regime(10, 1);
    regime.failGather = true;
    list.Add(&regime, edWrite);
    Run(sim);
    EXPECT_TRUE(link.requests.empty());
    EXPECT_TRUE(link.Logged("Сборка данных не выполнена.нет значения"));
    EXPECT_EQ(list.entries[0].result, erFailed);
    EXPECT_EQ(link.result, "Процесс обмена данными завершён. В процессе обмена обнаружены ошибки. Подробности на закладке \"Протокол работы\".");
}

TEST_F(RequestThread, StopEndsABusyWaitAtOnce) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--script", Script("cmd=10.10/r busy 5 times=5\n")});
    firmware.SetVersion(MakeVersion(22, 35));
    TRawCommand regime(10, 1);
    list.Add(&regime, edRead);
    auto thread = std::make_unique<TRequestThreadQZ>(Target(sim), list, passwords, firmware);
    // A unit this long makes the back-off far longer than the test may take, so only an
    // interrupted wait can pass.
    thread->SetBusyWaitUnitMs(60000);
    ASSERT_TRUE(manager.StartThread(std::move(thread)));
    // Wait until the busy answer has come, then stop.
    for (int i = 0; i < 500 && link.Log().size() < 4; ++i) SleepFor(10);
    SleepFor(100);
    const auto stopped = std::chrono::steady_clock::now();
    manager.Stop();
    ASSERT_TRUE(manager.WaitIdle(5000));
    const auto took = std::chrono::steady_clock::now() - stopped;
    EXPECT_LT(took, std::chrono::seconds(3)) << "the stop waited for the back-off";
    EXPECT_TRUE(link.Logged("Процесс обмена данными прекращён пользователем."));
    // The interrupted command counts as failed, not as never executed.
    EXPECT_EQ(list.entries[0].result, erFailed);
}

TEST_F(RequestThread, StopDuringThePasswordRequest) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--passwords", "1111,2222"});
    firmware.SetVersion(MakeVersion(22, 35));
    TRawCommand regime(10, 1);
    list.Add(&regime, edWrite);
    link.waitForStop = true;
    // Started directly, because Run would wait for idle while the password request is still open.
    ASSERT_TRUE(manager.StartThread(std::make_unique<TRequestThreadQZ>(Target(sim), list, passwords, firmware)));
    for (int i = 0; i < 500 && !link.asked; ++i) SleepFor(10);
    ASSERT_TRUE(link.asked);
    const auto stopped = std::chrono::steady_clock::now();
    manager.Stop();  // the user stops while the password dialog is open
    ASSERT_TRUE(manager.WaitIdle(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(3));
    EXPECT_TRUE(link.Logged("Процесс обмена данными прекращён пользователем."));
    // A request ended by a stop must not be reported as a password the user declined to enter.
    EXPECT_FALSE(link.Logged("Пароль не снят. Причина: пароль не введён."));
    // Gathered once only: after the stop the write is not prepared again.
    EXPECT_EQ(regime.gathered, 1);
}

// A write that depends on a read of the same command must not go out with values the meter never
// supplied. The read fails, and the write takes over its error without gathering or asking for a
// password.
TEST_F(RequestThread, WriteIsNotSentWhenItsGroupCouldNotBeRead) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--passwords", "1111,2222", "--script",
                    Script("cmd=10.10/r status 5\n")});
    firmware.SetVersion(MakeVersion(22, 35));
    TRawCommand regime(10, 1);
    list.Add(&regime, edRead);
    list.Add(&regime, edWrite);
    // Ties the write to entry 0, the read placed in front of it.
    list.entries[1].readFirst = 0;
    Run(sim);
    EXPECT_EQ(list.entries[0].result, erFailed);
    EXPECT_EQ(list.entries[1].result, erFailed);
    EXPECT_EQ(list.entries[1].error, list.entries[0].error);
    EXPECT_EQ(regime.gathered, 0);
    EXPECT_TRUE(link.requests.empty());
}

// An exception from an unexpected place becomes the final text, and the clean-up still takes
// place: the channel is released and the temporary entries are removed once.
TEST_F(RequestThread, AFaultOutsideGatheringStillReleasesTheChannel) {
    SimProcess sim({"--tcp", "127.0.0.1:0"});
    firmware.SetVersion(MakeVersion(22, 35));
    TRawCommand broken(10, 1);
    broken.failDescriptor = true;
    list.Add(&broken, edRead);
    Run(sim);
    EXPECT_EQ(link.result, "Выполнение команд прервано из-за ошибки. \"нет дескриптора\"");
    EXPECT_TRUE(link.Logged("Канал доступа " + sim.FirstLine() + " освобожден."));
    EXPECT_EQ(list.removals, 1);
}

TEST_F(RequestThread, UnreachableMeterFailsToOpenTheChannel) {
    SimProcess sim({"--tcp", "127.0.0.1:0"});
    // Taken while the simulator is still running, since its address is needed; the simulator is
    // stopped afterwards so that nothing listens there. Run would build the target itself and so
    // cannot be used here.
    TExchangeTarget target = Target(sim);
    sim.Stop();
    TRawCommand regime(10, 1);
    list.Add(&regime, edRead);
    ASSERT_TRUE(manager.StartThread(std::make_unique<TRequestThreadQZ>(target, list, passwords, firmware)));
    ASSERT_TRUE(manager.WaitIdle(20000));
    // The failure is reported with the channel name, and no command is reached.
    EXPECT_EQ(link.result, "Ошибка при инициализации канала доступа " + target.ChannelName + ".");
    EXPECT_EQ(regime.parsed, 0);
}

}  // namespace
}  // namespace kt2
