#pragma once
// The meter behind the line: checks each request against the code table (direction, firmware,
// interval kind, data size), the access levels, and serves the memory image with the rules of
// the commands that are more than a stored block.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "memory_image.h"
#include "protocol/frame.h"

namespace kt2::sim {

// Meter status codes used here.
enum : uint8_t {
    stOk = 0,
    stNoData = 4,
    stBusy = 7,
    stBadInterval = 8,
    stReadOnly = 9,
    stWriteOnly = 10,
    stBadCmd = 2,
    stBadCmd1 = 3,
    stLocked = 15,
    stBadFormat = 16,
    stWrongPassword = 17,
    stNotStopped = 18,
    stFirmware = 21,
    stStoppedNextInterval = 29,
};

// Who may do what: the level a command needs, by direction. Unlocks need none.
struct TAccessRules {
    int Read = 0;
    int Write = 1;
    // (cmd << 8 | cmd1, 'r' or 'w') -> level
    std::map<std::pair<uint16_t, char>, int> Overrides{{{10 << 8 | 6, 'w'}, 2}, {{10 << 8 | 45, 'w'}, 2}};

    int Required(uint8_t cmd, uint8_t cmd1, bool write) const;
    // "read=N", "write=N", "C.C1=N", "C.C1r=N", "C.C1w=N", comma-separated.
    bool Parse(const std::string& text, std::string& error);
};

struct TMeterConfig {
    uint16_t Address = 1;
    uint16_t TypeCode = 12;
    std::string Firmware = "22.92";  // five characters, as at offset 30 of the system data
    TAccessRules Access;
    uint16_t RestartGuard = 0xA55A;
};

// "NN.NN" -> version value (major low byte, minor high byte); false when malformed.
bool ParseFirmware(const std::string& text, uint16_t& version);
int CompareVersions(uint16_t a, uint16_t b);

enum class TAfterAnswer { None, DropLink, Restart };

struct TMeterReply {
    bool Silent = false;
    uint8_t Status = 0;
    TBytes Data;
    TAfterAnswer After = TAfterAnswer::None;
    std::string Note;  // for the frame log
};

class TSimMeter {
public:
    // The image must outlive the meter. onChange runs after every change of the image.
    TSimMeter(TMeterConfig config, TMemoryImage& image, std::function<void()> onChange = {});

    // A request with a good checksum.
    TMeterReply Handle(const TFrameHeader& request, const uint8_t* data, size_t size);
    // The link went down (hang-up, peer closed, restart): access falls back to none.
    void LinkDown() { FLevel = 0; }

    int Level() const { return FLevel; }
    uint32_t GatedCount() const { return FGated; }
    const TMeterConfig& Config() const { return FConfig; }
    uint16_t FirmwareVersion() const { return FVersion; }

    // The size of a read and of a write of a command on this meter's firmware (0: not in the
    // direction); for passwords and file parts the largest.
    uint32_t ReadSize(uint8_t cmd, uint8_t cmd1) const;
    uint32_t WriteSize(uint8_t cmd, uint8_t cmd1) const;

private:
    TMeterReply Read(const TBlockKey& key, const uint8_t* data, size_t size);
    TMeterReply Write(const TBlockKey& key, const uint8_t* data, size_t size);
    TMeterReply Unlock(int level, const uint8_t* data, size_t size);
    TMeterReply SetPassword(int level, const uint8_t* data, size_t size);
    TBytes& Block(const TBlockKey& key);
    void Changed();

    TMeterConfig FConfig;
    TMemoryImage& FImage;
    std::function<void()> FOnChange;
    uint16_t FVersion = 0;
    int FLevel = 0;
    uint32_t FGated = 0;
    // IEC 61850 file store: the files written part by part (Cmd1 75 model, 77 CID).
    std::map<uint8_t, TBytes> FFiles;
};

// The meter's clock: the PC's local time plus the image's offset, as the six device bytes.
struct TDeviceDateTime {
    int Day, Month, Year, Hour, Minute, Second;  // Year is the full year
};
TDeviceDateTime MeterNow(int64_t offsetSeconds);
// Seconds since 1970 of a wall-clock date and time (no time zone); false for an invalid one.
bool WallSeconds(const TDeviceDateTime& t, int64_t& seconds);
int64_t HostWallSeconds();

}  // namespace kt2::sim
