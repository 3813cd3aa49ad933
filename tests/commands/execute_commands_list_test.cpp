/*
 * Checks the execution list as a container and the bindings between elements and commands. The
 * list borrows permanent commands passed as raw pointers and owns temporary ones passed as
 * unique_ptr; it can grow while it is being run. Bindings are kept on both sides, in the element
 * and in the command's registrar, and either side clears them when it is destroyed. The last test
 * compares the real commands with the code table.
 */
#include <gtest/gtest.h>

#include "commands/command_code_table.h"
#include "commands_fixture.h"
#include "common/exceptions.h"

namespace kt2::testing {
namespace {

// A temporary command that counts its destruction and may append a follow-up while the list runs.
class TTestPartRead : public TQZProtocolCommandSolo {
public:
    // The counter is borrowed and written in the destructor, so it must outlive the command.
    TTestPartRead(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue, int* freed)
        : TQZProtocolCommandSolo(storage, catalogue), Freed_(freed) {
        SetCode(10, 79);
    }
    ~TTestPartRead() override { ++*Freed_; }
    void GatherParameters() override { RaiseGatherNotAllowed(); }
    void ParseParameters() override {}
    // Size 0 means that the length is not known beforehand and a block of any length is accepted.
    uint32_t DataSize() const override { return 0; }

private:
    int* Freed_;
};

using ExecuteListTest = CommandsFixture;

TEST_F(ExecuteListTest, TemporaryCommandsAreOwnedAndFreed) {
    // Declared outside the block, so that it still exists when the list's destructor frees the
    // last command.
    int freed = 0;
    {
        TExecuteCommandsList list;
        list.Add(Commands().NTP, cdRead);
        list.Add(CreateCommand<TTestPartRead>(exchange, catalogue, &freed), cdRead);
        list.Add(Commands().WorkRegime, cdWrite);
        list.Add(CreateCommand<TTestPartRead>(exchange, catalogue, &freed), cdRead);
        // Entries 1 and 3 are temporary and are freed. The permanent ones move together and keep
        // their order.
        list.RemoveTemporary();
        EXPECT_EQ(freed, 2);
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list.Items(0).Command, Commands().NTP);
        EXPECT_EQ(list.Items(1).Command, Commands().WorkRegime);

        list.Add(CreateCommand<TTestPartRead>(exchange, catalogue, &freed), cdRead);
        list.Clear();
        EXPECT_EQ(freed, 3);
        EXPECT_TRUE(list.Empty());
        list.Add(CreateCommand<TTestPartRead>(exchange, catalogue, &freed), cdRead);
    }
    EXPECT_EQ(freed, 4);  // the list's destructor frees what it still holds
    EXPECT_EQ(Commands().NTP->DataSize(), 10u);  // permanent commands survive
}

TEST_F(ExecuteListTest, OwnershipIsExplicit) {
    int freed = 0;
    auto temporary = CreateCommand<TTestPartRead>(exchange, catalogue, &freed);
    TExecuteCommandsList list;
    // A temporary command given as a raw pointer is refused, since nobody would be named as its
    // owner. The refused calls add no entry.
    EXPECT_THROW(list.Add(temporary.get(), cdRead), Exception);
    // The cast selects the raw-pointer overload, because a bare nullptr would fit both.
    EXPECT_THROW(list.Add(static_cast<TQZProtocolCommand*>(nullptr), cdRead), Exception);
    EXPECT_THROW(list.Add(std::unique_ptr<TQZProtocolCommand>{}, cdRead), Exception);
    EXPECT_TRUE(list.Empty());
}

TEST_F(ExecuteListTest, EntriesAppendedWhileRunningAreReachedAndStayPut) {
    int freed = 0;
    TExecuteCommandsList list;
    list.Add(CreateCommand<TTestPartRead>(exchange, catalogue, &freed), cdRead);
    // The address is kept across 49 additions. The list needs storage that does not move its
    // entries, or references held by a running exchange would dangle.
    TCommandToExecute* first = &list.Items(0);
    int run = 0;
    // The count is read again on every pass, so appended entries are reached. Passes 0 to 48 add
    // one entry each to the first one, giving 50, and pass 49 adds none.
    for (int i = 0; i < list.Count(); ++i, ++run) {
        list.Items(i).Result = crExecuted;
        if (list.Count() < 50) {
            auto next = CreateCommand<TTestPartRead>(exchange, catalogue, &freed);
            // The entry added in pass i gets index i + 1 and the same part number, hence 49 for
            // the last one.
            next->SetPartNumber(static_cast<uint16_t>(i + 1));
            list.Add(std::move(next), cdRead);
        }
    }
    EXPECT_EQ(run, 50);
    EXPECT_EQ(first, &list.Items(0));
    EXPECT_EQ(first->Result, crExecuted);
    EXPECT_EQ(list.Items(49).Command->PartNumber(), 49);
    EXPECT_EQ(list.Items(49).Command->RequestDescriptor().PartNumber, 49);
}

TEST_F(ExecuteListTest, FindByClassAndDirection) {
    int freed = 0;
    TExecuteCommandsList list;
    list.Add(Commands().SeasonTimeShift.Read, cdRead);
    list.Add(Commands().NTP, cdRead);
    list.Add(Commands().NTP, cdWrite);
    list.Add(CreateCommand<TTestPartRead>(exchange, catalogue, &freed), cdRead);
    EXPECT_EQ(list.IndexOfClass<TQZCommandNTP>(cdWrite), 2);
    EXPECT_EQ(list.IndexOfClass<TQZCommandNTP>(cdRead), 1);
    // The search goes by dynamic type and returns the first match in the given direction. The test
    // command at index 3 is found through its base class.
    EXPECT_EQ(list.IndexOfClass<TQZProtocolCommandSolo>(cdRead), 3);  // a subclass matches
    EXPECT_EQ(list.IndexOfClass<TQZCommandSeasonTimeShiftWrite>(cdRead), -1);
    EXPECT_EQ(list.IndexOfClass<TQZProtocolCommand>(cdRead), 0);
}

TEST_F(ExecuteListTest, SizeZeroTakesAnyLengthAsItsData) {
    int freed = 0;
    auto c = CreateCommand<TTestPartRead>(exchange, catalogue, &freed);
    EXPECT_EQ(c->DataBufferLength(), 0u);
    EXPECT_EQ(c->CurrentDataSize(), 0u);
    const uint8_t block[1000] = {1, 2, 3};
    ASSERT_TRUE(c->AcceptResponseData(block, sizeof block));
    EXPECT_EQ(c->DataBufferLength(), 1000u);
    EXPECT_EQ(c->Data()[2], 3);
    // The buffer follows the length of the latest block and does not keep the 1000 bytes of the
    // one before.
    ASSERT_TRUE(c->AcceptResponseData(block, 7));
    EXPECT_EQ(c->DataBufferLength(), 7u);
    // a positive size wants exactly its bytes
    EXPECT_FALSE(Commands().WorkRegime->AcceptResponseData(block, 2));
    // An empty answer is refused as well when the command expects data.
    EXPECT_FALSE(Commands().WorkRegime->AcceptResponseData(block, 0));
}

TEST_F(ExecuteListTest, BindingReplacesAndUnbinds) {
    TQZProtocolCommand* ntp = Commands().NTP;
    TQZProtocolCommand* regime = Commands().WorkRegime;
    const int ntpBound = ntp->Registrar().Count();
    {
        // This element is separate from the one the driver holds for the same index, so it counts
        // as an additional binding.
        TDriverElementCommandsSame element(41420);
        element.Bind(regime);
        element.Bind(regime);  // no duplicate
        EXPECT_EQ(element.Commands().Count(), 1);
        EXPECT_EQ(regime->Registrar().Count(), 2);
        // With true the present commands are released first: the regime drops from 2 back to 1 and
        // NTP gains one.
        element.Bind(ntp, true);  // after unbinding the present ones
        EXPECT_EQ(regime->Registrar().Count(), 1);
        EXPECT_EQ(ntp->Registrar().Count(), ntpBound + 1);
        try {
            element.Bind(static_cast<TProtocolCommand*>(nullptr));
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(),
                         "TDriverElementCommand.CheckCommand. Ошибочные входные данные. Класс "
                         "TDriverElementCommandsSame. Параметр с индексом 41420.");
        }
        try {
            // An empty set of commands is an error and does not serve as a way to unbind.
            element.Bind(std::span<TProtocolCommand* const>{});
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(),
                         "TDriverElementCommand.CheckCommandsArr. Ошибочные входные данные. Класс "
                         "TDriverElementCommandsSame. Параметр с индексом 41420.");
        }
    }
    EXPECT_EQ(ntp->Registrar().Count(), ntpBound);  // destroying an element unbinds it

    TDriverElementCommandsDiff diff(4);
    diff.BindRead(ntp);
    diff.BindWrite(ntp);
    // Replacing the read command must not remove the element from the registrar of ntp while the
    // write list still uses it. Only the replacement of the write command releases it.
    diff.BindRead(regime, true);  // still bound to ntp through the write list
    EXPECT_EQ(ntp->Registrar().Elements().IndexOf(&diff) >= 0, true);
    diff.BindWrite(regime, true);
    EXPECT_EQ(ntp->Registrar().Count(), ntpBound);
}

TEST_F(ExecuteListTest, AFreedCommandLeavesNoDanglingBinding) {
    int freed = 0;
    TDriverElementCommandsSame element(0);
    {
        auto c = CreateCommand<TTestPartRead>(exchange, catalogue, &freed);
        element.Bind(c.get());
        // The check refuses while an element is bound. Afterwards the command goes first, and its
        // destruction must take it out of the element's list, which would otherwise keep a dead
        // pointer.
        EXPECT_THROW(c->CheckNoBoundElements(), Exception);
    }
    EXPECT_EQ(element.Commands().Count(), 0);
}

// Every permanent and temporary command agrees with the code table: code, class, firmware, size.
TEST_F(ExecuteListTest, CommandsAgreeWithTheCodeTable) {
    std::vector<std::unique_ptr<TQZProtocolCommand>> solo;
    solo.push_back(CreateCommand<TQZCommandResetDevice>(exchange, catalogue));
    solo.push_back(CreateCommand<TQZCommandResetInterfacesProtocols>(exchange, catalogue));
    solo.push_back(CreateCommand<TQZCommandResetPostNum>(exchange, catalogue));
    // The permanent commands are copied into a list of raw pointers; the temporary ones stay owned
    // by solo, which lives until the end of the test.
    std::vector<TQZProtocolCommand*> all = Commands().Commands();
    for (auto& c : solo) all.push_back(c.get());
    // 17 permanent commands and the 3 temporary ones. A new command changes this number.
    EXPECT_EQ(all.size(), 20u);

    for (const TQZProtocolCommand* c : all) {
        const TQZRequestDescriptor d = c->RequestDescriptor();
        const TCommandCodeInfo* info = FindCommandCode(d.Cmd, d.Cmd1);
        ASSERT_NE(info, nullptr) << c->ClassName();
        const TCommandClassRef* ref = nullptr;
        // One code can have several classes, so the entry is matched by class name; unused slots
        // have a null name and are skipped.
        for (const TCommandClassRef& r : info->Classes)
            if (r.Name && std::string(r.Name) == c->ClassName()) ref = &r;
        ASSERT_NE(ref, nullptr) << c->ClassName();
        EXPECT_EQ(c->MinVersion(), info->MinVersion()) << c->ClassName();
        switch (info->SizeKind) {
            case skFixed: EXPECT_EQ(c->DataSize(), info->Sizes[0]) << c->ClassName(); break;
            case skReadWrite:
                // The direction of the matched class picks the size: for the season shift 27 bytes
                // when reading and 15 when writing.
                EXPECT_EQ(c->DataSize(), info->Sizes[ref->Direction == ccdRead ? 0 : 1]) << c->ClassName();
                break;
            // The current size of such a command can depend on the firmware, as with NTP, so the
            // buffer is compared with the largest variant instead.
            case skVariants: EXPECT_EQ(c->DataBufferSize(), MaxDataSize(*info)) << c->ClassName(); break;
            case skPassword: EXPECT_EQ(c->DataBufferSize(), kPasswordMaxLength + 1) << c->ClassName(); break;
            // A command with another size kind fails here until a check for that kind is added.
            default: ADD_FAILURE() << c->ClassName();
        }
    }
}

}  // namespace
}  // namespace kt2::testing
