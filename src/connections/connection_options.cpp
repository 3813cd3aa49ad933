/*
 * Keeps a list of meter types, each with a bit set of allowed protocols and one of allowed
 * connection modes, and tests connections against it. CreateProgramConnectionOptions fills the
 * list, and CheckConnection finds the entry for the device's type and compares the other parts
 * with it. With an empty list, a connection that has a device is rejected.
 */
#include "connections/connection_options.h"

#include "common/exceptions.h"

namespace kt2 {

void TccnConnectionListUIOptions::AddDeviceTypeOptions(TDeviceType type, TDeviceProtocolTypes allowedProtocols,
                                                       TConModeTypes allowedConModes) {
    if (allowedProtocols == 0) throw Exception("Не задан список разрешенных типов протоколов");
    if (allowedConModes == 0) throw Exception("Не задан список разрешенных типов подключений");
    deviceTypeOptions_.push_back({type, allowedProtocols, allowedConModes});
}

const TccnDeviceTypeOptions* TccnConnectionListUIOptions::FindDeviceTypeOptions(TDeviceType type) const {
    // A type added twice is judged by its earlier entry. The result points into the vector, so a
    // later AddDeviceTypeOptions can leave it dangling.
    for (const auto& o : deviceTypeOptions_)
        if (o.DeviceType == type) return &o;
    return nullptr;
}

bool TccnConnectionListUIOptions::CheckConnection(const TccnConnection* connection, std::string& message) const {
    message.clear();
    if (!connection) {
        message = "Не задано подключение";
        return false;
    }
    const TccnCustomDevice* device = connection->CustomDevice();
    if (!device) return true;
    const TccnDeviceTypeOptions* options = FindDeviceTypeOptions(device->DeviceType());
    if (!options) {
        message = "Заданный тип измерителя не поддерживается";
        return false;
    }
    // With the program's options the protocol set is 1 (bit 0), so dptIEC101, ordinal 1, tests 1 &
    // 2 = 0 and is refused.
    if (const auto* protocol = connection->CustomDeviceProtocol();
        protocol && !InSet(options->AllowedProtocols, protocol->ProtocolType())) {
        message = "Заданный тип протокола для данного типа измерителя не поддерживается";
        return false;
    }
    if (const auto* mode = connection->CustomConMode(); mode && !InSet(options->AllowedConModes, mode->ConModeType())) {
        message = "Заданный тип подключения для данного типа измерителя не поддерживается";
        return false;
    }
    return true;
}

TccnConnectionListUIOptions CreateProgramConnectionOptions() {
    TccnConnectionListUIOptions options;
    options.MultiSelect = false;
    for (TDeviceType type : {dtKT2710OMBRA, dtKT2710L12020, dtKT2710L22020, dtR9AS2020})
        options.AddDeviceTypeOptions(type, TypeBit(dptVelmar), kAllConModeTypes);
    return options;
}

}  // namespace kt2
