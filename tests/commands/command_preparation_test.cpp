/*
 * Follows a selection of parameters through the commands driver. PrepareReading or PrepareWriting
 * sets the state of the selected elements and builds the execution list, in which a write of only
 * part of a command's parameters gets a read in front of it. The tests then play the exchange by
 * hand: they set the result of the entries, feed received bytes to the reader and check which
 * writes may go and what they send. Every preparation replaces the list and the states of the one
 * before, so results have to be set after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_fixture.h"
#include "common/exceptions.h"
#include "model/drivers.h"

namespace kt2::testing {
namespace {

// One expected entry of the execution list. Comparing vectors of it needs the equality operator,
// and the stream operator makes a mismatch readable.
struct Step {
    std::string Class;
    TCommandDirection Direction;
    bool operator==(const Step&) const = default;
};

// It stands in the namespace of Step because gtest finds it by argument-dependent look-up.
std::ostream& operator<<(std::ostream& os, const Step& s) {
    return os << s.Class << (s.Direction == cdRead ? " R" : " W");
}

using PreparationTest = CommandsFixture;

std::vector<Step> Steps(const TExecuteCommandsList& list) {
    std::vector<Step> steps;
    for (int i = 0; i < list.Count(); ++i)
        steps.push_back({list.Items(i).Command->ClassName(), list.Items(i).Direction});
    return steps;
}

TEST_F(PreparationTest, ExecutionListsFollowTheSelection) {
    struct Case {
        const char* Name;
        bool Write;
        std::initializer_list<int32_t> Params;
        std::vector<Step> Expected;
    };
    // A command is listed once, at the place of its first selected parameter: 41421 and 41420
    // share the NTP read, which stays ahead of the date-time read. A write goes alone when the
    // selection covers all its parameters, otherwise a read precedes it. In {387, 9, 388} the last
    // index completes the time correction, so whether a read is needed can be told only after the
    // whole selection has been seen.
    const Case cases[] = {
        {"empty read", false, {}, {}},
        {"empty write", true, {}, {}},
        {"one command, several params", false, {0, 1, 0}, {{"TQZCommandStartStopDateTime", cdRead}}},
        {"system data once", false, {15, 3, 369, 20, 16}, {{"TQZCommandSystemDataRead", cdRead}}},
        {"first occurrence keeps its place",
         false,
         {41421, 2, 41420, 12},
         {{"TQZCommandNTP", cdRead}, {"TQZCommandDateTimeData", cdRead}}},
        {"partial write reads first",
         true,
         {2},
         {{"TQZCommandDateTimeData", cdRead}, {"TQZCommandDateTimeData", cdWrite}}},
        {"full write alone", true, {12, 2}, {{"TQZCommandDateTimeData", cdWrite}}},
        {"season partial write reads with the read class",
         true,
         {5},
         {{"TQZCommandSeasonTimeShiftRead", cdRead}, {"TQZCommandSeasonTimeShiftWrite", cdWrite}}},
        {"season full write", true, {4, 5, 6, 7, 8}, {{"TQZCommandSeasonTimeShiftWrite", cdWrite}}},
        {"season read", false, {5, 13}, {{"TQZCommandSeasonTimeShiftRead", cdRead}}},
        {"password write", true, {30}, {{"TQZCommandPasswordFirstSet", cdWrite}}},
        {"NTP partial write",
         true,
         {41424},
         {{"TQZCommandNTP", cdRead}, {"TQZCommandNTP", cdWrite}}},
        {"two commands written",
         true,
         {387, 9, 388},
         {{"TQZCommandTimeCorrection", cdWrite},
          {"TQZCommandStartMeasuringInterval", cdRead},
          {"TQZCommandStartMeasuringInterval", cdWrite}}},
        {"identity reads",
         false,
         {21, 22, 41425, 41429, 28, 29},
         {{"TQZCommandDevModificationExt", cdRead},
          {"TQZCommandDevModificationFull", cdRead},
          {"TQZCommandTemperatureInsideDevice", cdRead},
          {"TQZCommandTrueTimeSourceInfo", cdRead},
          {"TQZCommandCalibrationCoeffs", cdRead},
          {"TQZCommandFlagDisableCalibration", cdRead}}},
    };
    // One driver serves all the cases, so entries left over from an earlier preparation would show
    // up as a mismatch.
    for (const Case& c : cases) {
        const TParametersList list = List(c.Params);
        if (c.Write)
            driver->PrepareWriting(list);
        else
            driver->PrepareReading(list);
        EXPECT_EQ(Steps(driver->ExecuteList()), c.Expected) << c.Name;
    }
}

TEST_F(PreparationTest, WriteEntriesKnowTheirReadBeforeWrite) {
    // Parameter 5 is one of five in the season write and gives entries 0 (read) and 1 (write). 387
    // and 388 together fill the time correction, which becomes entry 2 without a read.
    driver->PrepareWriting(List({5, 387, 388}));
    const TExecuteCommandsList& list = driver->ExecuteList();
    ASSERT_EQ(list.Count(), 3);
    // The link is the index of the read within the same list, and -1 means that there is none.
    EXPECT_EQ(list.Items(0).ReadBeforeWrite, -1);
    EXPECT_EQ(list.Items(1).ReadBeforeWrite, 0);
    EXPECT_EQ(list.Items(1).Command, Commands().SeasonTimeShift.Write);
    EXPECT_EQ(list.Items(2).ReadBeforeWrite, -1);
}

// A temporary entry in front (the system-data read of an exchange) goes; the links follow their reads.
TEST_F(PreparationTest, ReadBeforeWriteLinksSurviveTheRemovalOfTemporaryEntries) {
    TExecuteCommandsList list;
    list.Add(driver->CreateTemporaryCommand<TQZCommandResetPostNum>(), cdRead);
    const int read = list.Add(Commands().SeasonTimeShift.Read, cdRead);
    const int write = list.Add(Commands().SeasonTimeShift.Write, cdWrite);
    // Before the removal the entries are temporary 0, read 1 and write 2, with the link at 1.
    // Afterwards the read is 0 and the write 1, so a link left at 1 would point to the write
    // itself.
    list.Items(write).ReadBeforeWrite = read;
    list.RemoveTemporary();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1).ReadBeforeWrite, 0);
}

TEST_F(PreparationTest, StatesAreResetAndSetByEachPreparation) {
    driver->PrepareWriting(List({5}));
    EXPECT_EQ(driver->CommandElement(5)->State(), kStateWrite);
    EXPECT_EQ(driver->CommandElement(4)->State(), kStateNotSelected);
    // An empty selection is valid: it clears the states and both lists instead of keeping the
    // previous ones.
    driver->PrepareReading(List({}));
    EXPECT_EQ(driver->CommandElement(5)->State(), kStateNotSelected);
    EXPECT_EQ(driver->ExecuteList().Count(), 0);
    EXPECT_EQ(driver->SelectedCommands().Count(), 0);
}

TEST_F(PreparationTest, StateErrors) {
    struct Case {
        bool Write;
        int32_t Param;
        const char* Text;
    };
    // Parameters 3 and 41425 can only be read, 30 and 31 only written. The wrong direction is
    // refused during preparation, before any list could be executed.
    const Case cases[] = {
        {true, 3,
         "TDriverElementCommand.SetState. Недопустимое значение статуса элемента команд. Ошибка в проектировании. "
         "Параметр с индексом 3."},
        {true, 41425,
         "TDriverElementCommand.SetState. Недопустимое значение статуса элемента команд. Ошибка в проектировании. "
         "Параметр с индексом 41425."},
        {false, 30,
         "TDriverElementCommand.SetState. Недопустимое значение статуса элемента команд. Ошибка в проектировании. "
         "Параметр с индексом 30."},
        {false, 31,
         "TDriverElementCommand.SetState. Недопустимое значение статуса элемента команд. Ошибка в проектировании. "
         "Параметр с индексом 31."},
    };
    for (const Case& c : cases) {
        try {
            if (c.Write)
                driver->PrepareWriting(List({c.Param}));
            else
                driver->PrepareReading(List({c.Param}));
            // This failure does not end the test, so the remaining cases still run.
            ADD_FAILURE() << c.Param;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.Text);
        }
    }
    // State 0 has no command list.
    try {
        // A reset element belongs to neither direction, and asking it for commands raises an error
        // instead of returning an empty list.
        driver->CommandElement(4)->ResetState();
        driver->CommandElement(4)->GetCommandList();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(),
                     "TDriverElementCommand.GetCommandList. Недопустимое значение статуса элемента команд. Ошибка в "
                     "проектировании. Класс TDriverElementCommandsDiff. Параметр с индексом 4.");
    }
}

TEST_F(PreparationTest, BindingsAndAccess) {
    // read-only, write-only and read-write parameters of the section
    const std::pair<int32_t, TCommandStateSet> access[] = {
        {0, kStatesReadWrite},  {1, kStatesReadWrite},  {2, kStatesReadWrite},  {3, kStatesReadOnly},
        {4, kStatesReadWrite},  {8, kStatesReadWrite},  {9, kStatesReadWrite},  {11, kStatesReadWrite},
        {12, kStatesReadWrite}, {13, kStatesReadOnly},  {14, kStatesReadOnly},  {15, kStatesReadOnly},
        {20, kStatesReadOnly},  {21, kStatesReadOnly},  {22, kStatesReadOnly},  {28, kStatesReadOnly},
        {29, kStatesReadOnly},  {30, kStatesWriteOnly}, {31, kStatesWriteOnly}, {48, kStatesReadWrite},
        {369, kStatesReadOnly}, {387, kStatesReadWrite}, {388, kStatesReadWrite}, {41420, kStatesReadWrite},
        {41424, kStatesReadWrite}, {41425, kStatesReadOnly}, {41429, kStatesReadOnly}, {41435, kStatesReadOnly},
    };
    for (auto [index, states] : access) {
        ASSERT_NE(driver->CommandElement(index), nullptr) << index;
        EXPECT_EQ(driver->CommandElement(index)->AllowedStates(), states) << index;
    }
    // The registrar counts the elements bound to a command. For a write this is the number of
    // parameters that must be selected to do without the preceding read.
    EXPECT_EQ(Commands().SystemDataRead->Registrar().Count(), 8);  // 3, 15..20, 369
    EXPECT_EQ(Commands().SeasonTimeShift.Read->Registrar().Count(), 7);
    // The write has two bindings fewer than the read, since the read also brings read-only
    // parameters such as 13.
    EXPECT_EQ(Commands().SeasonTimeShift.Write->Registrar().Count(), 5);
    EXPECT_EQ(Commands().NTP->Registrar().Count(), 5);
    EXPECT_EQ(Commands().TrueTimeSourceInfo->Registrar().Count(), 7);

    // This kind of element keeps separate commands for reading and writing, and its state selects
    // which list it returns. The state therefore has to be set before the list is asked for.
    auto* diff = dynamic_cast<TDriverElementCommandsDiff*>(driver->CommandElement(6));
    ASSERT_NE(diff, nullptr);
    diff->SetState(kStateRead);
    EXPECT_EQ(diff->GetCommandList().Items(0), Commands().SeasonTimeShift.Read);
    diff->SetState(kStateWrite);
    EXPECT_EQ(diff->GetCommandList().Items(0), Commands().SeasonTimeShift.Write);
}

TEST_F(PreparationTest, ReturnWrittenParamsAndExecutedReads) {
    driver->PrepareWriting(List({5, 8}));
    TParametersList written;
    Commands().SeasonTimeShift.Write->Registrar().ReturnWrittenParams(written, StateSet({kStateWrite}));
    ASSERT_EQ(written.Count(), 2);
    // The registrar returns the elements whose state is in the given set. The list holds pointers
    // to the catalogue's own parameters, as the address check below shows.
    EXPECT_EQ(written.Items(0)->Index(), 5);  // binding order: 4..8
    EXPECT_EQ(written.Items(1)->Index(), 8);
    EXPECT_EQ(written.Items(0), &catalogue.Parameter(5));

    driver->PrepareReading(List({41421, 2, 0}));
    TExecuteCommandsList& list = driver->GetExecuteCommandsList();
    // The entries follow the selection 41421, 2, 0, so the indexes used here depend on that order.
    list.Items(0).Result = crExecuted;  // NTP
    list.Items(1).Result = crFailed;    // date-time
    list.Items(2).Result = crExecuted;  // start/stop
    TParametersList read;
    read.Add(&catalogue.Parameter(0));  // already there: kept once
    // Parameters of executed reads are added to what the list already holds. 0 is not added twice,
    // 2 is left out because its read failed, and 41421 is appended.
    driver->ReturnExecutedReadParams(read);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Items(0)->Index(), 0);
    EXPECT_EQ(read.Items(1)->Index(), 41421);
}

TEST_F(PreparationTest, AWriteWhoseReadFailedIsNotSent) {
    driver->PrepareWriting(List({5}));
    TExecuteCommandsList& list = driver->GetExecuteCommandsList();
    list.Items(0).Result = crFailed;
    list.Items(0).ErrorText = "нет ответа от прибора";
    // The check follows the link from write 1 to read 0. When the read failed it also marks the
    // write as failed and copies the error text, so the caller has nothing more to record.
    EXPECT_FALSE(list.ReadBeforeWriteSucceeded(1));
    EXPECT_EQ(list.Items(1).Result, crFailed);
    EXPECT_EQ(list.Items(1).ErrorText, "нет ответа от прибора");

    // a read that never ran (e.g. skipped for the firmware) blocks the write as well
    driver->PrepareWriting(List({5}));
    EXPECT_FALSE(driver->GetExecuteCommandsList().ReadBeforeWriteSucceeded(1));

    driver->PrepareWriting(List({5}));
    driver->GetExecuteCommandsList().Items(0).Result = crExecuted;
    EXPECT_TRUE(driver->GetExecuteCommandsList().ReadBeforeWriteSucceeded(1));
    // Success only permits the write. Its own result stays untouched until it is really sent.
    EXPECT_EQ(driver->GetExecuteCommandsList().Items(1).Result, crNotExecuted);

    driver->PrepareWriting(List({4, 5, 6, 7, 8}));
    // A full write has no linked read, so nothing can hold it back.
    EXPECT_TRUE(driver->GetExecuteCommandsList().ReadBeforeWriteSucceeded(0));
}

TEST_F(PreparationTest, PartialSeasonWriteCarriesTheValuesJustRead) {
    // edit storage: the user's values; only parameter 5 is written
    E<TElementStorageByte>(4).SetValue(9);
    E<TElementStorageDeviceDateTime>(5).SetValue({29, 3, 26, 2, 0, 0});
    // Parameters 4 and 6 get values in the edit storage that are not selected for writing. Neither
    // the 9 nor the row of ones may reach the sent block.
    E<TElementStorageDeviceDateTime>(6).SetValue({1, 1, 1, 1, 1, 1});
    driver->PrepareWriting(List({5}));
    TExecuteCommandsList& list = driver->GetExecuteCommandsList();
    ASSERT_EQ(list.Count(), 2);

    // 27 bytes are three single bytes and four groups of six. The write form has 3 + 2 * 6 = 15
    // bytes.
    const std::vector<uint8_t> read = {1, 1, 0, 28, 3, 27, 2, 0, 0, 31, 10, 27, 3, 0, 0,
                                       30, 3, 25, 2, 0, 0, 26, 10, 25, 3, 0, 0};
    TQZProtocolCommand& reader = *list.Items(0).Command;
    ASSERT_EQ(reader.DataSize(), 27u);
    // Accepting only stores the bytes in the command's buffer; parsing then moves them into the
    // exchange storage, from which the writer gathers.
    ASSERT_TRUE(reader.AcceptResponseData(read.data(), read.size()));
    reader.ParseParameters();
    list.Items(0).Result = crExecuted;

    ASSERT_TRUE(list.ReadBeforeWriteSucceeded(1));
    TQZProtocolCommand& writer = *list.Items(1).Command;
    TParametersList written;
    writer.Registrar().ReturnWrittenParams(written, StateSet({kStateWrite}));
    // Only the parameters to be written are copied from the edit storage, and only after the read
    // was parsed. In the opposite order the parsed values would overwrite the user's.
    exchange.GetValuesFromStorage(written, edit);
    writer.GatherParameters();
    // The first three bytes come from the read, the next six are the user's parameter 5, and the
    // last six equal the fourth group of the block read, bytes 21 to 26.
    EXPECT_EQ(CommandsFixture::SentBytes(writer),
              (std::vector<uint8_t>{1, 1, 0, 29, 3, 26, 2, 0, 0, 26, 10, 25, 3, 0, 0}));
}

TEST_F(PreparationTest, UnboundParameterIsADesignError) {
    EXPECT_THROW(driver->PrepareReading(List({370})), Exception);
}

}  // namespace
}  // namespace kt2::testing

namespace kt2::testing {
namespace {

TEST(CommandsDriverInTheDriverSet, PlugsIntoTheDriverSet) {
    TCommunicationCatalogue catalogue;
    TDrivers drivers(catalogue);
    // The storages are created first, because the commands work on the exchange storage. The last
    // check proves that they use the one owned by the driver set.
    drivers.InitStorageDrivers<TDriverStorage>();
    drivers.InitCommandsDriver<TDriverCommandsQZ>();
    TCustomDriverCommands& commands = *drivers.Commands();
    TParametersList list;
    list.Add(&catalogue.Parameter(41425));
    commands.PrepareReading(list);
    ASSERT_EQ(commands.GetExecuteCommandsList().Count(), 1);
    EXPECT_STREQ(commands.GetExecuteCommandsList().Items(0).Command->ClassName(),
                 "TQZCommandTemperatureInsideDevice");
    EXPECT_EQ(&commands.GetExecuteCommandsList().Items(0).Command->Storage(), drivers.ExchangeStorage());
}

}  // namespace
}  // namespace kt2::testing
