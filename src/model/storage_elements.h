#pragma once
// Typed storage elements: the value of one parameter as a fixed-size block of bytes in the layout of the
// meter's data blocks (little-endian numbers, IEEE floats). The block lives inside the element.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "common/exceptions.h"
#include "model/indexed_parameter.h"

namespace kt2 {

static_assert(std::endian::native == std::endian::little, "storage blocks are kept in the host's byte order");

// A cast of an element to a class it is not an instance of.
class EInvalidCast : public Exception {
public:
    EInvalidCast() : Exception("Invalid class typecast") {}
};

class TDriverElementStorage : public TDriverElement {
public:
    const char* ClassName() const override { return "TDriverElementStorage"; }

    // The size of the value in bytes.
    int DataSize() const { return Size_; }
    const uint8_t* Data() const { return Block_; }
    std::span<const uint8_t> Bytes() const { return {Block_, static_cast<size_t>(Size_)}; }

    // Copy DataSize bytes out of / into the value. A null pointer raises
    // "TDriverElementStorage.ReadValue. Ошибочные входные данные. Класс %s." (WriteValue alike).
    void ReadValue(void* destination) const;
    void WriteValue(const void* source);
    // Span forms: the span must hold exactly DataSize bytes (same messages otherwise).
    void ReadValue(std::span<uint8_t> destination) const;
    void WriteValue(std::span<const uint8_t> source);

    // Copies the other element's value. It must be an instance of this element's class (or a descendant):
    // "TDriverElementStorage.Assign. Ожидается объект класса %s вместо %s." otherwise.
    void Assign(const TDriverElementStorage& other);
    // True when the other element is an instance of this element's class or of a descendant.
    virtual bool IsInstance(const TDriverElementStorage& other) const = 0;

    // The value as text: numbers in decimal with a point, texts as they read, opaque records as hex
    // bytes ("0" when every byte is zero).
    virtual std::string ValueAsText() const;
    bool IsZero() const;

protected:
    TDriverElementStorage(int32_t index, uint8_t* block, int size) : TDriverElement(index), Block_(block), Size_(size) {}
    uint8_t* MutableData() { return Block_; }

    template <class V>
    V Get(size_t offset = 0) const {
        V v;
        std::memcpy(&v, Block_ + offset, sizeof(V));
        return v;
    }
    template <class V>
    void Put(V v, size_t offset = 0) {
        std::memcpy(Block_ + offset, &v, sizeof(V));
    }

private:
    uint8_t* Block_;
    int Size_;
};

// Class name, the instance check and the index constructor of a storage element class.
#define KT2_STORAGE_ELEMENT(Name, Base)                                                          \
public:                                                                                          \
    static constexpr const char* kClassName = #Name;                                             \
    explicit Name(int32_t index) : Base(index) {}                                                \
    const char* ClassName() const override { return #Name; }                                     \
    bool IsInstance(const TDriverElementStorage& other) const override {                         \
        return dynamic_cast<const Name*>(&other) != nullptr;                                     \
    }

// An element with a zero-filled block of N bytes.
template <int N>
class TElementStorageBlock : public TDriverElementStorage {
public:
    static constexpr int kDataSize = N;

protected:
    explicit TElementStorageBlock(int32_t index) : TDriverElementStorage(index, Block_.data(), N) {}

private:
    alignas(8) std::array<uint8_t, N> Block_{};
};

// A record element: Value gives and takes the whole block.
template <int N>
class TElementStorageRecord : public TElementStorageBlock<N> {
public:
    using TRecord = std::array<uint8_t, N>;
    TRecord Value() const {
        TRecord r;
        std::memcpy(r.data(), this->Data(), N);
        return r;
    }
    void SetValue(const TRecord& r) { std::memcpy(this->MutableData(), r.data(), N); }

protected:
    using TElementStorageBlock<N>::TElementStorageBlock;
};

// A number element of type V.
template <class V>
class TElementStorageNumber : public TElementStorageBlock<sizeof(V)> {
public:
    using TValue = V;
    V Value() const { return this->template Get<V>(); }
    void SetValue(V v) { this->template Put<V>(v); }
    std::string ValueAsText() const override;

protected:
    using TElementStorageBlock<sizeof(V)>::TElementStorageBlock;
};

extern template class TElementStorageNumber<uint8_t>;
extern template class TElementStorageNumber<int8_t>;
extern template class TElementStorageNumber<uint16_t>;
extern template class TElementStorageNumber<uint32_t>;
extern template class TElementStorageNumber<int32_t>;
extern template class TElementStorageNumber<float>;
extern template class TElementStorageNumber<double>;

// Bounded text conversion of a fixed character array (Windows-1251 inside, UTF-8 outside).
// Reading stops at the first zero byte or at the end of the array: a full array has no terminator.
std::string CharsArrayToString(std::span<const uint8_t> chars);
// Fills the array with zeros and copies the text to its front. A text longer than the array raises
// "StringToCharsArray. Предусловия не выполнены." and leaves the array as it was; the copy is
// checked afterwards ("StringToCharsArray. Постусловия не выполнены.").
void StringToCharsArray(std::string_view utf8, std::span<uint8_t> chars);

// A fixed array of N characters (code page 1251).
template <int N>
class TElementStorageCharsArray : public TElementStorageBlock<N> {
public:
    using TValue = std::array<char, N>;
    TValue Value() const {
        TValue v;
        std::memcpy(v.data(), this->Data(), N);
        return v;
    }
    void SetValue(const TValue& v) { std::memcpy(this->MutableData(), v.data(), N); }
    // The characters up to the first zero (at most N), as UTF-8.
    std::string Text() const { return CharsArrayToString(this->Bytes()); }
    void SetText(std::string_view utf8) { StringToCharsArray(utf8, {this->MutableData(), static_cast<size_t>(N)}); }
    std::string ValueAsText() const override { return Text(); }

protected:
    using TElementStorageBlock<N>::TElementStorageBlock;
};

class TElementStorageBoolean : public TElementStorageBlock<1> {
    KT2_STORAGE_ELEMENT(TElementStorageBoolean, TElementStorageBlock<1>)
    bool Value() const { return Data()[0] != 0; }
    void SetValue(bool v) { MutableData()[0] = v ? 1 : 0; }
    std::string ValueAsText() const override { return Value() ? "true" : "false"; }
};

class TElementStorageByte : public TElementStorageNumber<uint8_t> {
    KT2_STORAGE_ELEMENT(TElementStorageByte, TElementStorageNumber<uint8_t>)
};

class TElementStorageShortint : public TElementStorageNumber<int8_t> {
    KT2_STORAGE_ELEMENT(TElementStorageShortint, TElementStorageNumber<int8_t>)
};

class TElementStorageWord : public TElementStorageNumber<uint16_t> {
    KT2_STORAGE_ELEMENT(TElementStorageWord, TElementStorageNumber<uint16_t>)
};

class TElementStorageLongword : public TElementStorageNumber<uint32_t> {
    KT2_STORAGE_ELEMENT(TElementStorageLongword, TElementStorageNumber<uint32_t>)
};

class TElementStorageLongint : public TElementStorageNumber<int32_t> {
    KT2_STORAGE_ELEMENT(TElementStorageLongint, TElementStorageNumber<int32_t>)
};

class TElementStorageFloat : public TElementStorageNumber<float> {
    KT2_STORAGE_ELEMENT(TElementStorageFloat, TElementStorageNumber<float>)
};

// Days since 30.12.1899 as a double; the fraction is the time of day.
class TElementStorageDateTime : public TElementStorageNumber<double> {
    KT2_STORAGE_ELEMENT(TElementStorageDateTime, TElementStorageNumber<double>)
    std::string ValueAsText() const override;  // "dd.mm.yyyy hh:nn:ss"
};

// One character, code page 1251.
class TElementStorageChar : public TElementStorageBlock<1> {
    KT2_STORAGE_ELEMENT(TElementStorageChar, TElementStorageBlock<1>)
    char Value() const { return static_cast<char>(Data()[0]); }
    void SetValue(char c) { MutableData()[0] = static_cast<uint8_t>(c); }
    std::string Text() const { return CharsArrayToString(Bytes()); }
    void SetText(std::string_view utf8) { StringToCharsArray(utf8, {MutableData(), 1}); }
    std::string ValueAsText() const override { return Text(); }
};

class TElementStorageChars2 : public TElementStorageCharsArray<2> {
    KT2_STORAGE_ELEMENT(TElementStorageChars2, TElementStorageCharsArray<2>)
};
class TElementStorageChars5 : public TElementStorageCharsArray<5> {
    KT2_STORAGE_ELEMENT(TElementStorageChars5, TElementStorageCharsArray<5>)
};
class TElementStorageChars8 : public TElementStorageCharsArray<8> {
    KT2_STORAGE_ELEMENT(TElementStorageChars8, TElementStorageCharsArray<8>)
};
class TElementStorageChars9 : public TElementStorageCharsArray<9> {
    KT2_STORAGE_ELEMENT(TElementStorageChars9, TElementStorageCharsArray<9>)
};
class TElementStorageChars11 : public TElementStorageCharsArray<11> {
    KT2_STORAGE_ELEMENT(TElementStorageChars11, TElementStorageCharsArray<11>)
};
class TElementStorageChars16 : public TElementStorageCharsArray<16> {
    KT2_STORAGE_ELEMENT(TElementStorageChars16, TElementStorageCharsArray<16>)
};
class TElementStorageChars64 : public TElementStorageCharsArray<64> {
    KT2_STORAGE_ELEMENT(TElementStorageChars64, TElementStorageCharsArray<64>)
};

// A meter password: 8 characters, the positions after the text zero. The text is never shown.
class TElementStoragePassword : public TElementStorageCharsArray<8> {
    KT2_STORAGE_ELEMENT(TElementStoragePassword, TElementStorageCharsArray<8>)
    std::string ValueAsText() const override;  // masked: one '*' per character
};

// IPv4 address; the first number of the dotted form is the lowest byte.
class TElementStorageIPAddress : public TElementStorageNumber<uint32_t> {
    KT2_STORAGE_ELEMENT(TElementStorageIPAddress, TElementStorageNumber<uint32_t>)
    std::string ValueAsText() const override;  // "a.b.c.d"
};

class TElementStorageMeterConstant : public TElementStorageNumber<uint32_t> {
    KT2_STORAGE_ELEMENT(TElementStorageMeterConstant, TElementStorageNumber<uint32_t>)
};

// Meter date-time: six plain bytes.
struct TDeviceDateTime {
    uint8_t Day = 0, Month = 0, Year = 0 /* year - 2000 */, Hour = 0, Minute = 0, Second = 0;
    bool operator==(const TDeviceDateTime&) const = default;
};
static_assert(sizeof(TDeviceDateTime) == 6);

class TElementStorageDeviceDateTime : public TElementStorageBlock<6> {
    KT2_STORAGE_ELEMENT(TElementStorageDeviceDateTime, TElementStorageBlock<6>)
    TDeviceDateTime Value() const { return Get<TDeviceDateTime>(); }
    void SetValue(const TDeviceDateTime& v) { Put(v); }
    std::string ValueAsText() const override;  // "dd.mm.yy hh:nn:ss" of the raw bytes
};

// The device status byte; its value is the work regime code.
class TElementStorageR9DeviceStatus : public TElementStorageByte {
    KT2_STORAGE_ELEMENT(TElementStorageR9DeviceStatus, TElementStorageByte)
};

// Archiving flags of the 1 s to 2 h interval: 1734 32-bit words.
class TElementStorageArchivingSeconds : public TElementStorageRecord<6936> {
    KT2_STORAGE_ELEMENT(TElementStorageArchivingSeconds, TElementStorageRecord<6936>)
    static constexpr int kWords = 1734;
    uint32_t Word(int i) const { return Get<uint32_t>(static_cast<size_t>(CheckWord(i)) * 4); }
    void SetWord(int i, uint32_t v) { Put(v, static_cast<size_t>(CheckWord(i)) * 4); }

private:
    static int CheckWord(int i);
};

// Archiving flag set of one longer interval: flag n is bit (n mod 8) of byte (n div 8).
class TElementStorageArchivingMinPkeHistograms : public TElementStorageRecord<16> {
    KT2_STORAGE_ELEMENT(TElementStorageArchivingMinPkeHistograms, TElementStorageRecord<16>)
    static constexpr int kFlags = 128;
    bool Flag(int n) const;
    void SetFlag(int n, bool v);
};

class TElementStorageCalibrationCoefficients : public TElementStorageRecord<112> {
    KT2_STORAGE_ELEMENT(TElementStorageCalibrationCoefficients, TElementStorageRecord<112>)
};

class TElementStorageDisplayOneGroup : public TElementStorageRecord<190> {
    KT2_STORAGE_ELEMENT(TElementStorageDisplayOneGroup, TElementStorageRecord<190>)
};

// One serial or IrDA port.
struct TInterfaceOnePort {
    uint8_t PortType = 0, Equipment = 0, Speed = 0, Reserved = 0, Protocol = 0;
    bool operator==(const TInterfaceOnePort&) const = default;
};
static_assert(sizeof(TInterfaceOnePort) == 5);

class TElementStorageInterfaceOnePort : public TElementStorageBlock<5> {
    KT2_STORAGE_ELEMENT(TElementStorageInterfaceOnePort, TElementStorageBlock<5>)
    TInterfaceOnePort Value() const { return Get<TInterfaceOnePort>(); }
    void SetValue(const TInterfaceOnePort& v) { Put(v); }
};

// Additional settings of one port.
struct TInterfaceOnePortAdd {
    uint8_t DataBits = 0, Parity = 0, StopBits = 0;
    bool operator==(const TInterfaceOnePortAdd&) const = default;
};
static_assert(sizeof(TInterfaceOnePortAdd) == 3);

class TElementStorageInterfaceOnePortAdd : public TElementStorageBlock<3> {
    KT2_STORAGE_ELEMENT(TElementStorageInterfaceOnePortAdd, TElementStorageBlock<3>)
    TInterfaceOnePortAdd Value() const { return Get<TInterfaceOnePortAdd>(); }
    void SetValue(const TInterfaceOnePortAdd& v) { Put(v); }
};

class TElementStorageImpulseIOTypes : public TElementStorageRecord<8> {
    KT2_STORAGE_ELEMENT(TElementStorageImpulseIOTypes, TElementStorageRecord<8>)
};

class TElementStorageImpulseIOTelemetry : public TElementStorageRecord<32> {
    KT2_STORAGE_ELEMENT(TElementStorageImpulseIOTelemetry, TElementStorageRecord<32>)
};

// Telealarm: 8 blocks of 260 bytes, each 20 condition records of 13 bytes.
class TElementStorageImpulseIOTelealarm : public TElementStorageRecord<2080> {
    KT2_STORAGE_ELEMENT(TElementStorageImpulseIOTelealarm, TElementStorageRecord<2080>)
    static constexpr int kBlocks = 8, kBlockSize = 260, kConditions = 20, kConditionSize = 13;
};

class TElementStorageDeviations : public TElementStorageRecord<240> {
    KT2_STORAGE_ELEMENT(TElementStorageDeviations, TElementStorageRecord<240>)
};

class TElementStorageScheduleDays : public TElementStorageRecord<768> {
    KT2_STORAGE_ELEMENT(TElementStorageScheduleDays, TElementStorageRecord<768>)
};

class TElementStorageScheduleWeeks : public TElementStorageRecord<112> {
    KT2_STORAGE_ELEMENT(TElementStorageScheduleWeeks, TElementStorageRecord<112>)
};

class TElementStorageScheduleSeasons : public TElementStorageRecord<60> {
    KT2_STORAGE_ELEMENT(TElementStorageScheduleSeasons, TElementStorageRecord<60>)
};

class TElementStorageScheduleEspecials : public TElementStorageRecord<256> {
    KT2_STORAGE_ELEMENT(TElementStorageScheduleEspecials, TElementStorageRecord<256>)
};

class TElementStorageMaxLoadZones : public TElementStorageRecord<192> {
    KT2_STORAGE_ELEMENT(TElementStorageMaxLoadZones, TElementStorageRecord<192>)
};

// Checked downcast of a storage element: EInvalidCast when it is not an instance of T.
template <class T>
T& StorageCast(TDriverElementStorage& element) {
    T* typed = dynamic_cast<T*>(&element);
    if (!typed) throw EInvalidCast();
    return *typed;
}
template <class T>
const T& StorageCast(const TDriverElementStorage& element) {
    const T* typed = dynamic_cast<const T*>(&element);
    if (!typed) throw EInvalidCast();
    return *typed;
}

}  // namespace kt2
