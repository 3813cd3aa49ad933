#pragma once
// The QZ frame codec: a 24-byte header, an optional data block and a one-byte checksum.
// No channels, no devices: both the client and the meter simulator build and parse frames here.
//
// Layout (multi-byte fields little-endian, N = data length):
//   0  2  part number         request: the command's part number   response: echo
//   2  2  reserved            0
//   4  2  data length N
//   6  1  Cmd (module code)                                        response: echo
//   7  1  Cmd1 (command code; plus 128 in a write)                 response: echo
//   8  2  device address                                           response: echo
//  10  2  meter type code (12, 13, 14, 15)                         response: echo
//  12  1  interval kind (1 current, 11 next, 5 day, 6 month)
//  13  1  fixed byte, 1
//  14  6  time stamp, always 00 00 00 01 01 07
//  20  2  fixed word, 1
//  22  1  status: 0 in a request, the meter's status code in a response
//  23  1  reserved, 0
//  24  N  data
//  24+N 1 checksum over bytes 0 .. 23+N
// A frame without data is 25 bytes (the header and the checksum of the header).
//
// Typical use:
//   client:    TFrameHeader h = MakeRequestHeader(10, 2, false, address, 12);
//              TDevByteArray frame = BuildFrame(h, nullptr, 0);     // 25 bytes
//   simulator: auto pos = FindRequestHeader(buf.data(), buf.size(), kMaxStrayBytes);
//              TFrameHeader req = DecodeHeader(buf.data() + *pos);  // then wait for FrameSize(req)
//              bool ok = VerifyFrameChecksum(buf.data() + *pos, FrameSize(req));
//              TDevByteArray answer = BuildResponse(req, 0, data.data(), data.size());

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kt2 {

using TDevByteArray = std::vector<uint8_t>;

constexpr size_t kFrameHeaderSize = 24;         // header bytes without the checksum
constexpr size_t kFrameMinSize = 25;            // header + checksum, a frame without data
constexpr size_t kMaxFrameDataSize = 65535;     // the data length is 16 bits
constexpr size_t kMaxFrameSize = kMaxFrameDataSize + kFrameMinSize;
// Stray bytes skipped before a header before the search gives up: one whole frame's worth,
// enough for the tail of any earlier answer.
constexpr size_t kMaxStrayBytes = kMaxFrameSize;

constexpr uint8_t kWriteFlag = 0x80;            // set in Cmd1 of a write

// Interval-kind byte (header offset 12).
constexpr uint8_t kIntervalKindCurrent = 1;
constexpr uint8_t kIntervalKindNext = 11;
constexpr uint8_t kIntervalKindDay = 5;
constexpr uint8_t kIntervalKindMonth = 6;

using TFrameTimeStamp = std::array<uint8_t, 6>;
constexpr TFrameTimeStamp kFrameTimeStamp = {0x00, 0x00, 0x00, 0x01, 0x01, 0x07};
constexpr uint8_t kFrameFixedByte = 1;
constexpr uint16_t kFrameFixedWord = 1;

// Meter type codes (header offset 10).
constexpr uint16_t kMeterTypeOmbra = 12;
constexpr uint16_t kMeterTypeL1 = 13;
constexpr uint16_t kMeterTypeL2 = 14;
constexpr uint16_t kMeterTypeAS = 15;

// The header fields. Defaults are those of a request.
struct TFrameHeader {
    uint16_t PartNumber = 0;
    uint16_t Reserved = 0;
    uint16_t DataLength = 0;
    uint8_t Cmd = 0;
    uint8_t Cmd1 = 0;
    uint16_t DeviceAddress = 0;
    uint16_t DeviceTypeCode = 0;
    uint8_t IntervalKind = kIntervalKindCurrent;
    uint8_t FixedByte = kFrameFixedByte;
    TFrameTimeStamp TimeStamp = kFrameTimeStamp;
    uint16_t FixedWord = kFrameFixedWord;
    uint8_t Status = 0;
    uint8_t Reserved2 = 0;

    bool IsWrite() const { return (Cmd1 & kWriteFlag) != 0; }
    bool operator==(const TFrameHeader&) const = default;
};

// A request header; Cmd1 gets bit 7 when write is true (cmd1 itself must not carry it then).
TFrameHeader MakeRequestHeader(uint8_t cmd, uint8_t cmd1, bool write, uint16_t deviceAddress,
                               uint16_t deviceTypeCode, uint8_t intervalKind = kIntervalKindCurrent,
                               uint16_t partNumber = 0, uint16_t dataLength = 0);

// Writes the 24 header bytes to out[0..23].
void EncodeHeader(const TFrameHeader& header, uint8_t* out);
// Reads the 24 header bytes from in[0..23].
TFrameHeader DecodeHeader(const uint8_t* in);

// The checksum: c = 0; per byte c ^= x, then one right shift, XOR 0x9E when the bit shifted out
// was 1; finally c ^ 0xEB. An empty range gives 0xEB.
uint8_t CalcChecksum(const uint8_t* data, size_t size);
// Over a[from..to] inclusive; to < from gives 0xEB. Indexes outside the array raise
// kt2::Exception "Некорректные границы индексов массива для расчета CRC".
uint8_t CalcChecksum(const TDevByteArray& a, long from, long to);

// The frame size a header announces: 25 + DataLength.
inline size_t FrameSize(const TFrameHeader& header) { return kFrameMinSize + header.DataLength; }

// header (its DataLength replaced by size), data, checksum: 25 + size bytes.
// A size above 65535 raises kt2::Exception.
TDevByteArray BuildFrame(const TFrameHeader& header, const uint8_t* data, size_t size);
inline TDevByteArray BuildFrame(const TFrameHeader& header, const TDevByteArray& data) {
    return BuildFrame(header, data.data(), data.size());
}

// The answer to a request: part number, Cmd, Cmd1, address and type echoed, the status given,
// the remaining fields as in the request, then the data and the checksum.
TDevByteArray BuildResponse(const TFrameHeader& request, uint8_t status, const uint8_t* data,
                            size_t size);

// True when frame[size-1] is the checksum of frame[0..size-2]; size must be at least 25 and
// equal to the size the header announces.
bool VerifyFrameChecksum(const uint8_t* frame, size_t size);

// True when the candidate's part number, Cmd, Cmd1, device address and type code (bytes 0-1,
// 6, 7, 8-9, 10-11) equal the request's. Both point at 24 header bytes at least.
bool IsResponseHeader(const uint8_t* candidate, const uint8_t* request);

// True when 24 bytes have the fixed fields of a request: bytes 13..21 as always sent, status
// and reserved byte 0.
bool IsRequestHeader(const uint8_t* candidate);

// Position of the first 24-byte window in stream[0..size) accepted by the predicate, looking at
// positions 0..maxSkip only; nullopt when none is found there (or fewer than 24 bytes remain).
std::optional<size_t> FindResponseHeader(const uint8_t* stream, size_t size, const uint8_t* request,
                                         size_t maxSkip = kMaxStrayBytes);
std::optional<size_t> FindRequestHeader(const uint8_t* stream, size_t size,
                                        size_t maxSkip = kMaxStrayBytes);

}  // namespace kt2
