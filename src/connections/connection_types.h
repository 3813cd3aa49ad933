#pragma once
// Types of meters, protocols and connection modes, with their identifiers and display names.

#include <cstdint>
#include <string>
#include <string_view>

#include "connections/persistent.h"

namespace kt2 {

// Meter types of the connection library (ordinals 0..20). The program serves these four;
// the other ordinals are reserved meter models that it never offers nor accepts.
enum TDeviceType : uint8_t {
    dtR9AS2020 = 12,
    dtKT2710L12020 = 14,
    dtKT2710L22020 = 15,
    dtKT2710OMBRA = 19,
};
inline constexpr int kDeviceTypeCount = 21;
bool IsServedDeviceType(int ordinal);
// "dtKT2710OMBRA"; "" for a reserved ordinal.
std::string_view DeviceTypeIdentifier(TDeviceType type);
// "KT2-7.10 (ОМБРА v10+)"; "" for a reserved ordinal.
std::string DeviceTypeShortName(TDeviceType type);
// "Вельмар–" and the short name (the last ordinal of the library keeps its short name).
std::string DeviceTypeFullName(TDeviceType type);

enum TDeviceProtocolType : uint8_t { dptVelmar, dptIEC101, dptIEC104, dptModbusRTU, dptModbusTCP };
inline constexpr int kDeviceProtocolTypeCount = 5;
const TEnumTypeInfo& DeviceProtocolTypeInfo();
std::string DeviceProtocolTypeName(TDeviceProtocolType type);  // "Вельмар", "МЭК 101", ...

enum TConModeType : uint8_t { cmtDirect232, cmtPhoneModem232, cmtRadioModem232, cmtDirectTCPIP, cmtQZOptoAttach232 };
inline constexpr int kConModeTypeCount = 5;
const TEnumTypeInfo& ConModeTypeInfo();
std::string ConModeTypeName(TConModeType type);  // "COM-порт", "Модем", ...

enum TPhoneModemConnectType : uint8_t { pmctDialing, pmctDirect };
const TEnumTypeInfo& PhoneModemConnectTypeInfo();
std::string PhoneModemConnectTypeName(TPhoneModemConnectType type);

enum TPhoneModemDialType : uint8_t { pmdtTone, pmdtPulse };
const TEnumTypeInfo& PhoneModemDialTypeInfo();
std::string PhoneModemDialTypeName(TPhoneModemDialType type);

// One-byte sets: bit n stands for ordinal n.
using TDeviceProtocolTypes = uint8_t;
using TConModeTypes = uint8_t;
constexpr uint8_t TypeBit(int ordinal) { return static_cast<uint8_t>(1u << ordinal); }
constexpr bool InSet(uint8_t set, int ordinal) { return ordinal >= 0 && ordinal < 8 && (set & TypeBit(ordinal)) != 0; }
inline constexpr TDeviceProtocolTypes kAllDeviceProtocolTypes = 0x1F;
inline constexpr TConModeTypes kAllConModeTypes = 0x1F;

}  // namespace kt2
