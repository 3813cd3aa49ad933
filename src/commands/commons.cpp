/*
 * Turns the chosen connection into a running exchange and brings the results back into the model.
 * StartExchange resolves the connection to a target, lets the commands driver prepare its
 * execution list, wraps that list in a TQZExecutionList and hands it to a new request thread.
 * After the thread has ended, EndOfExchange copies what was read from the exchange storage to the
 * edit storage and clears the list. The target is resolved under FLock, whereas the check for a
 * running exchange is left to the thread manager.
 */
#include "commons.h"

#include "commands/driver_commands_qz.h"
#include "commands/exchange_execution_list.h"
#include "common/exceptions.h"
#include "common/format.h"
#include "connections/channel_settings.h"
#include "connections/connection_types.h"
#include "model/gui_driver.h"
#include "model/names_driver.h"

namespace kt2 {

// Keeps a copy, so the caller's object need not live on; nullptr drops the stored connection.
void TConnectionSettings::SetConnection(const TccnConnection* connection) {
    if (connection == nullptr)
        FConnection.reset();
    else
        FConnection = *connection;
}

// The switch has no default, so a type outside the four cases reaches the final return.
// MakeExchangeTarget treats that 0 as an unsupported meter and raises.
uint8_t DeviceTypeCodeOf(const TccnCustomDevice& device) {
    switch (device.DeviceType()) {
        case dtKT2710OMBRA: return kMeterTypeOmbra;
        case dtKT2710L12020: return kMeterTypeL1;
        case dtKT2710L22020: return kMeterTypeL2;
        case dtR9AS2020: return kMeterTypeAS;
    }
    return 0;
}

// The checks run in the order protocol, device, meter type, connection mode, and the first failure
// decides the message. A missing protocol fails the cast just like one of another class; the
// fallback name in the message covers that case.
TExchangeTarget MakeExchangeTarget(const TccnConnection& connection) {
    const auto* protocol = dynamic_cast<const TccnVelmarProtocol*>(connection.CustomDeviceProtocol());
    if (protocol == nullptr)
        throw Exception(Format("Поток %s не предназначен для работы по протоколу %s",
                               {"TRequestThreadQZ", connection.CustomDeviceProtocol()
                                                        ? connection.CustomDeviceProtocol()->ClassName()
                                                        : "TccnCustomDeviceProtocol"}));
    const TccnCustomDevice* device = connection.CustomDevice();
    if (device == nullptr) throw Exception("Измеритель не указан");
    TExchangeTarget target;
    target.DeviceTypeCode = DeviceTypeCodeOf(*device);
    if (target.DeviceTypeCode == 0)
        throw Exception(Format("Тип измерителя \"%s\" не поддерживается", {DeviceTypeShortName(device->DeviceType())}));
    target.DeviceAddress = protocol->DeviceAddress();
    target.MaxAttemptCount = protocol->MaxAttemptCount();
    target.Description = DeviceTypeShortName(device->DeviceType()) + "  №" + std::to_string(device->FactoryNum()) +
                         "  Адрес: " + std::to_string(protocol->DeviceAddress());
    if (connection.CustomConMode() == nullptr) throw Exception("Не задан режим подключения");
    target.Channel = MakeChannelSettings(*connection.CustomConMode(), 0);
    target.ChannelName = ChannelDisplayName(target.Channel);
    return target;
}

std::string ChannelDisplayName(const TPCASettings& settings) {
    switch (settings.Kind) {
        case pcaEthernetTCP: return settings.TCP.IPAddress + ":" + std::to_string(settings.TCP.Port);
        case pcaComPort: return settings.ComPort.PortName;
        default: return {};
    }
}

TCommons::TCommons() {
    TDrivers& drivers = FParameters.Drivers();
    drivers.InitStorageDrivers<TDriverStorage>();
    drivers.InitCommandsDriver<TDriverCommandsQZ>();
    drivers.InitGUIDriver<TDriverGUI>();
    drivers.InitNamesDriver<TDriverNames>();
}

TCommons::~TCommons() {
    // The thread is stopped and joined before the list and the drivers it uses go.
    FThreadManager.Stop();
    FThreadManager.WaitIdle(60000);
}

void TCommons::SetMainWindow(IMainWindowLink* link) {
    std::lock_guard lock(FLock);
    FLink = link;
    FThreadManager.SetMainWindowLink(link);
    FFirmware.SetMainWindowLink(link);
}

// The static cast relies on the constructor having installed a TDriverCommandsQZ; installing
// another commands driver would make it invalid.
TDriverCommandsQZ& TCommons::CommandsDriver() {
    return static_cast<TDriverCommandsQZ&>(*FParameters.Drivers().Commands());
}

// Choosing the same connection again keeps the firmware version and the passwords, so the user
// need not enter them anew. The check for a running exchange comes first, and a refusal changes
// nothing.
bool TCommons::SetConnection(const TccnConnection* connection) {
    if (!FThreadManager.CanStart()) return false;
    std::lock_guard lock(FLock);
    const bool same = IsSameConnection(FSettings.Connection(), connection, false);
    if (!same) {
        FFirmware.Reset();
        // Passwords entered for one meter are never sent to another.
        FSettings.Passwords().Clear();
    }
    // Stored even when the comparison finds the same connection, so the settings hold the object
    // passed last.
    FSettings.SetConnection(connection);
    return true;
}

// The lock covers only the resolving of the connection. The target is a separate object, so the
// exchange is started after the lock is released. Exceptions from MakeExchangeTarget become the
// error text instead of reaching the caller.
bool TCommons::StartExchange(bool write, const TParametersList* list, std::string& error, int maxAttemptCount) {
    TExchangeTarget target;
    try {
        std::lock_guard lock(FLock);
        const TccnConnection* connection = FSettings.Connection();
        if (connection == nullptr) {
            error = "Не выбрано подключение";
            return false;
        }
        target = MakeExchangeTarget(*connection);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // Zero or a negative count keeps the number of attempts taken from the connection's protocol.
    if (maxAttemptCount > 0) target.MaxAttemptCount = maxAttemptCount;
    return StartExchange(target, write, list, error);
}

// The order matters: the commands are prepared and the context is set before the TQZExecutionList
// is built from them, and the thread comes last because it works on that list. With a null list
// the preparation is skipped and the commands driver's present list is run.
bool TCommons::StartExchange(const TExchangeTarget& target, bool write, const TParametersList* list,
                             std::string& error, TRequestThreadQZ::TDeviceFactory factory) {
    if (!FThreadManager.CanStart()) {
        error = "Обмен данными уже выполняется";
        return false;
    }
    TDriverCommandsQZ& commands = CommandsDriver();
    if (list != nullptr) {
        if (write) {
            // Verified first where a verifier is installed; the drivers manager reports the failure.
            if (FParameters.Drivers().Verifier() != nullptr) {
                if (!FParameters.DriversManager().PrepareWriting(*list)) {
                    error = "Данные не прошли верификацию";
                    return false;
                }
            } else {
                commands.PrepareWriting(*list);
            }
        } else {
            commands.PrepareReading(*list);
        }
    }
    // The context belongs to the commands driver and outlasts an exchange, so interval and
    // firmware version are set on every start. An unknown version is passed as nullopt, which
    // keeps the version of a previously chosen meter from staying in force.
    commands.Context().SetNextStatisticInterval(FSettings.StatisticInterval == 1);
    if (FFirmware.VersionKnown())
        commands.Context().SetFirmwareVersion(FFirmware.Version());
    else
        commands.Context().SetFirmwareVersion(std::nullopt);
    // The values to write are taken from the edit storage here, on this thread.
    FList = std::make_unique<TQZExecutionList>(commands, *FParameters.Drivers().EditStorage());
    // FList keeps ownership while the thread uses the list, so it must not be reset before the
    // thread has ended; EndOfExchange releases it.
    auto thread = std::make_unique<TRequestThreadQZ>(target, *FList, FSettings.Passwords(), FFirmware);
    thread->SetBusyWaitUnitMs(FBusyWaitUnitMs);
    if (factory) thread->SetDeviceFactory(std::move(factory));
    if (!FThreadManager.StartThread(std::move(thread))) {
        error = "Не удалось запустить поток обмена данными";
        return false;
    }
    return true;
}

// Must not run while the thread is active, since it destroys the list the thread works on.
TParametersList TCommons::EndOfExchange() {
    TParametersList read;
    TDriverCommandsQZ& commands = CommandsDriver();
    // The read parameters have to be collected before the commands list is cleared, because they
    // are derived from its executed entries.
    commands.ReturnExecutedReadParams(read);
    // After an exchange that read nothing, such as a pure write, the edit storage is left
    // untouched and the returned list is empty.
    if (!read.Empty())
        FParameters.Drivers().EditStorage()->GetValuesFromStorage(read, *FParameters.Drivers().ExchangeStorage());
    commands.GetExecuteCommandsList().Clear();
    FList.reset();
    return read;
}

}  // namespace kt2
