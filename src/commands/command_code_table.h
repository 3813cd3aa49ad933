#pragma once
// The QZ command code table: every code pair (Cmd, Cmd1) the configurator knows, with its log
// name, implementing classes, access, data size and lowest firmware, and the log-name builder.
// Plain data with no model or protocol dependency, so the meter simulator can use it as well.
//
//   const TCommandCodeInfo* info = FindCommandCode(10, 60);   // NTP settings
//   uint32_t image = MaxDataSize(*info);                       // 10
//   GetCommandName(10, 15, 0, 11);  // "Настройки измеряемых параметров. След. стат. интервал [10, 15]"

#include <cstdint>
#include <span>
#include <string>

namespace kt2 {

// What the log name gets after the table text.
enum TCommandNameSuffix : uint8_t {
    nsNone,
    nsPartNumber,        // the decimal part number
    nsMaxPowerInterval,  // "Сутки" / "Месяц" by the interval kind
    nsResetInterval,     // " Сутки." / " Месяц." by the interval kind
};

enum TCommandAccess : uint8_t { caNone, caRead, caWrite, caReadWrite };

// Which direction a class of a code pair serves.
enum TCommandClassDirection : uint8_t { ccdBoth, ccdRead, ccdWrite };

enum TCommandSizeKind : uint8_t {
    skFixed,       // Sizes[0]
    skReadWrite,   // Sizes[0] read, Sizes[1] write
    skVariants,    // one of Sizes[0..SizeCount) chosen by firmware or data
    skPassword,    // the password text plus one zero byte
    skPart,        // one part of a file, Sizes[0] at most
    skAsReceived,  // whatever the meter sends
    skNone,        // no command behind the code (log name only)
};

struct TCommandClassRef {
    const char* Name;  // nullptr when unused
    TCommandClassDirection Direction;
};

struct TCommandCodeInfo {
    uint8_t Cmd;
    uint8_t Cmd1;
    const char* LogName;  // UTF-8, exactly as the log shows it
    TCommandNameSuffix Suffix;
    TCommandClassRef Classes[2];
    bool PasswordUnlock;  // served by the password unlock of the exchange, not a command class
    TCommandAccess Access;
    TCommandSizeKind SizeKind;
    uint16_t Sizes[3];
    uint8_t SizeCount;
    uint8_t MinVersionMajor;  // 0 when no command is behind the code
    uint8_t MinVersionMinor;

    // Major in the low byte, minor in the high byte.
    uint16_t MinVersion() const { return static_cast<uint16_t>(MinVersionMajor | (MinVersionMinor << 8)); }
};

// Most characters a password may have; its command carries one zero byte more.
constexpr uint32_t kPasswordMaxLength = 8;

// Every code pair in table order (modules 0 and 1 first, then module 10 by Cmd1).
std::span<const TCommandCodeInfo> CommandCodeTable();

// nullptr when the pair is not in the table. cmd1 is the plain code (bit 7 clear).
const TCommandCodeInfo* FindCommandCode(uint8_t cmd, uint8_t cmd1);

// The largest data block of the code in either direction (0 for sizes that only the data knows).
uint32_t MaxDataSize(const TCommandCodeInfo& info);
// The block size of a read and of a write; for skVariants the largest variant.
uint32_t ReadDataSize(const TCommandCodeInfo& info);
uint32_t WriteDataSize(const TCommandCodeInfo& info);

// The log name of a request, followed by " [cmd, cmd1]". cmd1 is the plain code.
std::string GetCommandName(uint8_t cmd, uint8_t cmd1, uint16_t partNumber, uint8_t intervalKind);
// The same without the trailing " [cmd, cmd1]".
std::string GetCommandLogName(uint8_t cmd, uint8_t cmd1, uint16_t partNumber, uint8_t intervalKind);

// Texts of the log-name rules (generated with the table).
extern const char* const kCommandNameUnknownCommand;
extern const char* const kCommandNameUnknownModule;
extern const char* const kCommandNameMaxPowerDay;
extern const char* const kCommandNameMaxPowerMonth;
extern const char* const kCommandNameMaxPowerOther;
extern const char* const kCommandNameResetDay;
extern const char* const kCommandNameResetMonth;
extern const char* const kCommandNameResetOther;
extern const uint8_t kCommandNameNextIntervalKind;
extern const char* const kCommandNameNextInterval;
extern const char* const kCommandNameCodePattern;

}  // namespace kt2
