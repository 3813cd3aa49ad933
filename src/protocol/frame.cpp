/*
 * Builds, reads and checks the frames exchanged with the meter: a fixed header, the data block and
 * one checksum byte at the end. MakeRequestHeader fills the fields, and BuildFrame serialises them
 * through EncodeHeader, appends the data and closes with CalcChecksum. On the way back, the Find
 * functions locate a header in a raw byte stream, and VerifyFrameChecksum tests a whole frame.
 */
#include "protocol/frame.h"

#include <cstring>

#include "common/exceptions.h"

namespace kt2 {

namespace {

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Low byte first, whatever the byte order of the host: the bytes 34 12 (hex) give 0x1234.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

TFrameHeader MakeRequestHeader(uint8_t cmd, uint8_t cmd1, bool write, uint16_t deviceAddress,
                               uint16_t deviceTypeCode, uint8_t intervalKind, uint16_t partNumber,
                               uint16_t dataLength) {
    TFrameHeader h;
    h.PartNumber = partNumber;
    h.DataLength = dataLength;
    h.Cmd = cmd;
    // The flag becomes part of Cmd1, which IsResponseHeader compares, so a reply to a read does
    // not match a write of the same command.
    h.Cmd1 = write ? static_cast<uint8_t>(cmd1 | kWriteFlag) : cmd1;
    h.DeviceAddress = deviceAddress;
    h.DeviceTypeCode = deviceTypeCode;
    h.IntervalKind = intervalKind;
    return h;
}

// Writes bytes 0 to 23, so out must have room for 24. The checksum is not added here. DecodeHeader
// uses the same offsets, and the two must change together.
void EncodeHeader(const TFrameHeader& h, uint8_t* out) {
    Put16(out + 0, h.PartNumber);
    Put16(out + 2, h.Reserved);
    Put16(out + 4, h.DataLength);
    out[6] = h.Cmd;
    out[7] = h.Cmd1;
    Put16(out + 8, h.DeviceAddress);
    Put16(out + 10, h.DeviceTypeCode);
    out[12] = h.IntervalKind;
    out[13] = h.FixedByte;
    std::memcpy(out + 14, h.TimeStamp.data(), h.TimeStamp.size());
    Put16(out + 20, h.FixedWord);
    out[22] = h.Status;
    out[23] = h.Reserved2;
}

TFrameHeader DecodeHeader(const uint8_t* in) {
    TFrameHeader h;
    h.PartNumber = Get16(in + 0);
    h.Reserved = Get16(in + 2);
    h.DataLength = Get16(in + 4);
    h.Cmd = in[6];
    h.Cmd1 = in[7];
    h.DeviceAddress = Get16(in + 8);
    h.DeviceTypeCode = Get16(in + 10);
    h.IntervalKind = in[12];
    h.FixedByte = in[13];
    std::memcpy(h.TimeStamp.data(), in + 14, h.TimeStamp.size());
    h.FixedWord = Get16(in + 20);
    h.Status = in[22];
    h.Reserved2 = in[23];
    return h;
}

uint8_t CalcChecksum(const uint8_t* data, size_t size) {
    unsigned c = 0;
    for (size_t i = 0; i < size; ++i) {
        // Each byte is mixed in and followed by a single shift, not eight as in a usual bitwise
        // CRC. For the one byte 0x01, c becomes 1, shifts to 0, takes 0x9E for the lost low bit,
        // and ends as 0x9E ^ 0xEB = 0x75.
        c ^= data[i];
        const bool low = (c & 1u) != 0;
        c >>= 1;
        if (low) c ^= 0x9Eu;
    }
    return static_cast<uint8_t>(c ^ 0xEBu);
}

uint8_t CalcChecksum(const TDevByteArray& a, long from, long to) {
    // An empty range gives the same value as the loop does for zero bytes. It is tested before the
    // bounds, so it does not raise even when they lie outside the array.
    if (to < from) return 0xEB;
    if (from < 0 || to >= static_cast<long>(a.size()))
        throw Exception("Некорректные границы индексов массива для расчета CRC");
    return CalcChecksum(a.data() + from, static_cast<size_t>(to - from + 1));
}

TDevByteArray BuildFrame(const TFrameHeader& header, const uint8_t* data, size_t size) {
    if (size > kMaxFrameDataSize)
        throw Exception("Длина данных посылки превышает 65535 байт");
    TDevByteArray frame(kFrameMinSize + size);
    TFrameHeader h = header;
    // The size of the data wins over any length already in the header, so the field and the block
    // always agree. The check above keeps the cast from truncating.
    h.DataLength = static_cast<uint16_t>(size);
    EncodeHeader(h, frame.data());
    if (size > 0) std::memcpy(frame.data() + kFrameHeaderSize, data, size);
    // Covers the header and the data but not the last byte, which receives the result.
    frame.back() = CalcChecksum(frame.data(), frame.size() - 1);
    return frame;
}

TDevByteArray BuildResponse(const TFrameHeader& request, uint8_t status, const uint8_t* data,
                            size_t size) {
    TFrameHeader h = request;
    h.Status = status;
    return BuildFrame(h, data, size);
}

bool VerifyFrameChecksum(const uint8_t* frame, size_t size) {
    // The minimum is tested first, so the length field is read only when it is present. The size
    // must match exactly: trailing bytes from a next frame make the check fail.
    if (size < kFrameMinSize || size != kFrameMinSize + Get16(frame + 4)) return false;
    return CalcChecksum(frame, size - 1) == frame[size - 1];
}

bool IsResponseHeader(const uint8_t* candidate, const uint8_t* request) {
    // Compares the part number (0, 1), Cmd, Cmd1 (6, 7), address and type (8 to 11). Length and
    // status are left out because BuildResponse sets them anew for a reply.
    return candidate[0] == request[0] && candidate[1] == request[1] && candidate[6] == request[6] &&
           candidate[7] == request[7] && candidate[8] == request[8] && candidate[9] == request[9] &&
           candidate[10] == request[10] && candidate[11] == request[11];
}

bool IsRequestHeader(const uint8_t* c) {
    // These 11 values are matched against bytes 13 to 23: the fixed byte, six time stamp bytes,
    // the fixed word, status and reserved byte. A request carrying another time stamp is therefore
    // not recognised.
    static constexpr uint8_t fixed[] = {kFrameFixedByte, 0x00, 0x00, 0x00, 0x01, 0x01, 0x07,
                                        kFrameFixedWord & 0xFF, kFrameFixedWord >> 8, 0, 0};
    return std::memcmp(c + 13, fixed, sizeof fixed) == 0;
}

namespace {

template <class Accept>
std::optional<size_t> FindHeader(const uint8_t* stream, size_t size, size_t maxSkip, Accept accept) {
    if (size < kFrameHeaderSize) return std::nullopt;
    // The last offset where a whole header still fits; the test above keeps this subtraction from
    // wrapping. With a 24-byte header and 30 bytes received, offsets 0 to 6 are tried, or 0 to 4
    // if maxSkip is 4.
    size_t last = size - kFrameHeaderSize;
    if (last > maxSkip) last = maxSkip;
    for (size_t p = 0; p <= last; ++p)
        if (accept(stream + p)) return p;
    return std::nullopt;
}

}  // namespace

std::optional<size_t> FindResponseHeader(const uint8_t* stream, size_t size, const uint8_t* request,
                                         size_t maxSkip) {
    return FindHeader(stream, size, maxSkip,
                      [request](const uint8_t* c) { return IsResponseHeader(c, request); });
}

std::optional<size_t> FindRequestHeader(const uint8_t* stream, size_t size, size_t maxSkip) {
    return FindHeader(stream, size, maxSkip, [](const uint8_t* c) { return IsRequestHeader(c); });
}

}  // namespace kt2
