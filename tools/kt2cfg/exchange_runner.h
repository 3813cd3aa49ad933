#pragma once
// One exchange of the command line through the real exchange process: the request thread, its
// retries and password requests, the exchange log.

#include <mutex>
#include <string>
#include <vector>

#include "commands/commons.h"
#include "connection_options.h"
#include "protocol/exchange_log.h"
#include "subcommands.h"

namespace kt2cfg {

struct TExchangeOptions {
    TConnectionOptions Connection;
    std::string LogFile;  // --log FILE: the exchange log in the configurator's format
    int Attempts = 3;     // --attempts N: tries per command
    bool Verbose = false; // --verbose: log lines on the standard error as they come
};

// The connection options plus --log, --attempts and --verbose. Throws EUsageError.
TExchangeOptions ParseExchangeOptions(const Args& args, Args* rest = nullptr);
void PrintExchangeOptionsHelp();

// The main window of the command line: log lines are collected, password requests are answered from
// KT2_PASSWORD (once) or asked on the terminal without echo.
class TCliExchange : public kt2::IMainWindowLink {
public:
    explicit TCliExchange(const TExchangeOptions& options);
    ~TCliExchange() override;

    kt2::TCommons& Commons() { return FCommons; }
    // Runs one read or write of the list to its end; false with the result text on failure.
    // The log file, if asked for, is written either way.
    bool Run(bool write, const kt2::TParametersList& list, std::string& error);

    void Post(kt2::TMainWindowMessageData message) override;
    int64_t Send(kt2::TMainWindowMessageData message, const kt2::TStopToken* stop) override;

private:
    TExchangeOptions FOptions;
    kt2::TCommons FCommons;
    std::mutex FLock;
    std::vector<kt2::TLogMessageRecord> FLog;
    std::string FResult;
    bool FEnvironmentUsed = false;
};

}  // namespace kt2cfg
