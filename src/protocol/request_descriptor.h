#pragma once
// What a command hands to the device object for one frame: the header fields it chooses.
// Cmd1 is always the plain code; the device adds 128 for a write.

#include <cstdint>

#include "protocol/frame.h"

namespace kt2 {

struct TQZRequestDescriptor {
    uint16_t PartNumber = 0;
    uint16_t Zero = 0;
    uint16_t DataLength = 0;        // the command's data size
    uint8_t Cmd = 10;
    uint8_t Cmd1 = 0;
    uint8_t IntervalKind = kIntervalKindCurrent;
    uint8_t FixedByte = kFrameFixedByte;
    TFrameTimeStamp TimeStamp = kFrameTimeStamp;
    uint16_t FixedWord = kFrameFixedWord;

    bool operator==(const TQZRequestDescriptor&) const = default;
};

}  // namespace kt2
