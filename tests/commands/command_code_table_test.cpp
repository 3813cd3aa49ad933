/*
 * Checks the table of command codes from three sides: the log text built for a request, the set of
 * codes that exist, and the data kept for single entries. GetCommandName turns command,
 * subcommand, part and kind into text, FindCommandCode looks up one entry by its pair, and the
 * size helpers read that entry. The tests share no state, and a null look-up result means that the
 * pair has no entry.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "commands/command_code_table.h"

namespace kt2 {
namespace {

struct NameCase {
    uint8_t cmd, cmd1;
    uint16_t part;
    uint8_t kind;
    const char* expected;
};

TEST(CommandCodeTable, LogNames) {
    // The meaning of the kind depends on the command. Kind 11 adds a suffix to [10, 15], but for
    // [1, 7] it gives the unknown-interval text, while kinds 5 and 6 give day and month. The part
    // number is printed for [10, 77] and [10, 78]. An unknown subcommand of module 10 and an
    // unknown module have different texts.
    const NameCase cases[] = {
        {10, 15, 0, 11, "Настройки измеряемых параметров. След. стат. интервал [10, 15]"},
        {10, 15, 0, 1, "Настройки измеряемых параметров [10, 15]"},
        {10, 77, 3, 1, "Запись части CID-файла МЭК-61850. Часть 3 [10, 77]"},
        {10, 78, 12, 1, "Чтение части файла конфигурации модели МЭК-61850. Часть 12 [10, 78]"},
        {10, 22, 0, 6, "Сброс максимальной мощности за сутки или расчетный период Месяц. [10, 22]"},
        {10, 22, 0, 5, "Сброс максимальной мощности за сутки или расчетный период Сутки. [10, 22]"},
        {10, 22, 0, 1,
         "Сброс максимальной мощности за сутки или расчетный периодНеизвестный интервал времени. [10, 22]"},
        {10, 63, 0, 1, "\"Неизвестная команда!!!\" [10, 63]"},
        {10, 63, 0, 11, "\"Неизвестная команда!!!\". След. стат. интервал [10, 63]"},
        {5, 1, 0, 1, "\"Неизвестный модуль!!!\" [5, 1]"},
        {10, 2, 0, 1, "Системные данные [10, 2]"},
        {0, 1, 0, 1, "Доп. инф-ия о модификации прибора [0, 1]"},
        {0, 2, 0, 1, "\"Неизвестная команда!!!\" [0, 2]"},
        {1, 7, 0, 5, "Максимальная мощность по профилям A и B. Сутки [1, 7]"},
        {1, 7, 0, 6, "Максимальная мощность по профилям A и B. Месяц [1, 7]"},
        {1, 7, 0, 11, "Максимальная мощность по профилям A и B. Неизвестный интервал времени. [1, 7]"},
        {1, 8, 0, 1, "\"Неизвестная команда!!!\" [1, 8]"},
        {10, 16, 0, 1,
         "Настройка длительности  интервалов усреднения мощности, тока и напряжения. [10, 16]"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(GetCommandName(c.cmd, c.cmd1, c.part, c.kind), c.expected)
            << int(c.cmd) << "," << int(c.cmd1);
}

TEST(CommandCodeTable, PairsAreUniqueAndModuleTenIsComplete) {
    std::set<std::pair<int, int>> seen;
    for (const TCommandCodeInfo& info : CommandCodeTable()) {
        // The insertion reports false for a repeated pair, so a duplicate fails here. The casts
        // print the codes as numbers, since a uint8_t would be streamed as a character.
        EXPECT_TRUE(seen.insert({info.Cmd, info.Cmd1}).second) << int(info.Cmd) << "," << int(info.Cmd1);
        EXPECT_LT(info.Cmd1, 128);
    }
    // Module 10 has to hold subcommands 1 to 84 without 63. The two look-ups after the loop fix
    // both ends, so a new subcommand 85 means a change here too.
    for (int cmd1 = 1; cmd1 <= 84; ++cmd1)
        EXPECT_EQ(FindCommandCode(10, static_cast<uint8_t>(cmd1)) != nullptr, cmd1 != 63) << cmd1;
    EXPECT_EQ(FindCommandCode(10, 0), nullptr);
    EXPECT_EQ(FindCommandCode(10, 85), nullptr);
}

TEST(CommandCodeTable, EntriesCarrySizesAccessAndFirmware) {
    const TCommandCodeInfo* season = FindCommandCode(10, 48);
    ASSERT_NE(season, nullptr);
    EXPECT_EQ(season->SizeKind, skReadWrite);
    EXPECT_EQ(ReadDataSize(*season), 27u);
    EXPECT_EQ(WriteDataSize(*season), 15u);
    // Slot 0 holds the reading class and slot 1 the writing class, in the same order as the sizes
    // 27 and 15.
    EXPECT_STREQ(season->Classes[0].Name, "TQZCommandSeasonTimeShiftRead");
    EXPECT_EQ(season->Classes[0].Direction, ccdRead);
    EXPECT_STREQ(season->Classes[1].Name, "TQZCommandSeasonTimeShiftWrite");
    EXPECT_EQ(season->Classes[1].Direction, ccdWrite);

    const TCommandCodeInfo* sources = FindCommandCode(10, 73);
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(sources->SizeKind, skVariants);
    ASSERT_EQ(sources->SizeCount, 3);
    EXPECT_EQ(MaxDataSize(*sources), 19u);
    // The major version is in the low byte and the minor in the next one: 15.3 is 15 + 768 = 783,
    // while 11.72 below is 18443. Comparing the packed numbers directly would therefore not order
    // versions.
    EXPECT_EQ(sources->MinVersion(), 15 | (3 << 8));
    EXPECT_EQ(sources->Access, caRead);

    const TCommandCodeInfo* reset = FindCommandCode(10, 65);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->Access, caWrite);
    // A write-only entry reports 0 for the read size.
    EXPECT_EQ(ReadDataSize(*reset), 0u);
    EXPECT_EQ(WriteDataSize(*reset), 2u);
    EXPECT_EQ(reset->MinVersionMajor, 11);
    EXPECT_EQ(reset->MinVersionMinor, 30);

    const TCommandCodeInfo* unlock = FindCommandCode(10, 43);
    ASSERT_NE(unlock, nullptr);
    EXPECT_TRUE(unlock->PasswordUnlock);
    // An entry may have no class at all, so a search by class name must test the name for null
    // first.
    EXPECT_EQ(unlock->Classes[0].Name, nullptr);
    EXPECT_EQ(MaxDataSize(*unlock), kPasswordMaxLength + 1);

    const TCommandCodeInfo* cidRead = FindCommandCode(10, 79);
    ASSERT_NE(cidRead, nullptr);
    EXPECT_EQ(cidRead->SizeKind, skAsReceived);
    EXPECT_EQ(FindCommandCode(10, 78)->SizeKind, skNone);
    EXPECT_EQ(FindCommandCode(10, 75)->SizeKind, skPart);
    EXPECT_EQ(MaxDataSize(*FindCommandCode(10, 75)), 1000u);

    const TCommandCodeInfo* ext = FindCommandCode(0, 1);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(MaxDataSize(*ext), 10u);
    EXPECT_EQ(ext->MinVersion(), 11 | (72 << 8));
    EXPECT_EQ(MaxDataSize(*FindCommandCode(1, 7)), 196u);
    EXPECT_EQ(MaxDataSize(*FindCommandCode(10, 2)), 105u);
    // One code may belong to several classes, so the pair alone does not tell which class is
    // meant.
    EXPECT_STREQ(FindCommandCode(10, 2)->Classes[1].Name, "TQZCommandResetPostNum");
}

}  // namespace
}  // namespace kt2
