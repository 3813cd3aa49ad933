#pragma once
// The request thread of the QZ protocol: opens the channel, makes sure the firmware is known, runs
// the execution list with retries and password unlocking, skips commands the firmware does not know.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/pca_settings.h"
#include "protocol/exchange_commands.h"
#include "protocol/firmware_info.h"
#include "protocol/passwords.h"
#include "protocol/r9.h"
#include "protocol/thread_manager.h"

namespace kt2 {

// Statuses the thread sets itself when a command fails before or after its frame.
constexpr int kStatusGatherFailed = -21;
constexpr int kStatusParseFailed = -22;
constexpr int kStatusFirmwareUnchecked = -23;
constexpr int kStatusReadBeforeWriteFailed = -24;

// The meter and the line of one exchange, taken from the chosen connection.
struct TExchangeTarget {
    std::string Description;  // device name, factory number and address for the start line
    std::string ChannelName;  // shown in the channel lines ("/dev/ttyUSB0", "127.0.0.1:5000")
    uint8_t DeviceTypeCode = 0;
    uint16_t DeviceAddress = 1;
    int MaxAttemptCount = 3;  // attempts per command
    TPCASettingsEx Channel;
};

class TRequestThreadQZ : public TRequestThread {
public:
    using TDeviceFactory = std::function<std::unique_ptr<TR9>(const TPCASettings&)>;

    // list, passwords and firmware must outlive the thread.
    TRequestThreadQZ(TExchangeTarget target, IExecutionList& list, TPasswords& passwords,
                     TConnectionDevSoftVersionInfo& firmware);
    ~TRequestThreadQZ() override;

    const char* ClassName() const override { return "TRequestThreadQZ"; }

    // The busy back-off waits attempt x unit ms (2000 by default).
    void SetBusyWaitUnitMs(int ms) { FBusyWaitUnitMs = ms; }
    // Replaces how the device (and its channel) is made; for tests.
    void SetDeviceFactory(TDeviceFactory factory) { FDeviceFactory = std::move(factory); }

    // The text of a status, including the thread's own codes.
    std::string StatusText(int status) const;

protected:
    void Execute() override;

private:
    bool OpenChannel();
    void RunCommands();
    void CloseChannel();
    void ExecuteEntry(size_t index);
    bool ExecuteOnce(size_t index);
    bool ExecuteLogged(size_t index, bool write);
    bool Unlock(int levelArgument);
    std::string CommandLine(size_t index);
    void Abandon(const std::string& reason);
    // "    Не выполнено. Ошибка: ..." with the text of the current status.
    void LogNotDone();

    TExchangeTarget FTarget;
    IExecutionList& FList;
    TPasswords& FPasswords;
    TConnectionDevSoftVersionInfo& FFirmware;
    TDeviceFactory FDeviceFactory;
    std::unique_ptr<TR9> FDevice;
    int FStatus = 0;
    std::vector<int> FEntryStatus;  // the outcome of every executed entry
    int FBusyWaitUnitMs = 2000;
};

}  // namespace kt2
