/*
 * Feeds records to TProtocolManager and checks the rows that reach a recording view and the bytes
 * of the saved file. AddLogRecord turns each accepted record into calls on the view, which keeps
 * the rows for comparison. A fixed clock makes the times predictable. Text cutting and the errors
 * for a null view or an unwritable path are covered too.
 */
#include "protocol/exchange_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/exceptions.h"

namespace kt2 {
namespace {

// Mirrors the rows a grid would show.
class TRecordingView : public IProtocolView {
public:
    void AddRecord(const TOneProtocolRecord& record, bool first) override {
        if (first) rows.clear();
        rows.push_back(record);
    }
    void ClearView() override { rows.clear(); }
    void ShowLast() override { ++showLast; }
    // Replaces the newest row in place, so a row must exist: back() on an empty vector is
    // undefined.
    void UpdateLast(const TOneProtocolRecord& record) override { rows.back() = record; }
    void SetHasRecords(bool value) override { hasRecords.push_back(value); }

    std::vector<TOneProtocolRecord> rows;
    int showLast = 0;
    std::vector<bool> hasRecords;
};

std::string FixedTime() { return "18.12.2026 10:00:00"; }

TEST(ExchangeLog, RepeatedActionsMergeWithAttemptCount) {
    TRecordingView view;
    TProtocolManager log(&view);
    log.SetClock(&FixedTime);
    // Eight calls in this test give five rows: the three equal actions become one row with "3"
    // attempts, and the record of kind 9 is dropped.
    for (int i = 0; i < 3; ++i) log.AddLogRecord({lkAction, "Чтение: Системные данные"});
    log.AddLogRecord({lkSuccess, "    Выполнено."});
    log.AddLogRecord({lkAction, "Чтение: Режим работы"});
    log.AddLogRecord({lkCommandError, "    Не выполнено."});
    log.AddLogRecord({lkMilestone, ""});
    log.AddLogRecord({9, "ignored"});

    ASSERT_EQ(view.rows.size(), 5u);
    EXPECT_EQ(view.rows[0].actionResult, "Чтение: Системные данные");
    EXPECT_EQ(view.rows[0].attempts, "3");
    EXPECT_EQ(view.rows[1].attempts, "");
    EXPECT_EQ(view.rows[1].mark, "");
    EXPECT_EQ(view.rows[2].attempts, "1");
    EXPECT_EQ(view.rows[3].mark, "!");
    EXPECT_EQ(view.rows[3].dateTime, FixedTime());
    // The separator between exchanges: four spaces, no time.
    EXPECT_EQ(view.rows[4].actionResult, "    ");
    EXPECT_EQ(view.rows[4].dateTime, "");
    // Eight calls bring only two notices: false at the start, then true once there is a record.
    EXPECT_EQ(view.hasRecords, (std::vector<bool>{false, true}));
}

TEST(ExchangeLog, ClearStartsAgainAtTheFirstRow) {
    TRecordingView view;
    TProtocolManager log(&view);
    log.AddLogRecord({lkSuccess, "a"});
    log.ClearLog();
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(log.RecordCount(), 0u);
    log.AddLogRecord({lkSuccess, "b"});
    log.AddLogRecord({lkSuccess, "c"});
    ASSERT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.rows[0].actionResult, "b");
    // Clearing sends false again, and "c" adds no second true.
    EXPECT_EQ(view.hasRecords, (std::vector<bool>{false, true, false, true}));
}

TEST(ExchangeLog, LongTextsAreCutTo255Characters) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "ж";
    // The letter takes two bytes in UTF-8 and the limit counts characters, so 600 bytes are cut to
    // 510.
    EXPECT_EQ(CutLogText(text).size(), 255u * 2);
    EXPECT_EQ(MakeLogMessageRecord("short", 2).text, "short");
}

TEST(ExchangeLog, SavedFileIsWindows1251WithCrLf) {
    TRecordingView view;
    TProtocolManager log(&view);
    log.SetClock(&FixedTime);
    log.AddLogRecord({lkAction, "Запись"});
    log.AddLogRecord({lkAction, "Запись"});
    log.AddLogRecord({lkChannelError, "Ошибка"});

    // The process id keeps runs at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("kt2_log_" + std::to_string(::getpid()));
    const auto file = dir / "sub" / "протокол.txt";
    // Neither the directory nor "sub" has been created here, so saving has to make them.
    log.SaveToFile(file.string());
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // "Запись" and "Ошибка" in Windows-1251.
    const std::string expected =
        "18.12.2026 10:00:00  \xC7\xE0\xEF\xE8\xF1\xFC [\xCF\xEE\xEF\xFB\xF2\xEE\xEA: 2]\r\n"
        "18.12.2026 10:00:00 ! \xCE\xF8\xE8\xE1\xEA\xE0\r\n";
    EXPECT_EQ(bytes.str(), expected);
    // No file with the .tmp suffix may remain beside the target after a successful save.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));

    // A path that cannot be written raises the precondition error and leaves nothing behind.
    EXPECT_THROW(log.SaveToFile((dir / "sub" / "протокол.txt" / "x.txt").string()), EPreConditions);
    std::filesystem::remove_all(dir);
}

TEST(ExchangeLog, NullViewIsAPreconditionError) {
    // Caught by hand because the exact message is compared as well as the type.
    try {
        TProtocolManager log(nullptr);
        FAIL();
    } catch (const EPreConditions& e) {
        EXPECT_STREQ(e.what(), "TProtocolManager.Create. Предусловия не выполнены.");
    }
}

}  // namespace
}  // namespace kt2
