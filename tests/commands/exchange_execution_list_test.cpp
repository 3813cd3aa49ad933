// The execution list as the request thread sees it.

#include "commands/exchange_execution_list.h"

#include <gtest/gtest.h>

#include "commands_fixture.h"

namespace kt2::testing {
namespace {

using ExchangeListTest = CommandsFixture;

// The values a write sends are those of the edit storage when the exchange was started: later edits
// on the pages do not reach the thread, and the thread never reads the edit storage.
TEST_F(ExchangeListTest, WrittenValuesAreTakenWhenTheListIsHandedOver) {
    E<TElementStorageWord>(41422).SetValue(123);
    driver->PrepareWriting(List({41422}));  // NTP port alone: its group is read first
    TQZExecutionList list(*driver, edit);
    E<TElementStorageWord>(41422).SetValue(999);  // the user edits on while the exchange runs

    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Direction(0), edRead);
    EXPECT_EQ(list.Direction(1), edWrite);
    EXPECT_EQ(list.ReadBeforeWrite(1), 0);
    X<TElementStorageWord>(41422).SetValue(7);  // what the read brought
    X<TElementStorageWord>(41423).SetValue(3600);
    list.CopyWrittenParameters(1);
    EXPECT_EQ(X<TElementStorageWord>(41422).Value(), 123);
    EXPECT_EQ(X<TElementStorageWord>(41423).Value(), 3600);  // not written: the value read stays
}

// A block smaller than the command's buffer (NTP before 22.13) goes into the buffer; the buffer keeps
// its size, so a later gather of the larger form fits.
TEST_F(ExchangeListTest, AReceivedBlockKeepsTheCommandsBuffer) {
    driver->Context().SetFirmwareVersion(MakeVersion(22, 12));
    driver->PrepareReading(List({41422}));
    TQZExecutionList list(*driver, edit);
    IExchangeCommand* ntp = list.Command(0);
    ASSERT_EQ(ntp->DataSize(), 9u);
    ntp->TakeData(TDevByteArray{1, 192, 168, 0, 10, 0x7B, 0x00, 0x10, 0x0E});
    EXPECT_EQ(ntp->DataLength(), 10u);
    ntp->ParseParameters();
    EXPECT_EQ(X<TElementStorageWord>(41422).Value(), 123);
    driver->Context().SetFirmwareVersion(MakeVersion(22, 13));
    EXPECT_NO_THROW(ntp->GatherParameters());
}

TEST_F(ExchangeListTest, SystemDataReadIsMadeForTheExchangeAndRemovedAfterIt) {
    driver->PrepareReading(List({48}));  // work regime
    TQZExecutionList list(*driver, edit);
    EXPECT_EQ(list.FindSystemDataRead(), -1);
    const size_t added = list.AddTemporarySystemDataRead();
    list.MoveToFront(added);
    EXPECT_TRUE(list.Command(0)->IsSystemDataRead());
    EXPECT_FALSE(list.Command(1)->IsSystemDataRead());
    list.RemoveTemporaryEntries();
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_FALSE(list.Command(0)->IsSystemDataRead());
}

}  // namespace
}  // namespace kt2::testing
