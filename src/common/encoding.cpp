/*
 * Converts text between UTF-8 and Windows-1251 one code point at a time. Each direction goes
 * through a char32_t: bytes are mapped by range or by the kHigh80 table and written as UTF-8,
 * while UTF-8 is decoded strictly and mapped back with the same ranges and table. Utf8ToWin1251
 * and CanEncodeWin1251 use the same two steps, so they accept the same texts; one throws where the
 * other returns false.
 */
#include "common/encoding.h"

#include <array>
#include <cstdint>

#include "common/exceptions.h"

namespace kt2 {

namespace {

// Code points of the bytes 0x80..0xFF in Windows-1251. 0x98, which the code page leaves unassigned,
// stands for the control code U+0098 (as the system's converter does), so bytes from a meter or a
// file always decode and go back unchanged.
constexpr std::array<char16_t, 64> kHigh80 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Bytes 0xC0..0xFF are contiguous in Unicode, from U+0410 to U+044F, so the table needs only the
// 64 irregular entries.
char32_t ByteToCodePoint(unsigned char b) {
    if (b < 0x80) return b;
    if (b >= 0xC0) return 0x0410 + (b - 0xC0);  // А..я
    return kHigh80[b - 0x80];
}

// -1 when the code point has no Windows-1251 byte.
int CodePointToByte(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(0xC0 + (cp - 0x0410));
    // A linear search is enough here: ASCII and the main Cyrillic range have already returned.
    for (size_t i = 0; i < kHigh80.size(); ++i)
        if (kHigh80[i] == cp) return static_cast<int>(0x80 + i);
    return -1;
}

// The length follows from the size of cp. U+0410 takes two bytes: 0xC0 | 0x10 = 0xD0, then 0x80 |
// 0x10 = 0x90. The value itself is not checked.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one code point at pos (advancing it); false on malformed UTF-8
// (truncated, overlong, surrogate or beyond U+10FFFF).
bool NextCodePoint(std::string_view s, size_t& pos, char32_t& cp) {
    // The caller must ensure pos < s.size().
    const auto b0 = static_cast<unsigned char>(s[pos]);
    int len;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        ++pos;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        // min is the smallest code point that needs this length; it exposes overlong forms after
        // decoding.
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return false;
    }
    // Checked before the loop, so a sequence cut off at the end of the text is never read past it.
    if (pos + len > s.size()) return false;
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    // For example, C0 80 decodes to 0, which is below the minimum 0x80 and is refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // pos moves only on success; after a failure it still points at the bad sequence.
    pos += len;
    return true;
}

std::string CodePointName(char32_t cp) {
    std::string hex;
    // Four hex digits up to U+FFFF and six above it: U+0416, U+01F600.
    for (int shift = cp > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) hex += "0123456789ABCDEF"[(cp >> shift) & 15];
    return "U+" + hex;
}

}  // namespace

std::string Win1251ToUtf8(std::string_view cp1251) {
    std::string out;
    // Two bytes per character is an estimate; characters such as U+2116 take three and the string
    // may grow.
    out.reserve(cp1251.size() * 2);
    for (size_t i = 0; i < cp1251.size(); ++i) {
        AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(cp1251[i])));
    }
    return out;
}

std::string Utf8ToWin1251(std::string_view utf8) {
    std::string out;
    // Each code point takes at least one UTF-8 byte and yields exactly one output byte, so this is
    // enough.
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        // Kept for the error message, which gives the zero-based byte offset, not the character
        // number.
        const size_t start = pos;
        char32_t cp;
        if (!NextCodePoint(utf8, pos, cp))
            throw EEncodingError("Ошибочная последовательность UTF-8 в позиции " + std::to_string(start) + ".");
        const int b = CodePointToByte(cp);
        if (b < 0) {
            std::string shown;
            AppendUtf8(shown, cp);
            throw EEncodingError("Символ \"" + shown + "\" (" + CodePointName(cp) +
                                 ") невозможно записать в кодировке Windows-1251.");
        }
        out += static_cast<char>(b);
    }
    return out;
}

bool CanEncodeWin1251(std::string_view utf8) {
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp;
        // The order matters: cp has no dependable value when decoding has failed.
        if (!NextCodePoint(utf8, pos, cp) || CodePointToByte(cp) < 0) return false;
    }
    return true;
}

}  // namespace kt2
