/*
 * Maps class names to factories for the devices, protocols, interfaces and connection modes listed
 * here. Both public functions go through Registry, which fills the map on the first call and
 * afterwards returns the same constant one. A new concrete class has to be added to that list, or
 * CreateConnectionObject returns nullptr for its name.
 */
#include <functional>
#include <map>

#include "connections/con_modes.h"
#include "connections/device_protocols.h"
#include "connections/devices.h"
#include "connections/persistent.h"

namespace kt2 {

namespace {

using TFactory = std::function<std::unique_ptr<TccnPersistent>()>;

template <class T>
void Register(std::map<std::string, TFactory, std::less<>>& map) {
    // A temporary T supplies the key, so T must be concrete and default-constructible. emplace
    // keeps the earlier entry if two classes report the same name.
    map.emplace(T().ClassName(), [] { return std::make_unique<T>(); });
}

// Built on first use, so that no start-up order can leave it empty.
const std::map<std::string, TFactory, std::less<>>& Registry() {
    static const auto registry = [] {
        // The transparent comparator std::less<> lets find and count take a string_view without
        // building a std::string.
        std::map<std::string, TFactory, std::less<>> map;
        Register<TccnR9AS2020Dev>(map);
        Register<TccnKT2710L12020Dev>(map);
        Register<TccnKT2710L22020Dev>(map);
        Register<TccnKT2710OMBRADev>(map);
        Register<TccnVelmarProtocol>(map);
        Register<TccnIEC101Protocol>(map);
        Register<TccnIEC104Protocol>(map);
        Register<TccnModbusRTUProtocol>(map);
        Register<TccnModbusTCPProtocol>(map);
        Register<TccnComPortInterface>(map);
        Register<TccnTCPIPInterface>(map);
        Register<TccnPhoneModem>(map);
        Register<TccnRadioModem>(map);
        Register<TccnQZOptoAttach>(map);
        Register<TccnDirect232ConMode>(map);
        Register<TccnPhoneModem232ConMode>(map);
        Register<TccnRadioModem232ConMode>(map);
        Register<TccnDirectTCPIPConMode>(map);
        Register<TccnQZOptoAttach232ConMode>(map);
        return map;
    }();
    return registry;
}

}  // namespace

std::unique_ptr<TccnPersistent> CreateConnectionObject(std::string_view className) {
    const auto& registry = Registry();
    const auto it = registry.find(className);
    // Each call runs the factory, so callers get separate objects with default values.
    return it == registry.end() ? nullptr : it->second();
}

bool IsConnectionClassRegistered(std::string_view className) { return Registry().count(className) != 0; }

}  // namespace kt2
