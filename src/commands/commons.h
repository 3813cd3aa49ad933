#pragma once
// The program-wide exchange state: the parameter catalogue with its drivers, the chosen connection
// with its passwords, the firmware information of the chosen meter and the request-thread manager.
// Accessors take the lock, so both threads may use them.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "commands/firmware_gates.h"
#include "connections/connection.h"
#include "model/parameters.h"
#include "protocol/firmware_info.h"
#include "protocol/passwords.h"
#include "protocol/request_thread_qz.h"
#include "protocol/thread_manager.h"

namespace kt2 {

class TDriverCommandsQZ;
class TQZExecutionList;

// The chosen connection, its passwords and the statistic interval of the frames.
class TConnectionSettings {
public:
    TPasswords& Passwords() { return FPasswords; }
    // nullptr while none is chosen.
    const TccnConnection* Connection() const { return FConnection ? &*FConnection : nullptr; }
    void SetConnection(const TccnConnection* connection);
    // 1: the next statistic interval; anything else: the current one.
    uint8_t StatisticInterval = 0;

private:
    TPasswords FPasswords;
    std::optional<TccnConnection> FConnection;
};

// The meter and the line of an exchange with a connection. Raises with the system's texts when the
// connection cannot be served ("Измеритель не указан", an unsupported meter or protocol, a TCP port
// that is not set).
TExchangeTarget MakeExchangeTarget(const TccnConnection& connection);
// The channel as the log lines name it: "127.0.0.1:5000", "/dev/ttyUSB0".
std::string ChannelDisplayName(const TPCASettings& settings);
// The meter type code of the frames for a device class; 0 when it is not served.
uint8_t DeviceTypeCodeOf(const TccnCustomDevice& device);

class TCommons {
public:
    // Builds the catalogue and its drivers: both storages, the commands driver, the GUI driver and the
    // names driver.
    TCommons();
    ~TCommons();
    TCommons(const TCommons&) = delete;
    TCommons& operator=(const TCommons&) = delete;

    const char* ClassName() const { return "TCommons"; }

    // The window that gets the messages (not owned; nullptr: none).
    void SetMainWindow(IMainWindowLink* link);

    TParameters& Parameters() { return FParameters; }
    TDriverCommandsQZ& CommandsDriver();
    TThreadManager& ThreadManager() { return FThreadManager; }
    TConnectionDevSoftVersionInfo& Firmware() { return FFirmware; }
    TConnectionSettings& Settings() { return FSettings; }
    // The firmware gates of the chosen meter.
    TFirmwareGates Gates() const { return TFirmwareGates(FFirmware, FSettings.Connection()); }

    // The user chose a connection (or none). Another meter forgets the firmware version and every
    // password entered for the previous one. Refused (false) while an exchange runs: the running
    // thread still works with the previous meter's passwords and firmware information.
    bool SetConnection(const TccnConnection* connection);

    // Starts an exchange with the chosen connection: with a list, a read or (write true) a write of
    // its parameters; without, the execution list as it stands. False with the reason in error when
    // nothing was started. maxAttemptCount > 0 replaces the connection's for this exchange.
    bool StartExchange(bool write, const TParametersList* list, std::string& error, int maxAttemptCount = 0);
    // The same with a meter and line given directly (the command-line front end).
    // factory replaces how the device and its channel are made (a channel with a line control of the
    // caller's, a test channel).
    bool StartExchange(const TExchangeTarget& target, bool write, const TParametersList* list, std::string& error,
                       TRequestThreadQZ::TDeviceFactory factory = {});

    // On the user-interface thread once the exchange has ended: what executed read entries brought is
    // copied into the edit storage and returned (for display and verification); the list is cleared.
    TParametersList EndOfExchange();

    // The busy back-off unit of later exchanges (2000 ms; shorter in tests).
    void SetBusyWaitUnitMs(int ms) { FBusyWaitUnitMs = ms; }

private:
    std::mutex FLock;
    IMainWindowLink* FLink = nullptr;
    TParameters FParameters;
    TConnectionSettings FSettings;
    TConnectionDevSoftVersionInfo FFirmware;
    std::unique_ptr<TQZExecutionList> FList;
    int FBusyWaitUnitMs = 2000;
    TThreadManager FThreadManager{nullptr};  // last: joined before the rest goes
};

}  // namespace kt2
