#pragma once
// Which meter types, protocols and connection modes the program allows.

#include <optional>
#include <string>
#include <vector>

#include "connections/connection.h"
#include "connections/connection_types.h"

namespace kt2 {

struct TccnDeviceTypeOptions {
    TDeviceType DeviceType{};
    TDeviceProtocolTypes AllowedProtocols = 0;
    TConModeTypes AllowedConModes = 0;
};

class TccnConnectionListUIOptions {
public:
    bool MultiSelect = false;

    const std::vector<TccnDeviceTypeOptions>& DeviceTypeOptions() const { return deviceTypeOptions_; }
    // Raises "Не задан список разрешенных типов протоколов" / "... типов подключений" for an empty set.
    void AddDeviceTypeOptions(TDeviceType type, TDeviceProtocolTypes allowedProtocols, TConModeTypes allowedConModes);
    // The first entry of the type, or nullptr.
    const TccnDeviceTypeOptions* FindDeviceTypeOptions(TDeviceType type) const;

    // Checks, in this order and up to the first failure: a connection is given; its device type has an
    // entry; its protocol and its connection mode (when present) are allowed. A connection without a
    // device passes.
    bool CheckConnection(const TccnConnection* connection, std::string& message) const;

private:
    std::vector<TccnDeviceTypeOptions> deviceTypeOptions_;
};

// The options of the program: single selection; the four meters, in the order KT2-7.10 (ОМБРА),
// L1, L2, R9, each with the Velmar protocol only and every connection mode.
TccnConnectionListUIOptions CreateProgramConnectionOptions();

}  // namespace kt2
