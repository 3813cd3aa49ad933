/*
 * Runs the configurator's exchange from the command line by standing in for its main window.
 * TCliExchange registers itself with the commons; Run starts an exchange and waits for the thread
 * manager to become idle, while Post collects log lines and the final result and Send answers
 * password requests. FLock guards the state these methods share: the log, the result text and the
 * flag for the environment password. An empty result text means success. The option parser builds
 * on ParseConnectionOptions and handles what that leaves over.
 */
#include "exchange_runner.h"

#include <cstdio>
#include <cstdlib>

#include "common/encoding.h"
#include "common/format.h"
#include "connections/connection_types.h"
#include "platform/console.h"

namespace kt2cfg {

namespace {

// The view of a log that is only saved.
class TSilentView : public kt2::IProtocolView {
    // The methods are empty because TProtocolManager is used here just to collect records and save
    // them; nothing is displayed.
    void AddRecord(const kt2::TOneProtocolRecord&, bool) override {}
    void ClearView() override {}
    void ShowLast() override {}
    void UpdateLast(const kt2::TOneProtocolRecord&) override {}
    void SetHasRecords(bool) override {}
};

std::string MeterName(uint8_t typeCode) {
    switch (typeCode) {
        case kt2::kMeterTypeOmbra: return kt2::DeviceTypeShortName(kt2::dtKT2710OMBRA);
        case kt2::kMeterTypeL1: return kt2::DeviceTypeShortName(kt2::dtKT2710L12020);
        case kt2::kMeterTypeL2: return kt2::DeviceTypeShortName(kt2::dtKT2710L22020);
        case kt2::kMeterTypeAS: return kt2::DeviceTypeShortName(kt2::dtR9AS2020);
        default: return "?";
    }
}

}  // namespace

// Works in two passes: ParseConnectionOptions takes its own options and leaves the others, which
// are then matched here. What is still unknown goes to rest if the caller gave one, as kt2cfg time
// does for its flag, and otherwise is an error.
TExchangeOptions ParseExchangeOptions(const Args& args, Args* rest) {
    TExchangeOptions o;
    Args others;
    o.Connection = ParseConnectionOptions(args, &others);
    for (size_t i = 0; i < others.size(); ++i) {
        std::string name = others[i];
        std::string value;
        bool inlineValue = false;
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        // Fetches the value of the current option, either from the "=value" part or from the next
        // argument. In the second case it advances i, so it must be called once per option.
        auto take = [&]() -> std::string {
            if (inlineValue) return value;
            if (i + 1 >= others.size()) throw EUsageError("не задано значение параметра " + name);
            return others[++i];
        };
        if (name == "--log") {
            o.LogFile = take();
            if (o.LogFile.empty()) throw EUsageError("--log: не задано имя файла");
        } else if (name == "--attempts") {
            const std::string v = take();
            int64_t n = 0;
            // The number is checked as 64 bits wide before the cast to int, so an oversized input
            // is refused and not cut down.
            if (!kt2::TryStrToInt(v, n) || n < 1 || n > 65535)
                throw EUsageError("--attempts: ожидается число от 1 до 65535, получено \"" + v + "\"");
            o.Attempts = static_cast<int>(n);
        } else if (name == "--verbose") {
            o.Verbose = true;
        } else if (rest != nullptr) {
            rest->push_back(others[i]);
        } else {
            throw EUsageError("неизвестный параметр " + name);
        }
    }
    return o;
}

void PrintExchangeOptionsHelp() {
    PrintConnectionOptionsHelp();
    std::printf(
        "  --attempts N         попыток на команду (1..65535, по умолчанию 3)\n"
        "  --log FILE           сохранить протокол обмена в FILE (Windows-1251, CR LF)\n"
        "  --verbose            печатать строки протокола обмена по мере выполнения\n\n"
        "Пароль: когда прибор требует пароль, он берется из переменной окружения KT2_PASSWORD\n"
        "(один раз), иначе запрашивается на терминале без отображения. В командной строке\n"
        "пароль не задается.\n");
}

// From here on the commons can call Post and Send on this object, so it must stay at the same
// address until the destructor detaches it.
TCliExchange::TCliExchange(const TExchangeOptions& options) : FOptions(options) { FCommons.SetMainWindow(this); }

// The order matters: request the stop, wait up to 60 seconds for the threads to become idle, and
// only then detach the window. Detaching first would take away the receiver while an exchange may
// still be reporting to it.
TCliExchange::~TCliExchange() {
    FCommons.ThreadManager().Stop();
    FCommons.ThreadManager().WaitIdle(60000);
    FCommons.SetMainWindow(nullptr);
}

// Keeps two kinds of message and drops the rest: log lines are appended, and the idle state brings
// the final text, which replaces the previous result. Other state changes are ignored, so FResult
// changes only when an exchange ends.
void TCliExchange::Post(kt2::TMainWindowMessageData message) {
    std::lock_guard lock(FLock);
    if (message.message == kt2::WM_EXCHANGE_LOG) {
        FLog.push_back({static_cast<uint8_t>(message.wparam), message.text});
        if (FOptions.Verbose) std::fprintf(stderr, "%s\n", message.text.c_str());
    } else if (message.message == kt2::WM_EXCHANGE_STATE && message.wparam == kt2::tsIdle) {
        FResult = message.text;
    }
}

// Answers a password request with the level on success and 0 when no password was obtained; other
// messages also get 0. The password itself travels through the settings, not through the return
// value.
int64_t TCliExchange::Send(kt2::TMainWindowMessageData message, const kt2::TStopToken*) {
    if (message.message != kt2::WM_PASSWORD_REQUEST) return 0;
    const int level = static_cast<int>(message.wparam);
    std::string password;
    bool entered = false;
    {
        // The lock covers only the environment lookup. It is released before the terminal prompt,
        // so a user who is slow to type does not block Post.
        std::lock_guard lock(FLock);
        if (!FEnvironmentUsed) {
            // Set before the variable is even read, so the environment is tried once per object.
            // If that password is refused, the next request goes to the terminal instead of
            // repeating the same value.
            FEnvironmentUsed = true;
            if (const char* env = std::getenv("KT2_PASSWORD"); env != nullptr && *env != '\0') {
                password = env;
                entered = true;
            }
        }
    }
    if (!entered)
        entered = kt2::ReadHiddenLine("Пароль " + std::to_string(level) + " уровня: ", password);
    if (!entered || password.empty()) return 0;
    std::string bytes;
    try {
        bytes = kt2::Utf8ToWin1251(password);
    } catch (const std::exception&) {
        std::fprintf(stderr, "kt2cfg: пароль содержит недопустимые символы\n");
        return 0;
    }
    // Stored before returning, so the password is in place when the sender receives the level.
    FCommons.Settings().Passwords().SetPassword(level, bytes);
    return level;
}

// Blocks until the exchange is over. Returns true when the result text is empty; otherwise error
// holds that text. It can be called repeatedly on one object, as kt2cfg time does.
bool TCliExchange::Run(bool write, const kt2::TParametersList& list, std::string& error) {
    kt2::TExchangeTarget target;
    target.DeviceTypeCode = FOptions.Connection.DeviceTypeCode;
    target.DeviceAddress = FOptions.Connection.DeviceAddress;
    target.MaxAttemptCount = FOptions.Attempts;
    // Copies just the TPCASettings part of the channel; the fields that the target's channel type
    // adds are set separately below.
    static_cast<kt2::TPCASettings&>(target.Channel) = FOptions.Connection.Settings;
    target.Channel.MaxAttemptCountOnConnect = 1;
    target.Channel.Fixed = 1;
    target.Description = MeterName(target.DeviceTypeCode) + "  Адрес: " + std::to_string(target.DeviceAddress);
    target.ChannelName = kt2::ChannelDisplayName(target.Channel);

    const TConnectionOptions connection = FOptions.Connection;
    // The factory ignores the settings it is given and uses the captured options, because those
    // also hold LinesPath. The capture is by value, so the factory does not depend on the locals
    // of this call.
    auto factory = [connection](const kt2::TPCASettings&) {
        return std::make_unique<kt2::TR9>(CreateConnectionChannel(connection));
    };
    // When the start is refused nothing has run, so the method leaves before the log is saved.
    if (!FCommons.StartExchange(target, write, &list, error, factory)) return false;
    FCommons.ThreadManager().WaitIdle(24 * 60 * 60 * 1000);

    // The log is saved whether or not the exchange succeeded, and a failed save only prints a
    // warning without changing the result. FLog is not cleared between runs, so after a write and
    // a read the second save holds the records of both.
    if (!FOptions.LogFile.empty()) {
        TSilentView view;
        kt2::TProtocolManager log(&view);
        {
            std::lock_guard lock(FLock);
            for (const auto& record : FLog) log.AddLogRecord(record);
        }
        try {
            log.SaveToFile(FOptions.LogFile);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kt2cfg: протокол обмена не сохранен в \"%s\": %s\n", FOptions.LogFile.c_str(), e.what());
        }
    }
    std::lock_guard lock(FLock);
    error = FResult;
    // With --verbose these lines were already printed by Post as they arrived, so they are
    // repeated only when it is off.
    if (!FResult.empty() && !FOptions.Verbose) {
        // Without the log tab, the lines that say what failed.
        for (const auto& record : FLog)
            if (record.kind == kt2::lkCommandError || record.kind == kt2::lkChannelError)
                std::fprintf(stderr, "%s\n", record.text.c_str());
    }
    return FResult.empty();
}

}  // namespace kt2cfg
