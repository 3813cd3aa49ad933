// Gather and parse of every identity, clock and service command against byte images written from
// the layout tables.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "common/exceptions.h"

namespace kt2::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Gives the layout tests their two directions: Receive feeds a response image to a command and
// parses it into the stored elements, Gathered collects the elements into the bytes to be sent.
// Tests set or read the elements by number and compare them with byte images written out by hand,
// so a wrong offset, width or byte order shows up as a mismatch.
class LayoutTest : public CommandsFixture {
protected:
    // Parsing runs only after the command has accepted the image. ASSERT_TRUE leaves just this
    // helper when it fails, so the calling test still goes on to its own checks.
    static void Receive(TQZProtocolCommand& c, const Bytes& image) {
        ASSERT_TRUE(c.AcceptResponseData(image.data(), image.size())) << c.ClassName();
        c.ParseParameters();
    }
    // GatherParameters must run first, because it fills the buffer from the current element
    // values; the bytes are read afterwards.
    static Bytes Gathered(TQZProtocolCommand& c) {
        c.GatherParameters();
        return CommandsFixture::SentBytes(c);
    }
    // Copies the characters without a terminating zero and without a bounds check, so offset plus
    // text length must stay within the image.
    static void Put(Bytes& image, size_t offset, const std::string& text) {
        std::memcpy(image.data() + offset, text.data(), text.size());
    }
    // Takes all DataSize() bytes, zeros included, so a comparison also covers the padding behind a
    // short text.
    static std::string Raw(const TDriverElementStorage& e) {
        return std::string(reinterpret_cast<const char*>(e.Data()), static_cast<size_t>(e.DataSize()));
    }
};

// The six values go on the wire as plain bytes in this order. All six differ within each date, so
// two swapped fields would be noticed.
const TDeviceDateTime kDate1{17, 12, 26, 13, 5, 9};
const TDeviceDateTime kDate2{1, 2, 3, 4, 5, 6};

TEST_F(LayoutTest, StartStopDateTime) {
    TQZCommandStartStopDateTime& c = *Commands().StartStopDateTime;
    X<TElementStorageDeviceDateTime>(0).SetValue(kDate1);
    X<TElementStorageDeviceDateTime>(1).SetValue(kDate2);
    EXPECT_EQ(Gathered(c), (Bytes{17, 12, 26, 13, 5, 9, 1, 2, 3, 4, 5, 6}));
    // Uses values other than those just gathered, so the checks below cannot pass on leftovers
    // from the sending half.
    Receive(c, {6, 5, 4, 3, 2, 1, 31, 12, 99, 23, 59, 58});
    EXPECT_EQ(X<TElementStorageDeviceDateTime>(0).Value(), (TDeviceDateTime{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(X<TElementStorageDeviceDateTime>(1).Value(), (TDeviceDateTime{31, 12, 99, 23, 59, 58}));
}

// Builds a system data response of 105 bytes in which only the byte at offset 79 varies. The
// filler 0xAA stands wherever no field is written, so a field read from a wrong offset picks up
// bytes that match no expected value.
Bytes SystemDataImage(uint8_t currentInput) {
    Bytes image(105, 0xAA);
    const uint8_t start[6] = {17, 12, 26, 13, 5, 9};
    std::memcpy(image.data() + 6, start, 6);
    std::memcpy(image.data() + 30, "22.35", 5);
    const uint8_t dsp[5] = {'1', '.', '2', 0, 0xEE};  // a zero ends the text early
    std::memcpy(image.data() + 35, dsp, 5);
    std::memcpy(image.data() + 40, "12:34:56", 8);
    std::memcpy(image.data() + 48, "Dec 17 2026", 11);
    std::memcpy(image.data() + 59, "17.12.26", 8);
    image[79] = currentInput;
    image[80] = 'X';
    return image;
}

TEST_F(LayoutTest, SystemData) {
    TQZCommandSystemDataRead& c = *Commands().SystemDataRead;
    Receive(c, SystemDataImage('5'));
    EXPECT_EQ(X<TElementStorageDeviceDateTime>(3).Value(), kDate1);
    EXPECT_EQ(Raw(X<TElementStorageChars5>(15)), "22.35");
    // The image holds 0xEE after the zero, yet the stored fifth byte is 0: parsing stops at the
    // zero and pads the rest of the element.
    EXPECT_EQ(Raw(X<TElementStorageChars5>(16)), std::string("1.2\0\0", 5));
    EXPECT_EQ(Raw(X<TElementStorageChars8>(17)), "12:34:56");
    EXPECT_EQ(Raw(X<TElementStorageChars11>(18)), "Dec 17 2026");
    EXPECT_EQ(Raw(X<TElementStorageChars8>(19)), "17.12.26");
    EXPECT_EQ(Raw(X<TElementStorageChars2>(20)), "5X");
    // The character at offset 79 is used twice: as text in element 20 and as a number here, where
    // '5' becomes 5.
    EXPECT_EQ(X<TElementStorageByte>(369).Value(), 5);

    Receive(c, SystemDataImage('1'));
    EXPECT_EQ(X<TElementStorageByte>(369).Value(), 1);
}

// Parsing is not all or nothing. The version text is stored before the current input is checked,
// so an exception leaves the new text in place and element 369 with its former value.
TEST_F(LayoutTest, SystemDataRejectsBadCurrentInputAndKeepsItsOldValue) {
    TQZCommandSystemDataRead& c = *Commands().SystemDataRead;
    // A digit that is not an allowed value, such as '2' or '0', raises the message about the
    // value; 'A' is no digit and raises the one about the format.
    const std::pair<uint8_t, const char*> cases[] = {
        {'2', "TQZCommandSystemDataRead.ParseParameters. Недопустимое значение первичного тока."},
        {'A', "TQZCommandSystemDataRead.ParseParameters. Недопустимый формат модификации прибора."},
        {'0', "TQZCommandSystemDataRead.ParseParameters. Недопустимое значение первичного тока."},
    };
    for (auto [byte, text] : cases) {
        // None of the bad bytes could produce 5, so finding 5 again after the exception proves
        // that the element was not written.
        X<TElementStorageByte>(369).SetValue(5);
        X<TElementStorageChars5>(15).SetText("");
        Bytes image = SystemDataImage(byte);
        ASSERT_TRUE(c.AcceptResponseData(image.data(), image.size()));
        try {
            c.ParseParameters();
            ADD_FAILURE() << byte;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), text);
        }
        EXPECT_EQ(X<TElementStorageByte>(369).Value(), 5);
        EXPECT_EQ(X<TElementStorageChars5>(15).Text(), "22.35");  // step 1 stays stored
    }
}

// This command takes the same 105-byte response as the system data read, but its ParseParameters
// stores nothing. Element 369 therefore stays 0, where the ordinary read of this image would make
// it 5.
TEST_F(LayoutTest, SystemDataReadWithoutParsing) {
    auto c = CreateCommand<TQZCommandResetPostNum>(exchange, catalogue);
    EXPECT_TRUE(c->Temporary());
    EXPECT_EQ(c->DataSize(), 105u);
    EXPECT_EQ(c->RequestDescriptor().Cmd1, 2);
    Receive(*c, SystemDataImage('5'));
    EXPECT_EQ(X<TElementStorageChars5>(15).Text(), "");
    EXPECT_EQ(X<TElementStorageByte>(369).Value(), 0);
}

// The full modification is a 64-byte text field. The name fills offsets 0 to 13, so the zero at
// offset 14 ends it, and the 'Z' at offset 20 must come out as 0 in the stored element.
TEST_F(LayoutTest, Modification) {
    Bytes full(64, 0);
    Put(full, 0, "KT2-7.10-R9-AS");
    full[20] = 'Z';  // after the terminating zero: not part of the text
    Receive(*Commands().DevModificationFull, full);
    Bytes expected(64, 0);
    Put(expected, 0, "KT2-7.10-R9-AS");
    EXPECT_EQ(Raw(X<TElementStorageChars64>(22)), std::string(expected.begin(), expected.end()));

    // Only the tenth byte is stored. The nine before it hold 1 to 9, so reading a neighbouring
    // offset would give a number instead of 'K'.
    Receive(*Commands().DevModificationExt, {1, 2, 3, 4, 5, 6, 7, 8, 9, 'K'});
    EXPECT_EQ(X<TElementStorageChar>(21).Value(), 'K');
    const TQZRequestDescriptor d = Commands().DevModificationExt->RequestDescriptor();
    EXPECT_EQ(d.Cmd, 0);
    EXPECT_EQ(d.Cmd1, 1);
}

TEST_F(LayoutTest, DateTimeAndTimeZone) {
    TQZCommandDateTimeData& c = *Commands().DateTimeData;
    X<TElementStorageDeviceDateTime>(2).SetValue(kDate1);
    X<TElementStorageShortint>(12).SetValue(-3);
    // The time zone is a signed byte after the six date bytes: -3 is sent as 0xFD, which is 256 -
    // 3.
    EXPECT_EQ(Gathered(c), (Bytes{17, 12, 26, 13, 5, 9, 0xFD}));
    Receive(c, {1, 2, 3, 4, 5, 6, 0x0B});
    EXPECT_EQ(X<TElementStorageDeviceDateTime>(2).Value(), kDate2);
    EXPECT_EQ(X<TElementStorageShortint>(12).Value(), 11);
}

// Reading and writing use different layouts. The response has 27 bytes, three single bytes and
// four dates of six bytes; the request has 15, the same three bytes and only the dates of elements
// 5 and 6.
TEST_F(LayoutTest, SeasonTimeShift) {
    // The dates do not arrive in element order: the first pair goes to elements 13 and 14, the
    // second to 5 and 6.
    Receive(*Commands().SeasonTimeShift.Read,
            {2, 1, 0, 28, 3, 27, 2, 0, 0, 31, 10, 27, 3, 0, 0, 30, 3, 25, 2, 0, 0, 26, 10, 25, 3, 0, 0});
    EXPECT_EQ(X<TElementStorageByte>(4).Value(), 2);
    EXPECT_EQ(X<TElementStorageByte>(7).Value(), 1);
    EXPECT_EQ(X<TElementStorageByte>(8).Value(), 0);
    EXPECT_EQ(X<TElementStorageDeviceDateTime>(13).Value(), (TDeviceDateTime{28, 3, 27, 2, 0, 0}));
    EXPECT_EQ(X<TElementStorageDeviceDateTime>(14).Value(), (TDeviceDateTime{31, 10, 27, 3, 0, 0}));
    EXPECT_EQ(X<TElementStorageDeviceDateTime>(5).Value(), (TDeviceDateTime{30, 3, 25, 2, 0, 0}));
    EXPECT_EQ(X<TElementStorageDeviceDateTime>(6).Value(), (TDeviceDateTime{26, 10, 25, 3, 0, 0}));

    X<TElementStorageByte>(4).SetValue(1);
    X<TElementStorageByte>(7).SetValue(0);
    X<TElementStorageByte>(8).SetValue(1);
    X<TElementStorageDeviceDateTime>(5).SetValue(kDate1);
    X<TElementStorageDeviceDateTime>(6).SetValue(kDate2);
    X<TElementStorageDeviceDateTime>(13).SetValue({9, 9, 9, 9, 9, 9});  // read-only: never sent
    EXPECT_EQ(Gathered(*Commands().SeasonTimeShift.Write), (Bytes{1, 0, 1, 17, 12, 26, 13, 5, 9, 1, 2, 3, 4, 5, 6}));
    // The write command refers to its matching read command, and it must be the very object
    // registered in the same pair.
    EXPECT_EQ(Commands().SeasonTimeShift.Write->ReadCommand(), Commands().SeasonTimeShift.Read);
}

// Checks short commands whose elements lie byte after byte, first sending and then receiving with
// other values.
TEST_F(LayoutTest, StartOfIntervalsTimeCorrectionWorkRegimeCalibration) {
    X<TElementStorageByte>(9).SetValue(3);
    X<TElementStorageByte>(10).SetValue(1);
    X<TElementStorageByte>(11).SetValue(15);
    EXPECT_EQ(Gathered(*Commands().StartMeasuringInterval), (Bytes{3, 1, 15}));
    Receive(*Commands().StartMeasuringInterval, {23, 7, 28});
    EXPECT_EQ(X<TElementStorageByte>(9).Value(), 23);
    EXPECT_EQ(X<TElementStorageByte>(10).Value(), 7);
    EXPECT_EQ(X<TElementStorageByte>(11).Value(), 28);

    X<TElementStorageShortint>(387).SetValue(-2);
    X<TElementStorageShortint>(388).SetValue(5);
    EXPECT_EQ(Gathered(*Commands().TimeCorrection), (Bytes{0xFE, 5}));
    // The two ends of the signed byte range: 0x80 must become -128 and not 128, and 0x7F stays
    // 127.
    Receive(*Commands().TimeCorrection, {0x80, 0x7F});
    EXPECT_EQ(X<TElementStorageShortint>(387).Value(), -128);
    EXPECT_EQ(X<TElementStorageShortint>(388).Value(), 127);

    X<TElementStorageR9DeviceStatus>(48).SetValue(4);
    EXPECT_EQ(Gathered(*Commands().WorkRegime), (Bytes{4}));
    Receive(*Commands().WorkRegime, {7});
    EXPECT_EQ(X<TElementStorageR9DeviceStatus>(48).Value(), 7);

    Bytes coeffs(112);
    // Multiplying by the odd number 7 modulo 256 never repeats within 112 steps, so each byte is
    // unique and a shifted or swapped one would be found. At i = 37, for example, 260 wraps to 4.
    for (size_t i = 0; i < coeffs.size(); ++i) coeffs[i] = static_cast<uint8_t>(i * 7 + 1);
    Receive(*Commands().CalibrationCoeffs, coeffs);
    EXPECT_EQ(Raw(X<TElementStorageCalibrationCoefficients>(28)), std::string(coeffs.begin(), coeffs.end()));
    EXPECT_EQ(Gathered(*Commands().CalibrationCoeffs), coeffs);

    Receive(*Commands().FlagDisableCalibration, {1});
    EXPECT_EQ(X<TElementStorageByte>(29).Value(), 1);
    EXPECT_EQ(Gathered(*Commands().FlagDisableCalibration), (Bytes{1}));
}

// The last byte of the NTP data exists from version 22.13 on and also when the version is unknown.
// Older firmware uses nine bytes, and size, descriptor and gathered data must all follow the
// version set in the driver's context at that moment.
TEST_F(LayoutTest, NtpFollowsTheFirmware) {
    TQZCommandNTP& c = *Commands().NTP;
    X<TElementStorageBoolean>(41420).SetValue(true);
    // The first octet of the address sits in the lowest byte of the number, so 192 is sent first.
    X<TElementStorageIPAddress>(41421).SetValue(192u | 168u << 8 | 0u << 16 | 10u << 24);  // 192.168.0.10
    X<TElementStorageWord>(41422).SetValue(123);
    X<TElementStorageWord>(41423).SetValue(3600);
    X<TElementStorageBoolean>(41424).SetValue(true);
    // Words are sent low byte first: 123 is 0x007B and becomes 7B 00, 3600 is 0x0E10 and becomes
    // 10 0E. The sizes add up as 1 + 4 + 2 + 2 + 1 = 10.
    const Bytes full = {1, 192, 168, 0, 10, 0x7B, 0x00, 0x10, 0x0E, 1};
    const Bytes shortForm(full.begin(), full.begin() + 9);

    struct Case {
        std::optional<TFirmwareVersion> Version;
        uint32_t Size;
    };
    // 21.99 needs the short form although 99 is more than 13, because the major number is compared
    // first.
    const Case cases[] = {{std::nullopt, 10}, {MakeVersion(22, 12), 9}, {MakeVersion(22, 13), 10},
                          {MakeVersion(21, 99), 9}, {MakeVersion(23, 0), 10}};
    for (const Case& k : cases) {
        driver->Context().SetFirmwareVersion(k.Version);
        EXPECT_EQ(c.DataSize(), k.Size);
        EXPECT_EQ(c.RequestDescriptor().DataLength, k.Size);
        EXPECT_EQ(Gathered(c), k.Size == 10 ? full : shortForm);
    }

    driver->Context().SetFirmwareVersion(MakeVersion(22, 10));
    X<TElementStorageBoolean>(41424).SetValue(false);
    // The length must match the size for the current version, so a response that is one byte too
    // long is refused.
    EXPECT_FALSE(c.AcceptResponseData(full.data(), full.size()));  // 10 bytes where 9 are expected
    Receive(c, {0, 10, 0, 0, 127, 0x01, 0x02, 0x03, 0x04});
    EXPECT_FALSE(X<TElementStorageBoolean>(41420).Value());
    EXPECT_EQ(X<TElementStorageIPAddress>(41421).Value(), 10u | 127u << 24);
    EXPECT_EQ(X<TElementStorageWord>(41422).Value(), 0x0201);
    EXPECT_EQ(X<TElementStorageWord>(41423).Value(), 0x0403);
    EXPECT_FALSE(X<TElementStorageBoolean>(41424).Value());  // not parsed

    driver->Context().SetFirmwareVersion(MakeVersion(22, 13));
    // The longer layout applies again from here. The nonzero bytes 2 and 5 must both read as true.
    Receive(c, {2, 1, 2, 3, 4, 0, 0, 0, 0, 5});
    EXPECT_TRUE(X<TElementStorageBoolean>(41420).Value());
    EXPECT_TRUE(X<TElementStorageBoolean>(41424).Value());
    EXPECT_EQ(X<TElementStorageBoolean>(41420).Data()[0], 1);  // stored as 0/1
}

// The response grows with the firmware: 16 bytes at first, 17 from version 22.27 with the current
// source, and 19 from 22.32 with a further word. An unknown version takes the 17-byte form, not
// the longest one.
TEST_F(LayoutTest, ExactTimeSourcesFollowTheFirmware) {
    TQZCommandTrueTimeSourceInfo& c = *Commands().TrueTimeSourceInfo;
    // Numbers are low byte first and the four-byte ones are signed: FB FF FF FF is -5, and 90 EE
    // FE FF is 0xFFFEEE90, or -70000. All fields together take 2 + 4 + 1 + 4 + 1 + 4 + 1 + 2 = 19
    // bytes.
    const Bytes image = {0xEE, 0xEE,                // unused
                         0xFB, 0xFF, 0xFF, 0xFF,    // -5
                         1,                         //
                         0x2C, 0x01, 0x00, 0x00,    // 300
                         0,                         //
                         0x90, 0xEE, 0xFE, 0xFF,    // -70000
                         2,                         // current source
                         0xB0, 0x04};               // 1200
    struct Case {
        std::optional<TFirmwareVersion> Version;
        uint32_t Size;
        bool Source, Remaining;
    };
    const Case cases[] = {
        {std::nullopt, 17, true, false},      {MakeVersion(22, 26), 16, false, false},
        {MakeVersion(22, 27), 17, true, false}, {MakeVersion(22, 30), 17, true, false},
        {MakeVersion(22, 31), 17, true, false}, {MakeVersion(22, 32), 19, true, true},
        {MakeVersion(15, 3), 16, false, false},
    };
    for (const Case& k : cases) {
        driver->Context().SetFirmwareVersion(k.Version);
        X<TElementStorageLongint>(41429).SetValue(0);
        // 77 and 14400 do not occur in the image. Where the version lacks the field, finding them
        // unchanged below shows that parsing left the element alone.
        X<TElementStorageByte>(41434).SetValue(77);
        X<TElementStorageWord>(41435).SetValue(14400);
        ASSERT_EQ(c.DataSize(), k.Size);
        // Cuts the full image to the length this version expects; the fields that remain keep
        // their offsets.
        Receive(c, Bytes(image.begin(), image.begin() + k.Size));
        EXPECT_EQ(X<TElementStorageLongint>(41429).Value(), -5);
        EXPECT_EQ(X<TElementStorageByte>(41430).Value(), 1);
        EXPECT_EQ(X<TElementStorageLongint>(41431).Value(), 300);
        EXPECT_EQ(X<TElementStorageByte>(41432).Value(), 0);
        EXPECT_EQ(X<TElementStorageLongint>(41433).Value(), -70000);
        EXPECT_EQ(X<TElementStorageByte>(41434).Value(), k.Source ? 2 : 77) << k.Size;
        EXPECT_EQ(X<TElementStorageWord>(41435).Value(), k.Remaining ? 1200 : 14400) << k.Size;
    }
}

TEST_F(LayoutTest, Temperature) {
    // The response is a signed 16-bit number of hundredths, low byte first: 29 09 is 0x0929 = 2345
    // and gives 23.45, while 9C FF is -100 and gives -1.0.
    const std::pair<Bytes, float> cases[] = {
        {{0x9C, 0xFF}, -1.0f}, {{0x29, 0x09}, 23.45f}, {{0x00, 0x80}, -327.68f}, {{0x00, 0x00}, 0.0f}};
    for (const auto& [image, value] : cases) {
        Receive(*Commands().TemperatureInsideDevice, image);
        EXPECT_FLOAT_EQ(X<TElementStorageFloat>(41425).Value(), value);
    }
}

// The data has no fixed size: it is the length of the text plus one terminating zero, so "abc"
// takes 4 bytes and "12345678" takes 9.
TEST_F(LayoutTest, PasswordsCarryTheirTextAndOneZero) {
    TQZCommandPasswordFirstSet& first = *Commands().Passwords.First;
    X<TElementStoragePassword>(30).SetText("abc");
    // The size is right before anything has been gathered, so it is worked out from the stored
    // text and changes with it.
    EXPECT_EQ(first.DataSize(), 4u);
    EXPECT_EQ(Gathered(first), (Bytes{'a', 'b', 'c', 0}));
    EXPECT_EQ(first.RequestDescriptor().DataLength, 4);
    EXPECT_EQ(first.RequestDescriptor().Cmd1, 6);

    TQZCommandPasswordSecondSet& second = *Commands().Passwords.Second;
    X<TElementStoragePassword>(31).SetText("12345678");
    EXPECT_EQ(Gathered(second), (Bytes{'1', '2', '3', '4', '5', '6', '7', '8', 0}));
    EXPECT_EQ(second.RequestDescriptor().Cmd1, 45);
    X<TElementStoragePassword>(31).SetText("");
    EXPECT_EQ(Gathered(second), (Bytes{0}));
}

// The two restart commands are created in different ways. The one made by the driver takes over
// the driver's context and gets interval kind 11; the other is built from the exchange and
// catalogue alone and keeps the default 1.
TEST_F(LayoutTest, RestartCommands) {
    driver->Context().SetNextStatisticInterval(true);
    auto device = driver->CreateTemporaryCommand<TQZCommandResetDevice>(uint16_t{0x1234});
    auto interfaces = CreateCommand<TQZCommandResetInterfacesProtocols>(exchange, catalogue);
    EXPECT_EQ(device->RequestDescriptor().IntervalKind, 11);     // the driver's context
    EXPECT_EQ(interfaces->RequestDescriptor().IntervalKind, 1);  // the default one
    EXPECT_TRUE(device->Temporary());
    EXPECT_EQ(device->MinVersion(), MakeVersion(11, 30));
    EXPECT_EQ(device->RequestDescriptor().Cmd1, 65);
    EXPECT_EQ(interfaces->RequestDescriptor().Cmd1, 66);
    // The 16-bit argument goes out low byte first. The second command was given no argument and
    // sends the default constant in the same order.
    EXPECT_EQ(Gathered(*device), (Bytes{0x34, 0x12}));
    EXPECT_EQ(Gathered(*interfaces), (Bytes{kQZResetGuardDefault & 0xFF, kQZResetGuardDefault >> 8}));
}

// Calls each command in the direction it does not support and expects an exception with an exact
// text.
TEST_F(LayoutTest, WrongDirectionRaisesItsText) {
    auto reset = CreateCommand<TQZCommandResetDevice>(exchange, catalogue);
    auto postNum = CreateCommand<TQZCommandResetPostNum>(exchange, catalogue);
    struct Case {
        TQZProtocolCommand* Command;
        bool Gather;
        const char* Text;
    };
    // Messages come in two forms, with the class name in front or at the end. They are compared
    // character by character, so a row must repeat the name exactly as the command reports it,
    // even where it differs from the command's own type.
    const Case cases[] = {
        {Commands().SystemDataRead, true,
         "TQZCommandSystemDataRead.GatherParameters не должна быть вызвана. Ошибка в логике программы."},
        {Commands().DevModificationFull, true,
         "TQZCommandDevModificationFull.GatherParameters не должна быть вызвана. Ошибка в логике программы."},
        {Commands().DevModificationExt, true,
         "TQZCommanDevModificationExt.GatherParameters не должна быть вызвана. Ошибка в логике программы."},
        {Commands().SeasonTimeShift.Read, true,
         "TQZCommandSeasonTimeShiftRead.GatherParameters не должна быть вызвана. Ошибка в логике программы."},
        {Commands().SeasonTimeShift.Write, false,
         "TQZCommandSeasonTimeShiftWrite.ParseParameters не должна быть вызвана. Ошибка в логике программы."},
        {Commands().TemperatureInsideDevice, true,
         "TQZCommandTemperatureInsideDevice.GatherParameters не должна быть вызвана. Ошибка в логике программы."},
        {Commands().TrueTimeSourceInfo, true,
         "GatherParameters не должна быть вызвана. Ошибка в логике программы. Класс TQZCommandTrueTimeSourceInfo."},
        {Commands().Passwords.First, false,
         "ParseParameters не должна быть вызвана. Ошибка в логике программы. Класс TQZCommandPasswordFirstSet."},
        {reset.get(), false,
         "TQZCommandResetService.ParseParameters не должна быть вызвана. Ошибка в логике программы."},
        {postNum.get(), true,
         "GatherParameters не должна быть вызвана. Ошибка в логике программы. Класс TQZCommandResetPostNum."},
    };
    for (const Case& k : cases) {
        try {
            if (k.Gather)
                k.Command->GatherParameters();
            else
                k.Command->ParseParameters();
            // Reached only if the call returned without an exception. It records the failure and
            // lets the loop go on with the remaining commands.
            ADD_FAILURE() << k.Command->ClassName();
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), k.Text);
        }
    }
}

TEST_F(LayoutTest, RequestDescriptorCommonFields) {
    driver->Context().SetNextStatisticInterval(true);
    // The descriptor is complete without a prior gather: its length of 2 matches the two bytes
    // this command sends in the earlier test.
    TQZRequestDescriptor d = Commands().TimeCorrection->RequestDescriptor();
    EXPECT_EQ(d.PartNumber, 0);
    EXPECT_EQ(d.Zero, 0);
    EXPECT_EQ(d.DataLength, 2);
    EXPECT_EQ(d.Cmd, 10);
    EXPECT_EQ(d.Cmd1, 23);
    EXPECT_EQ(d.IntervalKind, 11);
    EXPECT_EQ(d.FixedByte, 1);
    EXPECT_EQ(d.TimeStamp, (TFrameTimeStamp{0, 0, 0, 1, 1, 7}));
    EXPECT_EQ(d.FixedWord, 1);
    // The same command object now reports interval kind 1, so the setting is looked up in the
    // context on each request and is not fixed at creation.
    driver->Context().SetNextStatisticInterval(false);
    EXPECT_EQ(Commands().TimeCorrection->RequestDescriptor().IntervalKind, 1);
}

}  // namespace
}  // namespace kt2::testing
