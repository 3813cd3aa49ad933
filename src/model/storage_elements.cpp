/*
 * Implements copying, text output and flag access for parameter values held as fixed-size byte
 * blocks. The base class works on raw bytes through a block pointer and a size, while the typed
 * classes interpret the same bytes as numbers, characters, dates or bits. Span copies and Assign
 * validate their argument first and then pass through the pointer forms of ReadValue and
 * WriteValue.
 */
#include "model/storage_elements.h"

#include <charconv>
#include <cstdio>

#include "common/contracts.h"
#include "common/date_time.h"
#include "common/encoding.h"
#include "common/format.h"

namespace kt2 {

namespace {

std::string WithClass(const char* text, const TDriverElementStorage& element) {
    return Format(text, {element.ClassName()});
}

}  // namespace

void TDriverElementStorage::ReadValue(void* destination) const {
    if (!destination) throw Exception(WithClass("TDriverElementStorage.ReadValue. Ошибочные входные данные. Класс %s.", *this));
    std::memcpy(destination, Block_, static_cast<size_t>(Size_));
}

void TDriverElementStorage::WriteValue(const void* source) {
    if (!source) throw Exception(WithClass("TDriverElementStorage.WriteValue. Ошибочные входные данные. Класс %s.", *this));
    // memmove allows the source to be this element's own block, as when an element is assigned to
    // itself.
    std::memmove(Block_, source, static_cast<size_t>(Size_));
}

void TDriverElementStorage::ReadValue(std::span<uint8_t> destination) const {
    if (destination.size() != static_cast<size_t>(Size_))
        throw Exception(WithClass("TDriverElementStorage.ReadValue. Ошибочные входные данные. Класс %s.", *this));
    ReadValue(static_cast<void*>(destination.data()));
}

void TDriverElementStorage::WriteValue(std::span<const uint8_t> source) {
    if (source.size() != static_cast<size_t>(Size_))
        throw Exception(WithClass("TDriverElementStorage.WriteValue. Ошибочные входные данные. Класс %s.", *this));
    WriteValue(static_cast<const void*>(source.data()));
}

void TDriverElementStorage::Assign(const TDriverElementStorage& other) {
    // The check runs on the target, so it is one-directional: a TElementStorageByte accepts a
    // TElementStorageR9DeviceStatus, but not the reverse. A descendant shares the target's block
    // size, so the copy stays within both blocks.
    if (!IsInstance(other))
        throw Exception(Format("TDriverElementStorage.Assign. Ожидается объект класса %s вместо %s.",
                               {ClassName(), other.ClassName()}));
    WriteValue(static_cast<const void*>(other.Block_));
}

bool TDriverElementStorage::IsZero() const {
    for (int i = 0; i < Size_; ++i)
        if (Block_[i] != 0) return false;
    return true;
}

std::string TDriverElementStorage::ValueAsText() const {
    // Without this shortcut a zeroed 5-byte record would read as ten zeros.
    if (IsZero()) return "0";
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(static_cast<size_t>(Size_) * 2);
    for (int i = 0; i < Size_; ++i) {
        // The high half of the byte goes first and bytes follow storage order, so 0x0A, 0xF0 gives
        // "0AF0".
        text.push_back(kHex[Block_[i] >> 4]);
        text.push_back(kHex[Block_[i] & 0x0F]);
    }
    return text;
}

template <class V>
std::string TElementStorageNumber<V>::ValueAsText() const {
    const V v = Value();
    if constexpr (std::is_floating_point_v<V>) {
        char buffer[64];
        // to_chars ignores the locale and writes the shortest text that reads back to the same
        // value, so a float 0.1 gives "0.1". It adds no terminator, hence the end pointer below.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
        return std::string(buffer, result.ptr);
    } else {
        // int64_t holds the full range of the integer types used, so a uint32_t of 4294967295
        // stays positive.
        return std::to_string(static_cast<int64_t>(v));
    }
}

// The template body above is visible only in this source file, so a new number type needs a line
// here as well as its extern declaration in the header.
template class TElementStorageNumber<uint8_t>;
template class TElementStorageNumber<int8_t>;
template class TElementStorageNumber<uint16_t>;
template class TElementStorageNumber<uint32_t>;
template class TElementStorageNumber<int32_t>;
template class TElementStorageNumber<float>;
template class TElementStorageNumber<double>;

std::string CharsArrayToString(std::span<const uint8_t> chars) {
    size_t length = 0;
    while (length < chars.size() && chars[length] != 0) ++length;
    return Win1251ToUtf8(std::string_view(reinterpret_cast<const char*>(chars.data()), length));
}

void StringToCharsArray(std::string_view utf8, std::span<uint8_t> chars) {
    const std::string text = Utf8ToWin1251(utf8);
    // The length is counted after conversion: eight Cyrillic letters take 16 bytes in UTF-8 but
    // fit an array of 8. The check must come before the fill, or a text that is too long would
    // wipe the old value.
    CheckPreConditions(text.size() <= chars.size(), "StringToCharsArray");
    std::fill(chars.begin(), chars.end(), uint8_t{0});
    std::memcpy(chars.data(), text.data(), text.size());
    bool same = true;
    for (size_t i = 0; i < chars.size(); ++i) {
        const uint8_t expected = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
        if (chars[i] != expected) same = false;
    }
    CheckPostConditions(same, "StringToCharsArray");
}

std::string TElementStorageDateTime::ValueAsText() const { return DateTimeToStr(Value()); }

std::string TElementStoragePassword::ValueAsText() const {
    // The bound of 8 is needed because a full-length password has no zero after it.
    size_t length = 0;
    while (length < 8 && Data()[length] != 0) ++length;
    return std::string(length, '*');
}

std::string TElementStorageIPAddress::ValueAsText() const {
    const uint32_t v = Value();
    char buffer[20];
    // The lowest byte is printed first, so 0x04030201 gives the numbers 1, 2, 3, 4 in that order.
    std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", v & 0xFFu, (v >> 8) & 0xFFu, (v >> 16) & 0xFFu, (v >> 24) & 0xFFu);
    return buffer;
}

std::string TElementStorageDeviceDateTime::ValueAsText() const {
    const TDeviceDateTime v = Value();
    char buffer[32];
    // The bytes are printed without range checks, and the year without adding 2000. Even six
    // three-digit values with separators take 23 characters, which fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%02u.%02u.%02u %02u:%02u:%02u", unsigned{v.Day}, unsigned{v.Month},
                  unsigned{v.Year}, unsigned{v.Hour}, unsigned{v.Minute}, unsigned{v.Second});
    return buffer;
}

int TElementStorageArchivingSeconds::CheckWord(int i) {
    // The last accepted word, 1733, starts at byte 6932 and ends exactly at the end of the
    // 6936-byte block.
    if (i < 0 || i >= kWords) throw EArgumentError("TElementStorageArchivingSeconds.Word");
    return i;
}

bool TElementStorageArchivingMinPkeHistograms::Flag(int n) const {
    if (n < 0 || n >= kFlags) throw EArgumentError("TElementStorageArchivingMinPkeHistograms.Flag");
    // Flag 13 is bit 5 of byte 1; the last flag, 127, is bit 7 of byte 15.
    return (Data()[n / 8] >> (n % 8)) & 1u;
}

void TElementStorageArchivingMinPkeHistograms::SetFlag(int n, bool v) {
    if (n < 0 || n >= kFlags) throw EArgumentError("TElementStorageArchivingMinPkeHistograms.SetFlag");
    // Only the chosen bit changes: for flag 13 the mask is 0x20, and clearing it ANDs with 0xDF,
    // which keeps the other seven flags of the byte.
    const uint8_t mask = static_cast<uint8_t>(1u << (n % 8));
    if (v)
        MutableData()[n / 8] |= mask;
    else
        MutableData()[n / 8] &= static_cast<uint8_t>(~mask);
}

}  // namespace kt2
