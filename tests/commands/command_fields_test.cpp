/*
 * Checks the helpers that move values between variables and the raw bytes of a command, and then
 * the command names a device returns. The byte helpers work on a caller's buffer, the scaling
 * helper returns an integer or throws, and the name provider has to be installed before a device
 * is asked for names.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "commands/command_code_table.h"
#include "commands/command_fields.h"
#include "commands/command_name_provider.h"
#include "common/exceptions.h"
#include "protocol/r9.h"

namespace kt2 {
namespace {

TEST(CommandFields, LittleEndianAndFloat) {
    std::array<uint8_t, 8> b{};
    PutLE<int16_t>(b.data(), -100);
    // As a 16-bit number -100 is 0xFF9C, so the low byte 0x9C comes first.
    EXPECT_EQ(b[0], 0x9C);
    EXPECT_EQ(b[1], 0xFF);
    EXPECT_EQ(GetLE<int16_t>(b.data()), -100);
    // The value starts at an odd offset, so the helpers must not depend on the alignment of the
    // pointer.
    PutLE<uint32_t>(b.data() + 1, 0x11223344u);
    EXPECT_EQ((std::array<uint8_t, 4>{b[1], b[2], b[3], b[4]}), (std::array<uint8_t, 4>{0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(GetLE<uint32_t>(b.data() + 1), 0x11223344u);
    PutFloatLE(b.data(), 1.0f);
    EXPECT_EQ((std::array<uint8_t, 4>{b[0], b[1], b[2], b[3]}), (std::array<uint8_t, 4>{0, 0, 0x80, 0x3F}));
    EXPECT_EQ(GetFloatLE(b.data()), 1.0f);
}

TEST(CommandFields, BoundedCharsStopAtZeroAndAtSize) {
    const uint8_t src[6] = {'a', 'b', 0, 'x', 'y', 'z'};
    std::array<uint8_t, 5> dst;
    // The filler shows that the unused tail is really overwritten with zeros.
    dst.fill(0xEE);
    EXPECT_EQ(CopyBoundedChars(src, 6, dst.data(), dst.size()), 2u);
    EXPECT_EQ(dst, (std::array<uint8_t, 5>{'a', 'b', 0, 0, 0}));
    const uint8_t full[6] = {'1', '2', '3', '4', '5', '6'};
    dst.fill(0xEE);
    // A source that fills the destination leaves no room for a zero. The text then ends only by
    // the returned count, here 5.
    EXPECT_EQ(CopyBoundedChars(full, 6, dst.data(), dst.size()), 5u);
    EXPECT_EQ(dst, (std::array<uint8_t, 5>{'1', '2', '3', '4', '5'}));
    dst.fill(0xEE);
    EXPECT_EQ(CopyBoundedChars(full, 3, dst.data(), dst.size()), 3u);
    EXPECT_EQ(dst, (std::array<uint8_t, 5>{'1', '2', '3', 0, 0}));
}

TEST(CommandFields, ScaledValuesRoundHalfEvenAndCheckRange) {
    EXPECT_EQ(ScaleToInt<int16_t>(0.125, 100, "t"), 12);   // 12.5 -> 12
    EXPECT_EQ(ScaleToInt<int16_t>(0.135, 100, "t"), 14);   // 13.5 (binary just above) -> 14
    EXPECT_EQ(ScaleToInt<int16_t>(-2.5, 1, "t"), -2);
    EXPECT_EQ(ScaleToInt<int16_t>(327.67, 100, "t"), 32767);
    EXPECT_EQ(ScaleToInt<uint16_t>(655.35, 100, "t"), 65535);
    // The limit applies to the scaled value: 327.68 * 100 is 32768, one above the int16_t maximum.
    EXPECT_THROW(ScaleToInt<int16_t>(327.68, 100, "t"), Exception);
    EXPECT_THROW(ScaleToInt<uint16_t>(-0.01, 100, "t"), Exception);
    // NaN compares false with both limits, so a plain range comparison would not catch it.
    EXPECT_THROW(ScaleToInt<int32_t>(std::nan(""), 1, "t"), Exception);
    EXPECT_THROW(ScaleToInt<int32_t>(std::numeric_limits<double>::infinity(), 1, "t"), Exception);
    try {
        ScaleToInt<int8_t>(200, 1, "TQZCommandX.GatherParameters");
        FAIL();
    } catch (const Exception& e) {
        // The text passed by the caller must appear in the error, as it is what tells which
        // command failed.
        EXPECT_NE(std::string(e.what()).find("TQZCommandX.GatherParameters"), std::string::npos);
    }
}

TEST(CommandNameProvider, DeviceUsesTheCodeTable) {
    InstallCommandNameProvider();
    // The braces keep this a variable; with round brackets it would declare a function. The names
    // need no channel, so the pointer is empty.
    TR9 device(std::unique_ptr<TPCACustom>{});
    EXPECT_EQ(device.GetCommandName(10, 15, 0, 11, cdWrite),
              "Настройки измеряемых параметров. След. стат. интервал [10, 15]");
    EXPECT_EQ(device.GetCommandName(10, 77, 3, 1, cdWrite),
              "Запись части CID-файла МЭК-61850. Часть 3 [10, 77]");
    EXPECT_EQ(device.GetCommandName(5, 1, 0, 1, cdRead), "\"Неизвестный модуль!!!\" [5, 1]");
}

}  // namespace
}  // namespace kt2
