// Typed storage: the index map, the defaults, the byte layouts and the element operations.

#include <gtest/gtest.h>

#include "common/format.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "common/exceptions.h"
#include "model/communication_catalogue.h"
#include "model/driver_storage.h"

namespace kt2 {
namespace {

// Shares one filled storage among its tests. Tests of this fixture that write values create a
// storage of their own, because the checks of defaults need this one untouched.
class StorageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Catalogue = new TCommunicationCatalogue();
        Storage = new TDriverStorage(*Catalogue);
        Storage->Fill();
    }
    static void TearDownTestSuite() {
        // The storage was built on a reference to the catalogue, so it goes first.
        delete Storage;
        delete Catalogue;
    }
    // Dereferences without a check, so the index must have an element. The test over all indexes
    // shows that each one below kParametersCount does.
    static TDriverElementStorage& Element(int32_t index) { return *Storage->ReturnDriverElement(index); }

    static TCommunicationCatalogue* Catalogue;
    static TDriverStorage* Storage;
};

TCommunicationCatalogue* StorageTest::Catalogue = nullptr;
TDriverStorage* StorageTest::Storage = nullptr;

// Samples the index map mainly where the class changes, since a range that is off by one shows up
// there first. Size and index are checked too, because an element can have the right class and
// still sit in the wrong place.
TEST_F(StorageTest, ClassAndSizeAtTheBoundariesOfTheIndexMap) {
    struct Case {
        int32_t index;
        const char* className;
        int size;
    };
    const Case cases[] = {
        {0, "TElementStorageDeviceDateTime", 6},
        {12, "TElementStorageShortint", 1},
        {21, "TElementStorageChar", 1},
        {23, "TElementStorageArchivingSeconds", 6936},
        {27, "TElementStorageArchivingMinPkeHistograms", 16},
        {30, "TElementStoragePassword", 8},
        {39, "TElementStorageDisplayOneGroup", 190},
        {48, "TElementStorageR9DeviceStatus", 1},
        {51, "TElementStorageImpulseIOTelealarm", 2080},
        {52, "TElementStorageMeterConstant", 4},
        {384, "TElementStorageScheduleEspecials", 256},
        {388, "TElementStorageShortint", 1},
        // IEC channel 1: ten-period group, then the last flicker group.
        {389, "TElementStorageBoolean", 1},
        {390, "TElementStorageByte", 1},
        {392, "TElementStorageFloat", 4},
        {389 + 14148 + 2, "TElementStorageFloat", 4},  // increment of the first energy group
        {389 + 14514, "TElementStorageBoolean", 1},   // first power group
        {20819, "TElementStorageBoolean", 1},
        {20820, "TElementStorageByte", 1},
        {20821, "TElementStorageBoolean", 1},
        {41252, "TElementStorageByte", 1},
        {41253, "TElementStorageByte", 1},
        {41254, "TElementStorageWord", 1 * 2},
        {41258, "TElementStorageWord", 2},
        {41267, "TElementStorageLongword", 4},
        {41278, "TElementStorageWord", 2},
        {41279, "TElementStorageFloat", 4},
        {41280, "TElementStorageDateTime", 8},
        {41281, "TElementStorageBoolean", 1},
        {41374, "TElementStorageBoolean", 1},
        {41375, "TElementStorageChars64", 64},
        {41381, "TElementStorageIPAddress", 4},
        {41384, "TElementStorageInterfaceOnePortAdd", 3},
        {41389, "TElementStorageChars9", 9},
        {41392, "TElementStorageChars16", 16},
        {41429, "TElementStorageLongint", 4},
        {41485, "TElementStorageByte", 1},
    };
    for (const Case& c : cases) {
        // The loop uses one set of checks for all cases, and the trace adds the failing index to
        // the message.
        SCOPED_TRACE(c.index);
        const TDriverElementStorage& e = Element(c.index);
        EXPECT_STREQ(e.ClassName(), c.className);
        EXPECT_EQ(e.DataSize(), c.size);
        EXPECT_EQ(e.Index(), c.index);
    }
}

TEST_F(StorageTest, EveryIndexHasOneElementAndTheChannelsMirrorEachOther) {
    for (int32_t i = 0; i < kParametersCount; ++i) ASSERT_NE(Storage->ReturnDriverElement(i), nullptr) << i;
    // Channel 2 starts 20432 indexes after channel 1, so 389 pairs with 20821. ASSERT stops at the
    // first mismatch.
    for (int32_t offset = 0; offset < kIECChannelBlockSize; ++offset)
        ASSERT_STREQ(Element(389 + offset).ClassName(), Element(20821 + offset).ClassName()) << offset;
    // Two runs of 6 settings, 41253 to 41258 and 41259 to 41264. Two runs of 7 follow from 41265
    // and 41272.
    for (int32_t offset = 0; offset < 6; ++offset)
        EXPECT_STREQ(Element(41253 + offset).ClassName(), Element(41259 + offset).ClassName());
    for (int32_t offset = 0; offset < 7; ++offset)
        EXPECT_STREQ(Element(41265 + offset).ClassName(), Element(41272 + offset).ClassName());
    // The sum over the storage also reacts to a changed size at an index that the boundary cases
    // don't sample.
    EXPECT_EQ(Storage->TotalDataSize(), 99382);
}

TEST_F(StorageTest, DefaultsAreSetAndEverythingElseIsZero) {
    struct Default {
        int32_t index;
        // A double holds every float exactly, so the comparison below can be exact. The table must
        // then give 57.7f and not 57.7, which is a different number once widened.
        double value;
    };
    const Default defaults[] = {
        {11, 1},       {40, 10},       {55, 1},        {56, 57.7f},    {57, 100},     {162, 50},
        {370, 1},      {41393, 600},   {41395, 1},     {41398, 1},     {41399, 1},    {41400, 1},
        {41401, 1},    {41402, 1},     {41403, 1},     {41404, 1},     {41405, 1},    {41406, 1},
        {41419, 1},    {41423, 14400}, {41426, 1},
        {41424, 1},    {41435, 14400}, {41436, 49.2f}, {41437, 51.0},  {41438, 80},   {41439, 120},
        {41440, 80},   {41441, 120},   {41442, 80},    {41443, 120},   {41444, 80},   {41445, 120},
        {41446, 80},   {41447, 120},   {41448, 80},    {41449, 120},   {41450, 1},    {41451, 200},
        {41452, 1},    {41453, 200},   {41454, 1},     {41455, 200},
        {41456, 80},   {41457, 120},   {41458, 6},     {41459, 8},     {41460, 1},    {41461, 200},
        {41462, 10},   {41463, 10},    {41464, 0.02f}, {41465, 2},     {41466, 2},    {41467, 2},
        {41468, 1},    {41469, 1},     {41470, 2},     {41471, 1},     {41472, 1},    {41477, 31},
        {41478, 0.1f}, {41479, 4},     {41480, 12},    {41481, 60},    {41482, 0.5},  {41483, 3},
    };
    const TTypedStorageElements& typed = Storage->TypedElements();
    // Chooses the accessor by the element's class, because an accessor for an unrelated class
    // throws. Whatever isn't a float, word or boolean must be a byte element, and a true boolean
    // counts as 1.
    auto valueOf = [&](int32_t index) -> double {
        const TDriverElementStorage& e = Element(index);
        if (dynamic_cast<const TElementStorageFloat*>(&e)) return typed.Float(index).Value();
        if (dynamic_cast<const TElementStorageWord*>(&e)) return typed.Word(index).Value();
        if (dynamic_cast<const TElementStorageBoolean*>(&e)) return typed.Boolean(index).Value();
        return typed.Byte(index).Value();
    };
    for (const Default& d : defaults) EXPECT_EQ(valueOf(d.index), d.value) << d.index;

    int nonZero = 0;
    for (int32_t i = 0; i < kParametersCount; ++i)
        if (!Element(i).IsZero()) ++nonZero;
    // All listed defaults are non-zero and were found in place above, so equal counts mean that no
    // other element has a value. A new default therefore needs a row in the table, without
    // duplicates.
    EXPECT_EQ(nonZero, static_cast<int>(std::size(defaults)));
    // An empty password gives an empty text, not a row of asterisks.
    EXPECT_EQ(Element(30).ValueAsText(), "");
    EXPECT_EQ(Element(22).ValueAsText(), "");
}

// Every default must pass the bounds of the single-value verifiers (lowest .. highest, by index range).
// When the verifier driver exists, this becomes a run of the real verifiers over a fresh storage.
TEST_F(StorageTest, DefaultsPassTheSingleValueBounds) {
    struct Bounds {
        int32_t first, last;
        double low, high;
    };
    const Bounds bounds[] = {
        {4, 4, 0, 2}, {7, 8, 0, 1}, {10, 10, 0, 6}, {11, 11, 1, 31}, {12, 12, 0, 12}, {29, 29, 0, 255},
        {40, 40, 1, 60}, {41, 41, 0, 100}, {42, 42, 0, 60}, {43, 43, 0, 100}, {54, 54, 0, 1}, {55, 55, 1, 13800},
        {56, 56, 0.001, 995929.25}, {57, 57, 0.001, 1725000}, {58, 59, 0, 1}, {162, 162, 42.5, 57.5},
        {370, 370, 1, 12000}, {371, 371, 0, 3}, {372, 372, 0, 1}, {387, 387, -8, 8}, {388, 388, -20, 20},
        {41393, 41393, 60, 65535}, {41394, 41394, 0, 1}, {41395, 41395, 1, 255}, {41396, 41397, 0, 1},
        {41398, 41406, 1, 5}, {41419, 41419, 1, 65535}, {41422, 41422, 0, 65535}, {41423, 41423, 30, 65535},
        {41425, 41425, -327.68, 327.67}, {41426, 41426, 1, 2}, {41427, 41428, 0, 10},
        {41430, 41430, 0, 3}, {41432, 41432, 0, 1}, {41434, 41434, 0, 5}, {41435, 41435, 30, 65535},
        {41473, 41476, 0, 255}, {41477, 41477, 0, 31}, {41478, 41478, 0.1, 10}, {41479, 41480, 0.1, 60},
        {41481, 41481, 1, 180}, {41482, 41482, 0.1, 10}, {41483, 41483, 0, 3}, {41484, 41484, 0, 1},
        {41485, 41485, 0, 2},
    };
    for (const Bounds& b : bounds) {
        for (int32_t i = b.first; i <= b.last; ++i) {
            double v = 0;
            // Reading the value through its text lets one loop serve all numeric classes. An
            // element whose text isn't a number ends the test here.
            ASSERT_TRUE(TryStrToFloat(Element(i).ValueAsText(), v)) << i << ": " << Element(i).ValueAsText();
            // The small slack absorbs rounding when a float such as 0.1f, which lies right on its
            // lower bound, passes through text.
            EXPECT_TRUE(v >= b.low - 1e-6 && v <= b.high + 1e-6) << i << " = " << v;
        }
    }
}

// The emergency recorder's defaults must pass the meter's own bounds (the recorder verifiers' limits).
TEST_F(StorageTest, EmergencyRecorderDefaultsLieWithinTheRecorderBounds) {
    struct Bounds {
        int32_t first, last;
        // The bounds are floats like the values, so a default of 0.1f equals the bound 0.1f
        // exactly and no slack is needed.
        float low, high;
    };
    const Bounds bounds[] = {
        {41436, 41436, 48, 49.8f}, {41437, 41437, 50.2f, 52},  {41438, 41448, 70, 90},     {41439, 41449, 110, 130},
        {41450, 41454, 0, 10},     {41451, 41455, 100, 300},  {41456, 41456, 70, 90},     {41457, 41457, 110, 130},
        {41458, 41458, 4, 10},     {41459, 41459, 5, 30},     {41460, 41460, 0, 10},      {41461, 41461, 100, 300},
        {41462, 41463, 5, 30},     {41464, 41464, 0.01f, 0.1f}, {41465, 41467, 1, 5},     {41468, 41469, 1, 2},
        {41470, 41470, 1, 5},      {41471, 41472, 1, 2},      {41478, 41478, 0.1f, 10},   {41479, 41480, 0.1f, 60},
        {41481, 41481, 1, 180},    {41482, 41482, 0.1f, 10},
    };
    const TTypedStorageElements& typed = Storage->TypedElements();
    for (const Bounds& b : bounds) {
        // From 41438 to 41455 lower and upper limits alternate: 80 at 41438, 120 at 41439, 80
        // again at 41440. A step of 2 keeps each row of bounds on its own kind.
        const int32_t step = (b.first >= 41438 && b.first <= 41455) ? 2 : 1;
        for (int32_t i = b.first; i <= b.last; i += step) {
            const float v = typed.Float(i).Value();
            EXPECT_TRUE(v >= b.low && v <= b.high) << i << " = " << v;
        }
    }
}

TEST_F(StorageTest, ValuesAreKeptInTheMeterByteLayout) {
    // Works on a storage of its own, because it overwrites values whose defaults other tests
    // check.
    TCommunicationCatalogue catalogue;
    TDriverStorage storage(catalogue);
    storage.Fill();
    const TTypedStorageElements& typed = storage.TypedElements();
    // Copies the raw bytes at the moment of the call, so a later change doesn't affect the vector
    // being compared.
    auto bytes = [&](int32_t index) {
        const TDriverElementStorage& e = *storage.ReturnDriverElement(index);
        return std::vector<uint8_t>(e.Data(), e.Data() + e.DataSize());
    };

    // The lowest byte comes first: 0x6500A8C0 is stored as C0 A8 00 65, which reads 192.168.0.101.
    typed.IPAddress(41381).SetValue(0x6500A8C0u);
    EXPECT_EQ(bytes(41381), (std::vector<uint8_t>{192, 168, 0, 101}));
    EXPECT_EQ(typed.IPAddress(41381).ValueAsText(), "192.168.0.101");

    typed.DeviceDateTime(2).SetValue({31, 12, 24, 23, 59, 58});
    EXPECT_EQ(bytes(2), (std::vector<uint8_t>{31, 12, 24, 23, 59, 58}));

    // Multi-byte numbers are stored with the low byte first. The same holds for -2 in two's
    // complement and for 1.0f, whose bits are 0x3F800000.
    typed.Word(41393).SetValue(0x1234);
    EXPECT_EQ(bytes(41393), (std::vector<uint8_t>{0x34, 0x12}));
    typed.Longint(41429).SetValue(-2);
    EXPECT_EQ(bytes(41429), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
    typed.Float(55).SetValue(1.0f);
    EXPECT_EQ(bytes(55), (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F}));
    typed.Shortint(12).SetValue(-3);
    EXPECT_EQ(bytes(12), (std::vector<uint8_t>{0xFD}));

    auto& flags = typed.ArchivingMinPkeHistograms(24);
    // Flag n sits in byte n / 8 at bit n % 8. Flag 9 is bit 1 of byte 1, giving 0x02, and flag 127
    // is bit 7 of byte 15, giving 0x80.
    flags.SetFlag(9, true);
    flags.SetFlag(127, true);
    EXPECT_EQ(bytes(24)[1], 0x02);
    EXPECT_EQ(bytes(24)[15], 0x80);
    EXPECT_TRUE(flags.Flag(9));
    EXPECT_FALSE(flags.Flag(8));
    // 16 bytes hold 128 flags, so 127 is the last one.
    EXPECT_THROW(flags.Flag(128), Exception);

    auto& seconds = typed.ArchivingSeconds(23);
    // Word 1733 begins at byte 1733 * 4 = 6932 and is the last, since 6936 bytes hold 1734 words.
    // Its low byte 0x04 comes first.
    seconds.SetWord(1733, 0x01020304u);
    EXPECT_EQ(bytes(23)[6932], 0x04);
    EXPECT_EQ(bytes(23)[6935], 0x01);
    EXPECT_THROW(seconds.SetWord(1734, 1), Exception);

    typed.InterfaceOnePort(44).SetValue({1, 0, 11, 0, 6});
    EXPECT_EQ(bytes(44), (std::vector<uint8_t>{1, 0, 11, 0, 6}));
}

TEST(StorageElementTest, PasswordOfEightCharactersFillsAllBytesWithoutTerminator) {
    TElementStoragePassword password(30);
    // The limit counts converted bytes, not the source's bytes: in UTF-8 this text takes 6 * 2 + 2
    // = 14.
    password.SetText("Пароль12");  // 8 characters, 8 bytes in Windows-1251
    EXPECT_EQ(password.Text(), "Пароль12");
    // The last byte belongs to the text, so readers must stop at the array's size and can't rely
    // on a closing zero.
    EXPECT_NE(password.Data()[7], 0);
    EXPECT_EQ(password.ValueAsText(), "********");

    password.SetText("abc");
    // The shorter text must clear what the longer one left behind. The expected string is given
    // its length, because without it the literal would end at the first zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(password.Data()), 8), std::string("abc\0\0\0\0\0", 8));

    try {
        password.SetText("123456789");
        FAIL() << "a 9-character password was accepted";
    } catch (const EPreConditions& e) {
        EXPECT_STREQ(e.what(), "StringToCharsArray. Предусловия не выполнены.");
    }
    // A refused text leaves the former password in place.
    EXPECT_EQ(password.Text(), "abc");
}

TEST(StorageElementTest, CharacterArraysReadNoFurtherThanTheirSize) {
    // Two neighbours in one block of memory: a full array must not run on into the next bytes.
    struct Pair {
        TElementStorageChars5 first{15};
        TElementStorageChars8 second{17};
    } pair;
    // The neighbour is filled first with non-zero characters, so reading past the full five-byte
    // array would pick up a "z".
    pair.second.SetText("zzzzzzzz");
    pair.first.SetText("1.23A");
    EXPECT_EQ(pair.first.Text(), "1.23A");
    EXPECT_EQ(pair.first.ValueAsText(), "1.23A");

    TElementStorageChar design(21);
    design.SetText("Б");
    EXPECT_EQ(design.Text(), "Б");
    // One character is one byte here, so a second one has no room.
    EXPECT_THROW(design.SetText("ББ"), EPreConditions);
    EXPECT_THROW(design.SetText("€€"), Exception);  // not in the code page or too long: refused either way
}

TEST(StorageElementTest, AssignCopiesAllBytesAndRefusesAnotherClass) {
    TElementStorageDisplayOneGroup source(32), target(32);
    std::array<uint8_t, 190> record{};
    // The bytes run from 1 to 190, all different and none zero, so a skipped or shifted byte can't
    // go unnoticed.
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i + 1);
    source.SetValue(record);
    target.Assign(source);
    EXPECT_EQ(target.Value(), record);

    TElementStorageByte byte(54);
    TElementStorageR9DeviceStatus status(48);
    status.SetValue(7);
    byte.Assign(status);  // a descendant is an instance of the class
    EXPECT_EQ(byte.Value(), 7);

    TElementStorageFloat value(55);
    try {
        value.Assign(byte);
        FAIL();
    } catch (const Exception& e) {
        // The text names the target's class first and the class it was given second.
        EXPECT_STREQ(e.what(), "TDriverElementStorage.Assign. Ожидается объект класса TElementStorageFloat вместо TElementStorageByte.");
    }
    // The check has a direction: a status is a byte element, but a byte element isn't a status.
    EXPECT_THROW(status.Assign(byte), Exception);
}

TEST(StorageElementTest, RawTransfersCheckTheirArguments) {
    TElementStorageWord word(41393);
    try {
        // The cast settles the overload in favour of the plain pointer version.
        word.ReadValue(static_cast<void*>(nullptr));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "TDriverElementStorage.ReadValue. Ошибочные входные данные. Класс TElementStorageWord.");
    }
    EXPECT_THROW(word.WriteValue(static_cast<const void*>(nullptr)), Exception);
    const uint8_t three[3] = {1, 2, 3};
    // The length must match the element's size exactly, so three bytes are refused for a word
    // instead of being cut.
    EXPECT_THROW(word.WriteValue(std::span<const uint8_t>(three, 3)), Exception);
    word.WriteValue(std::span<const uint8_t>(three, 2));
    // The bytes 1 and 2 make 0x0201, because the low byte comes first.
    EXPECT_EQ(word.Value(), 0x0201);
}

TEST_F(StorageTest, TypedAccessorOfTheWrongClassIsAnInvalidCast) {
    const TTypedStorageElements& typed = Storage->TypedElements();
    EXPECT_THROW(typed.Float(54), EInvalidCast);
    EXPECT_THROW(typed.R9DeviceStatus(54), EInvalidCast);
    EXPECT_NO_THROW(typed.Byte(48));  // the device status is a byte element
    // The first index behind the last element ends in the same exception as a wrong class.
    EXPECT_THROW(typed.Byte(kParametersCount), EInvalidCast);
}

TEST_F(StorageTest, GetValuesFromStorageCopiesTheListedParametersOnly) {
    // Source and target are separate storages over one catalogue, so the same parameter list can
    // address both.
    TDriverStorage other(*Catalogue);
    other.Fill();
    other.TypedElements().Float(55).SetValue(10.5f);
    other.TypedElements().Float(56).SetValue(57.7f);
    // Only the last of the 768 bytes is set, so a copy that ends early would leave it zero in the
    // target.
    other.TypedElements().ScheduleDays(381).SetValue([] {
        std::array<uint8_t, 768> r{};
        r[767] = 9;
        return r;
    }());

    TDriverStorage target(*Catalogue);
    target.Fill();
    TParametersList list;
    list.Add(&Catalogue->Parameter(55));
    list.Add(&Catalogue->Parameter(381));
    target.GetValuesFromStorage(list, other);
    EXPECT_EQ(target.TypedElements().Float(55).Value(), 10.5f);
    EXPECT_EQ(target.TypedElements().Float(56).Value(), 57.7f);  // not listed: the default stays
    EXPECT_EQ(target.TypedElements().ScheduleDays(381).Value()[767], 9);
}

}  // namespace
}  // namespace kt2
