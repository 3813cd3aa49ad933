/*
 * Turns the ordinals of the connection enumerations into identifiers and display names. Meter
 * types have gaps between their ordinals, so they are searched for in a table; protocols and
 * connection modes count from 0 and index arrays directly. Identifiers and display names are held
 * in separate lists, and both must follow the order of the enumeration.
 */
#include "connections/connection_types.h"

namespace kt2 {

namespace {

struct TDeviceTypeName {
    TDeviceType type;
    std::string_view identifier;
    std::string_view shortName;
};

constexpr TDeviceTypeName kServedDevices[] = {
    {dtR9AS2020, "dtR9AS2020", "R9 (A/S v20+)"},
    {dtKT2710L12020, "dtKT2710L12020", "KT2-7.10L1 (v20+)"},
    {dtKT2710L22020, "dtKT2710L22020", "KT2-7.10L2 (v20+)"},
    {dtKT2710OMBRA, "dtKT2710OMBRA", "KT2-7.10 (ОМБРА v10+)"},
};

// Takes an int so that a number can be tested before it is cast to TDeviceType. The result points
// into a constant table and stays valid.
const TDeviceTypeName* FindDevice(int ordinal) {
    for (const auto& d : kServedDevices)
        if (d.type == ordinal) return &d;
    return nullptr;
}

// The parameter type accepts arrays of exactly five names, which keeps the bound in the test equal
// to the array size.
std::string NameOf(const std::string_view (&names)[5], int ordinal) {
    return ordinal >= 0 && ordinal < 5 ? std::string(names[ordinal]) : std::string();
}

constexpr std::string_view kProtocolNames[5] = {"Вельмар", "МЭК 101", "МЭК 104", "Modbus RTU", "Modbus TCP"};
constexpr std::string_view kConModeNames[5] = {"COM-порт", "Модем", "Радиомодем", "TCP/IP", "ОП - RS232 (USB)"};

}  // namespace

bool IsServedDeviceType(int ordinal) { return FindDevice(ordinal) != nullptr; }

std::string_view DeviceTypeIdentifier(TDeviceType type) {
    const auto* d = FindDevice(type);
    return d ? d->identifier : std::string_view();
}

std::string DeviceTypeShortName(TDeviceType type) {
    const auto* d = FindDevice(type);
    return d ? std::string(d->shortName) : std::string();
}

std::string DeviceTypeFullName(TDeviceType type) {
    const std::string shortName = DeviceTypeShortName(type);
    // An empty short name has to return before the prefix is added, or a reserved ordinal would
    // show the prefix alone. dtKT2710L12020 gives "Вельмар–KT2-7.10L1 (v20+)".
    if (type == kDeviceTypeCount - 1 || shortName.empty()) return shortName;
    return "Вельмар\u2013" + shortName;
}

const TEnumTypeInfo& DeviceProtocolTypeInfo() {
    // The position in the list is the ordinal: "dptIEC104" stands at index 2, the value of
    // dptIEC104. The object is static because EnumProperty stores its address.
    static const TEnumTypeInfo info{"TDeviceProtocolType",
                                    {"dptVelmar", "dptIEC101", "dptIEC104", "dptModbusRTU", "dptModbusTCP"}};
    return info;
}

std::string DeviceProtocolTypeName(TDeviceProtocolType type) { return NameOf(kProtocolNames, type); }

const TEnumTypeInfo& ConModeTypeInfo() {
    static const TEnumTypeInfo info{
        "TConModeType",
        {"cmtDirect232", "cmtPhoneModem232", "cmtRadioModem232", "cmtDirectTCPIP", "cmtQZOptoAttach232"}};
    return info;
}

std::string ConModeTypeName(TConModeType type) { return NameOf(kConModeNames, type); }

const TEnumTypeInfo& PhoneModemConnectTypeInfo() {
    static const TEnumTypeInfo info{"TPhoneModemConnectType", {"pmctDialing", "pmctDirect"}};
    return info;
}

std::string PhoneModemConnectTypeName(TPhoneModemConnectType type) {
    // A value that is neither enumerator gives an empty string.
    return type == pmctDialing ? "Коммутируемый (АТС)" : type == pmctDirect ? "Прямой" : "";
}

const TEnumTypeInfo& PhoneModemDialTypeInfo() {
    static const TEnumTypeInfo info{"TPhoneModemDialType", {"pmdtTone", "pmdtPulse"}};
    return info;
}

std::string PhoneModemDialTypeName(TPhoneModemDialType type) {
    return type == pmdtTone ? "Тональный" : type == pmdtPulse ? "Импульсный" : "";
}

}  // namespace kt2
