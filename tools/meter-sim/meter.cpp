/*
 * Plays the command handling of the meter. Handle takes one request through a chain of checks,
 * from address and type to firmware, direction, interval kind and access level, and the first that
 * fails decides the reply. What passes goes to Read or Write, which work on blocks that Block
 * creates and sizes on demand in the shared memory image. Stored writes end in Changed, which runs
 * the owner's callback. The access level and the file parts live in this object only, not in the
 * image.
 */
#include "meter.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

#include "commands/command_code_table.h"

namespace kt2::sim {

namespace {

// The major number sits in the low byte, so 14.78 is 14 + 78 * 256 = 19982. Raw values therefore
// do not sort by age; use CompareVersions.
constexpr uint16_t Version(int major, int minor) { return static_cast<uint16_t>(major | minor << 8); }

bool IsPasswordChar(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The characters of a password frame: up to 8 characters, then exactly one zero byte.
bool PasswordText(const uint8_t* data, size_t size, std::string& text) {
    // The text "abc" takes 4 bytes. A single zero byte is a valid empty text here; SetPassword
    // refuses it on its own. A zero inside the text fails the check below.
    if (size < 1 || size > kPasswordMaxLength + 1 || data[size - 1] != 0) return false;
    text.assign(reinterpret_cast<const char*>(data), size - 1);
    return std::find(text.begin(), text.end(), '\0') == text.end();
}

// These two commands take the day and month interval kinds where the others take current and next.
// The second clears the maxima kept by the first.
bool IsMaxPowerCommand(uint8_t cmd, uint8_t cmd1) {
    return (cmd == 1 && cmd1 == 7) || (cmd == 10 && cmd1 == 22);
}

// Fills six bytes, which the caller must provide. The year is one byte counted from 2000, so 2025
// becomes 25.
void PutDateTime(uint8_t* p, const TDeviceDateTime& t) {
    p[0] = static_cast<uint8_t>(t.Day);
    p[1] = static_cast<uint8_t>(t.Month);
    p[2] = static_cast<uint8_t>(t.Year - 2000);
    p[3] = static_cast<uint8_t>(t.Hour);
    p[4] = static_cast<uint8_t>(t.Minute);
    p[5] = static_cast<uint8_t>(t.Second);
}

TDeviceDateTime FromWallSeconds(int64_t s) {
    using namespace std::chrono;
    // floor rounds down for negative counts too: -1 falls on the day before the epoch and leaves
    // 86399 seconds, or 23:59:59. No time zone is applied, as the count is already local.
    const auto days = floor<std::chrono::days>(sys_seconds{seconds{s}});
    const year_month_day ymd{days};
    const int64_t tod = s - duration_cast<seconds>(days.time_since_epoch()).count();
    return {static_cast<int>(unsigned(ymd.day())), static_cast<int>(unsigned(ymd.month())),
            static_cast<int>(ymd.year()), static_cast<int>(tod / 3600), static_cast<int>(tod / 60 % 60),
            static_cast<int>(tod % 60)};
}

// The last Sunday of a month at the given hour: the automatic seasonal transitions.
TDeviceDateTime LastSunday(int year, unsigned month, int hour) {
    using namespace std::chrono;
    // Converting to sys_days turns "last Sunday" into a real date, such as 30 March for 2025.
    const year_month_day ymd{sys_days{std::chrono::year{year} / std::chrono::month{month} / Sunday[last]}};
    return {static_cast<int>(unsigned(ymd.day())), static_cast<int>(month), year, hour, 0, 0};
}

}  // namespace

int TAccessRules::Required(uint8_t cmd, uint8_t cmd1, bool write) const {
    // A rule for one command and direction wins over the general read and write levels.
    auto it = Overrides.find({static_cast<uint16_t>(cmd << 8 | cmd1), write ? 'w' : 'r'});
    if (it != Overrides.end()) return it->second;
    return write ? Write : Read;
}

bool TAccessRules::Parse(const std::string& text, std::string& error) {
    // Rules are changed in a copy and taken over at the end, so an error in a later item leaves
    // the current ones untouched. Items add to the existing rules, and a later item replaces an
    // earlier one for the same command.
    TAccessRules rules = *this;
    size_t start = 0;
    while (start <= text.size()) {
        // Without a further comma, find returns npos and min turns it into the end of the text. An
        // empty item, as after a trailing comma, fails the level test below.
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        start = comma + 1;
        const auto eq = item.find('=');
        const std::string what = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        if (value.size() != 1 || value[0] < '0' || value[0] > '3') {
            error = "access rule \"" + item + "\": the level must be 0..3";
            return false;
        }
        const int level = value[0] - '0';
        if (what == "read") {
            rules.Read = level;
        } else if (what == "write") {
            rules.Write = level;
        } else {
            unsigned cmd = 0, cmd1 = 0;
            char dir = 0;
            int used = 0;
            std::string tail;
            // %n is not counted in the result, hence 2. For "10.50r" used becomes 5, which leaves
            // "r" as the tail; the width of 3 keeps the numbers small.
            if (std::sscanf(what.c_str(), "%3u.%3u%n", &cmd, &cmd1, &used) != 2 || cmd > 255 || cmd1 > 127) {
                error = "access rule \"" + item + "\": expected read=N, write=N or C.C1[r|w]=N";
                return false;
            }
            tail = what.substr(static_cast<size_t>(used));
            if (tail == "r" || tail == "w") {
                dir = tail[0];
            } else if (!tail.empty()) {
                error = "access rule \"" + item + "\": the direction is r or w";
                return false;
            }
            const uint16_t code = static_cast<uint16_t>(cmd << 8 | cmd1);
            // Without a suffix dir stays 0 and both tests hold, so "10.50=2" sets reading and
            // writing, while "10.50r=2" sets reading only.
            if (dir != 'w') rules.Overrides[{code, 'r'}] = level;
            if (dir != 'r') rules.Overrides[{code, 'w'}] = level;
        }
        if (comma == text.size()) break;
    }
    *this = rules;
    return true;
}

// Accepts exactly two digits, a dot and two digits, such as "14.78" or "07.00". On failure version
// is not touched.
bool ParseFirmware(const std::string& text, uint16_t& version) {
    if (text.size() != 5 || text[2] != '.') return false;
    for (int i : {0, 1, 3, 4})
        if (text[i] < '0' || text[i] > '9') return false;
    version = Version((text[0] - '0') * 10 + (text[1] - '0'), (text[3] - '0') * 10 + (text[4] - '0'));
    return true;
}

int CompareVersions(uint16_t a, uint16_t b) {
    // Swapping the bytes gives the major number the greater weight: 14.78 becomes 3662 and 22.13
    // becomes 5645, so 22.13 is newer although its raw value is smaller.
    const int ka = (a & 0xFF) << 8 | a >> 8, kb = (b & 0xFF) << 8 | b >> 8;
    return ka < kb ? -1 : ka > kb ? 1 : 0;
}

int64_t HostWallSeconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // Adding the UTC offset gives a count that reads as local time when split as if it were UTC;
    // at UTC+2 it adds 7200.
    return static_cast<int64_t>(now) + local.tm_gmtoff;
}

TDeviceDateTime MeterNow(int64_t offsetSeconds) { return FromWallSeconds(HostWallSeconds() + offsetSeconds); }

bool WallSeconds(const TDeviceDateTime& t, int64_t& seconds) {
    using namespace std::chrono;
    const year_month_day ymd{std::chrono::year{t.Year}, std::chrono::month{static_cast<unsigned>(t.Month)},
                             std::chrono::day{static_cast<unsigned>(t.Day)}};
    // The inverse of FromWallSeconds. Dates that do not exist, such as 31 April, are refused, and
    // seconds is then left unset.
    if (!ymd.ok() || t.Hour < 0 || t.Hour > 23 || t.Minute < 0 || t.Minute > 59 || t.Second < 0 || t.Second > 59)
        return false;
    seconds = duration_cast<std::chrono::seconds>(sys_days{ymd}.time_since_epoch()).count() + t.Hour * 3600 +
              t.Minute * 60 + t.Second;
    return true;
}

TSimMeter::TSimMeter(TMeterConfig config, TMemoryImage& image, std::function<void()> onChange)
    : FConfig(std::move(config)), FImage(image), FOnChange(std::move(onChange)) {
    // A text that ParseFirmware refuses counts as version 7.0 in the checks.
    if (!ParseFirmware(FConfig.Firmware, FVersion)) FVersion = Version(7, 0);
    // The firmware text of the system data is the one the meter runs.
    TBytes& system = Block({10, 2, 1});
    // Copies at most five characters to bytes 30..34 of block 10.2, without a closing zero.
    std::memcpy(system.data() + 30, FConfig.Firmware.data(), std::min<size_t>(5, FConfig.Firmware.size()));
}

// The size of a read answer, or 0 if the command cannot be read. Some answers grew with the
// firmware, so those commands are settled before the table is asked. For 10.73, version 22.30 is
// below 22.32 but above 22.27 and gives 17.
uint32_t TSimMeter::ReadSize(uint8_t cmd, uint8_t cmd1) const {
    const TCommandCodeInfo* info = FindCommandCode(cmd, cmd1);
    if (!info || info->Access == caWrite || info->Access == caNone) return 0;
    if (cmd == 10 && (cmd1 == 32 || cmd1 == 54))
        return CompareVersions(FVersion, Version(14, 78)) >= 0 ? 2753 : 2690;
    if (cmd == 10 && cmd1 == 60) return CompareVersions(FVersion, Version(22, 13)) >= 0 ? 10 : 9;
    if (cmd == 10 && cmd1 == 73) {
        if (CompareVersions(FVersion, Version(22, 32)) >= 0) return 19;
        return CompareVersions(FVersion, Version(22, 27)) >= 0 ? 17 : 16;
    }
    return ReadDataSize(*info);
}

uint32_t TSimMeter::WriteSize(uint8_t cmd, uint8_t cmd1) const {
    const TCommandCodeInfo* info = FindCommandCode(cmd, cmd1);
    if (!info || info->Access == caRead || info->Access == caNone) return 0;
    // Here a write has the size of the read answer, so the firmware rules of ReadSize apply to it
    // too.
    if (info->SizeKind == skVariants) return ReadSize(cmd, cmd1);
    if (info->SizeKind == skPart) return info->Sizes[0];
    return WriteDataSize(*info);
}

TBytes& TSimMeter::Block(const TBlockKey& key) {
    // Creates the block if it is absent and fills it up with zeros to the largest size the table
    // gives; a longer block is not cut. The reference stays valid while other blocks are added,
    // because map nodes do not move. A command outside the table gets no bytes.
    TBytes& block = FImage.Blocks[key];
    const TCommandCodeInfo* info = FindCommandCode(key.Cmd, key.Cmd1);
    const size_t size = info ? std::max(MaxDataSize(*info), ReadDataSize(*info)) : 0;
    if (block.size() < size) block.resize(size, 0);
    return block;
}

void TSimMeter::Changed() {
    if (FOnChange) FOnChange();
}

TMeterReply TSimMeter::Handle(const TFrameHeader& request, const uint8_t* data, size_t size) {
    TMeterReply reply;
    if (request.DeviceAddress != FConfig.Address) {
        reply.Silent = true;
        reply.Note = "another device address";
        return reply;
    }
    if (request.DeviceTypeCode != FConfig.TypeCode) {
        reply.Silent = true;
        reply.Note = "another meter type";
        return reply;
    }
    const bool write = request.IsWrite();
    // Without the write flag, both directions share one table entry and one block key.
    const uint8_t cmd = request.Cmd, cmd1 = static_cast<uint8_t>(request.Cmd1 & ~kWriteFlag);
    const TCommandCodeInfo* info = FindCommandCode(cmd, cmd1);
    if (!info || info->SizeKind == skNone) {
        bool knownModule = false;
        // The whole table is searched to tell an unknown cmd from a known one with a wrong cmd1,
        // as the two have different statuses.
        for (const TCommandCodeInfo& i : CommandCodeTable()) knownModule |= i.Cmd == cmd;
        reply.Status = knownModule ? stBadCmd1 : stBadCmd;
        return reply;
    }
    if (CompareVersions(info->MinVersion(), FVersion) > 0) {
        // Counted for the summary that main prints when the simulator stops.
        ++FGated;
        reply.Status = stFirmware;
        reply.Note = "gated command sent";
        return reply;
    }
    if (write && info->Access == caRead) {
        reply.Status = stReadOnly;
        return reply;
    }
    if (!write && info->Access == caWrite) {
        reply.Status = stWriteOnly;
        return reply;
    }
    const uint8_t kind = request.IntervalKind;
    const bool kindOk = IsMaxPowerCommand(cmd, cmd1) ? (kind == kIntervalKindDay || kind == kIntervalKindMonth)
                                                     : (kind == kIntervalKindCurrent || kind == kIntervalKindNext);
    if (!kindOk) {
        reply.Status = stBadInterval;
        reply.Note = "unexpected interval kind";
        return reply;
    }
    // Unlock commands need no level; otherwise a raised write level would shut out the very
    // commands that grant access.
    const int required = info->PasswordUnlock ? 0 : FConfig.Access.Required(cmd, cmd1, write);
    if (FLevel < required) {
        reply.Status = stLocked;
        reply.Note = "access level " + std::to_string(FLevel) + ", needs " + std::to_string(required);
        return reply;
    }
    const TBlockKey key{cmd, cmd1, kind};
    if (!write) {
        // Only the file part reads carry request data that matters.
        TMeterReply r = Read(key, data, size);
        if (cmd1 == 79 && cmd == 10) {
            // Returns the file stored by command 77 in parts of 1000 bytes, counted from 1. With
            // 2500 bytes, part 3 starts at 2000 and holds 500, and part 4 does not exist. Part 0
            // is given offset 0 only to keep the subtraction from wrapping, and is then refused.
            const TBytes& file = FFiles[77];
            const size_t part = request.PartNumber;
            const size_t from = part == 0 ? 0 : (part - 1) * 1000;
            if (part == 0 || from >= file.size()) return {false, stNoData, {}, TAfterAnswer::None, "no such part"};
            r.Data.assign(file.begin() + static_cast<long>(from),
                          file.begin() + static_cast<long>(std::min(file.size(), from + 1000)));
        }
        return r;
    }
    if (cmd == 10 && (cmd1 == 75 || cmd1 == 77)) {
        if (size == 0 || size > 1000 || request.PartNumber == 0) return {false, stBadFormat, {}, TAfterAnswer::None, "bad file part"};
        TBytes& file = FFiles[cmd1];
        // Part 1 starts the file anew. Later parts are appended as they arrive, so their order is
        // up to the sender.
        if (request.PartNumber == 1) file.clear();
        file.insert(file.end(), data, data + size);
        return reply;
    }
    return Write(key, data, size);
}

TMeterReply TSimMeter::Read(const TBlockKey& key, const uint8_t*, size_t) {
    TMeterReply reply;
    const uint32_t size = ReadSize(key.Cmd, key.Cmd1);
    // The data of this command is added by Handle, which knows the part number.
    if (key.Cmd == 10 && key.Cmd1 == 79) return reply;
    if (key.Cmd == 10 && key.Cmd1 == 50) {
        TBytes& block = Block({10, 50, kIntervalKindCurrent});
        // Only the first six bytes are refreshed. The rest, with the zone at byte 6, stays as last
        // written.
        PutDateTime(block.data(), MeterNow(FImage.ClockOffsetSeconds));
        reply.Data.assign(block.begin(), block.begin() + size);
        return reply;
    }
    if (key.Cmd == 10 && key.Cmd1 == 48) {
        TBytes& block = Block({10, 48, kIntervalKindCurrent});
        const int year = MeterNow(FImage.ClockOffsetSeconds).Year;
        // Bytes 3..14 are computed for the meter's current year on each read: the last Sunday of
        // March at 2:00 and that of October at 3:00.
        PutDateTime(block.data() + 3, LastSunday(year, 3, 2));
        PutDateTime(block.data() + 9, LastSunday(year, 10, 3));
        reply.Data.assign(block.begin(), block.begin() + size);
        return reply;
    }
    TBlockKey source = key;
    // Until something is written for the next interval, a read of it shows the current one. Find
    // is used because Block would create an empty block and end this fallback.
    if (key.Kind == kIntervalKindNext && !FImage.Find(key)) source.Kind = kIntervalKindCurrent;
    const TBytes& block = Block(source);
    reply.Data.assign(block.begin(), block.begin() + std::min<size_t>(size, block.size()));
    return reply;
}

TMeterReply TSimMeter::Write(const TBlockKey& key, const uint8_t* data, size_t size) {
    TMeterReply reply;
    const uint8_t cmd1 = key.Cmd1;
    if (key.Cmd == 10) {
        // Password frames vary in length, so they are handled before the size check.
        switch (cmd1) {
            case 5: return Unlock(1, data, size);
            case 43: return Unlock(2, data, size);
            case 44: return Unlock(3, data, size);
            case 6: return SetPassword(1, data, size);
            case 45: return SetPassword(2, data, size);
            default: break;
        }
    }
    const uint32_t expected = WriteSize(key.Cmd, cmd1);
    // The fixed indexes into data below rely on this check.
    if (size != expected) {
        reply.Status = stBadFormat;
        reply.Note = "data size " + std::to_string(size) + ", expected " + std::to_string(expected);
        return reply;
    }
    // Writes with any other cmd are answered but store nothing.
    if (key.Cmd != 10) return reply;
    switch (cmd1) {
        case 65:
        case 66: {
            // The guard is sent low byte first: 0x34 0x12 is 0x1234.
            const uint16_t guard = static_cast<uint16_t>(data[0] | data[1] << 8);
            if (guard != FConfig.RestartGuard) return {false, stBadFormat, {}, TAfterAnswer::None, "wrong restart guard"};
            // Nothing is restarted here. The reply only carries the action, so that it can follow
            // the answer.
            reply.After = cmd1 == 65 ? TAfterAnswer::Restart : TAfterAnswer::DropLink;
            reply.Note = cmd1 == 65 ? "restart" : "restart of the interfaces";
            return reply;
        }
        case 76:
            return reply;
        case 50: {
            // Byte 0 of block 10.10 is the work regime, and 0 is the stopped state.
            if (Block({10, 10, kIntervalKindCurrent})[0] != 0)
                return {false, stNotStopped, {}, TAfterAnswer::None, "the clock is set in \"Стоп\" only"};
            const TDeviceDateTime t{data[0], data[1], 2000 + data[2], data[3], data[4], data[5]};
            int64_t wall = 0;
            // The zone is a signed byte: 0xFF is -1 and 0xF4 is -12, the lowest accepted.
            const int8_t zone = static_cast<int8_t>(data[6]);
            if (data[2] > 99 || !WallSeconds(t, wall) || zone < -12 || zone > 14)
                return {false, stBadFormat, {}, TAfterAnswer::None, "invalid date, time or zone"};
            // Only the difference from the host's clock is kept, so the meter's clock goes on
            // running. Setting it an hour ahead stores 3600.
            FImage.ClockOffsetSeconds = wall - HostWallSeconds();
            TBytes& block = Block({10, 50, kIntervalKindCurrent});
            std::copy(data, data + 7, block.begin());
            Changed();
            return reply;
        }
        case 48: {
            // The 15-byte write lands in the 27-byte read image: flags at 0..2, the transition
            // times at 15..26 (3..14 hold the automatically computed ones).
            TBytes& block = Block({10, 48, kIntervalKindCurrent});
            std::copy(data, data + 3, block.begin());
            std::copy(data + 3, data + 15, block.begin() + 15);
            Changed();
            return reply;
        }
        case 22: {
            if (std::any_of(data, data + 16, [](uint8_t f) { return f > 1; }))
                return {false, stBadFormat, {}, TAfterAnswer::None, "reset flags must be 0 or 1"};
            TBytes& maxima = Block({1, 7, key.Kind});
            for (size_t i = 0; i < 8; ++i) {
                // The first eight flags clear 12-byte records from byte 0, the other eight from
                // byte 98. Flag 2 clears bytes 24..35 and flag 10 clears 122..133; the bytes
                // between and after the two groups stay.
                if (data[i]) std::fill_n(maxima.begin() + static_cast<long>(12 * i), 12, 0);
                if (data[8 + i]) std::fill_n(maxima.begin() + static_cast<long>(98 + 12 * i), 12, 0);
            }
            TBytes& flags = Block(key);
            std::copy(data, data + 16, flags.begin());
            Changed();
            return reply;
        }
        case 10: {
            static constexpr uint8_t kRegimes[] = {0, 1, 2, 4, 5, 6, 7};
            // Only byte 0 is checked; 3 is not among the accepted values. A valid regime is stored
            // by the common code below.
            if (std::find(std::begin(kRegimes), std::end(kRegimes), data[0]) == std::end(kRegimes))
                return {false, stBadFormat, {}, TAfterAnswer::None, "unknown work regime"};
            break;
        }
        default: break;
    }
    // While the regime is 0, nothing is stored for the next interval. The regime is read from the
    // current block even though the write is for the next one.
    if (key.Kind == kIntervalKindNext && Block({10, 10, kIntervalKindCurrent})[0] == 0) {
        reply.Status = stStoppedNextInterval;
        return reply;
    }
    TBytes& block = Block(key);
    // Replaces the first size bytes; a longer block keeps its tail.
    std::copy(data, data + size, block.begin());
    Changed();
    return reply;
}

TMeterReply TSimMeter::Unlock(int level, const uint8_t* data, size_t size) {
    TMeterReply reply;
    std::string text;
    if (!PasswordText(data, size, text)) return {false, stBadFormat, {}, TAfterAnswer::None, "bad password frame"};
    if (text != FImage.Passwords[static_cast<size_t>(level - 1)]) {
        reply.Status = stWrongPassword;
        reply.Note = "wrong password for level " + std::to_string(level);
        return reply;
    }
    // The level only rises: after level 3, the password of level 1 leaves it at 3. A wrong
    // password does not lower it either.
    FLevel = std::max(FLevel, level);
    reply.Note = "access level " + std::to_string(FLevel);
    return reply;
}

TMeterReply TSimMeter::SetPassword(int level, const uint8_t* data, size_t size) {
    std::string text;
    // Stricter than Unlock: a new password must have at least one character and consist of Latin
    // letters and digits.
    if (!PasswordText(data, size, text) || text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return IsPasswordChar(static_cast<uint8_t>(c)); }))
        return {false, stBadFormat, {}, TAfterAnswer::None, "bad password frame"};
    // Level 1 is index 0. The access level already reached is not affected.
    FImage.Passwords[static_cast<size_t>(level - 1)] = text;
    Changed();
    TMeterReply reply;
    reply.Note = "password of level " + std::to_string(level) + " changed";
    return reply;
}

}  // namespace kt2::sim
