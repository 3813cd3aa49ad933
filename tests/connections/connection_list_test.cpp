/*
 * Checks TccnConnectionList: giving out identifiers, finding and editing by ConID, device queries,
 * sorting, deep copies and the upgrade of older lists. MakeConnection and Ombra build complete
 * connections, and AddConnection stores a copy and writes the new ConID into the caller's object
 * as well. Loading needs a fixed order: CheckLoadedVersion accepts and records the version, and
 * UpgradeAfterLoad then acts on it.
 */
#include "connections/connection_list.h"

#include <gtest/gtest.h>

#include "common/exceptions.h"

namespace kt2 {
namespace {

TccnConnection MakeConnection(std::unique_ptr<TccnCustomDevice> device, int32_t factoryNum,
                              TDeviceProtocolType protocol = dptVelmar, TConModeType mode = cmtDirect232) {
    TccnConnection c;
    // Has to come before the move below, which leaves device null.
    device->SetFactoryNum(factoryNum);
    c.SetCustomDevice(std::move(device));
    c.SetCustomDeviceProtocol(CreateProtocolOfType(protocol));
    c.SetCustomConMode(CreateConModeOfType(mode));
    return c;
}

TccnConnection Ombra(int32_t factoryNum) { return MakeConnection(std::make_unique<TccnKT2710OMBRADev>(), factoryNum); }

TEST(ConnectionList, IdentifiersAreGivenInSequenceAndNeverReused) {
    TccnConnectionList list;
    // An empty list starts at -1, so the first identifier is 0.
    EXPECT_EQ(list.MaxID(), -1);
    TccnConnection c = Ombra(1);
    list.AddConnection(c);
    EXPECT_EQ(c.ConID, 0);  // the caller's object is updated too
    EXPECT_EQ(list.GetConnection(0)->ConID, 0);
    EXPECT_NE(list.GetConnection(0), &c);
    EXPECT_TRUE(list.DeleteConnection(0));
    TccnConnection d = Ombra(2);
    list.AddConnection(d);
    // Identifier 0 is free again after the deletion but must not be given out twice.
    EXPECT_EQ(d.ConID, 1);
    // The call uses up an identifier: it returns 2, and MaxID is 2 afterwards although no
    // connection has that ConID.
    EXPECT_EQ(list.NextConID(), 2);
    EXPECT_EQ(list.MaxID(), 2);
}

TEST(ConnectionList, HighestIdentifierNeverFallsBelowAPresentConID) {
    // A stored list may carry a highest identifier below its connections' ones.
    TccnConnectionList list;
    // AddItem lets the test set ConID by hand, as a loader would.
    list.AddItem().ConID = 7;
    list.AddItem().ConID = 3;
    // 2 is below the present 7, so MaxID must report 7 and the next connection gets 8.
    list.SetMaxID(2);
    EXPECT_EQ(list.MaxID(), 7);
    TccnConnection c = Ombra(5);
    list.AddConnection(c);
    EXPECT_EQ(c.ConID, 8);
    EXPECT_EQ(list.IndexOfConID(8), 2);
}

TEST(ConnectionList, OperationsAddressConnectionsByConID) {
    TccnConnectionList list;
    for (int i = 0; i < 3; ++i) {
        TccnConnection c = Ombra(100 + i);
        list.AddConnection(c);
    }
    EXPECT_EQ(list.IndexOfConID(2), 2);
    EXPECT_EQ(list.IndexOfConID(9), -1);
    EXPECT_EQ(list.FindByConID(9), nullptr);
    EXPECT_EQ(list.GetConnection(3), nullptr);
    EXPECT_EQ(list.GetConnection(-1), nullptr);

    // A copy: the list does not change until UpdateConnection finds the entry with the same ConID
    // and replaces it.
    TccnConnection edited = *list.FindByConID(1);
    edited.CustomDevice()->SetComment("Подстанция 1");
    EXPECT_TRUE(list.UpdateConnection(edited));
    EXPECT_EQ(list.FindByConID(1)->CustomDevice()->Comment(), "Подстанция 1");
    // No entry has this ConID, so the update must report false instead of adding one.
    edited.ConID = 42;
    EXPECT_FALSE(list.UpdateConnection(edited));
    EXPECT_FALSE(list.DeleteConnection(42));
    EXPECT_TRUE(list.DeleteConnection(1));
    EXPECT_EQ(list.Count(), 2);
    // Deleting ConID 1 moved this connection from index 2 to index 1. Indexes do not survive a
    // deletion, while ConIDs do.
    EXPECT_EQ(list.IndexOfConID(2), 1);
}

TEST(ConnectionList, DeviceQueries) {
    TccnConnectionList list;
    // All three share factory number 10, so a query has to compare the device type as well as the
    // number.
    TccnConnection a = Ombra(10), b = Ombra(10),
                   r = MakeConnection(std::make_unique<TccnR9AS2020Dev>(), 10);
    list.AddConnection(a);
    list.AddConnection(r);
    // The queries below must pass over it without reading a device.
    list.AddItem();  // a connection without a device
    struct Case {
        TDeviceType type;
        bool has, only;
    };
    // "Only" means exactly one device of that type, not that the list holds no other types: the
    // OMBRA and the R9 are both the only one of theirs.
    for (auto [type, has, only] : {Case{dtKT2710OMBRA, true, true}, Case{dtR9AS2020, true, true},
                                   Case{dtKT2710L12020, false, false}}) {
        EXPECT_EQ(list.HasDeviceType(type), has) << int(type);
        EXPECT_EQ(list.IsOnlyDeviceOfType(type), only) << int(type);
    }
    EXPECT_TRUE(list.HasDevice(dtKT2710OMBRA, 10));
    EXPECT_FALSE(list.HasDevice(dtKT2710OMBRA, 11));
    EXPECT_TRUE(list.IsOnlyDevice(dtKT2710OMBRA, 10));
    list.AddConnection(b);
    EXPECT_FALSE(list.IsOnlyDeviceOfType(dtKT2710OMBRA));  // two
    EXPECT_FALSE(list.IsOnlyDevice(dtKT2710OMBRA, 10));
    list.SetAllSelected(true);
    for (int i = 0; i < list.Count(); ++i) EXPECT_TRUE(list.GetConnection(i)->Selected);
}

// Keys in order: device type, factory number, protocol, connection mode. The R9 comes first in
// spite of its number 900, then -3 before the 5s. Among those, Velmar precedes IEC104 even over
// TCP (0 before 4), so protocol outranks mode, and within Velmar the serial mode precedes TCP (1
// and 5 before 0). Connections 1 and 5 are equal in all keys and keep the order in which they were
// added.
TEST(ConnectionList, SortOrder) {
    TccnConnectionList list;
    std::vector<TccnConnection> input;
    input.push_back(MakeConnection(std::make_unique<TccnKT2710OMBRADev>(), 5, dptVelmar, cmtDirectTCPIP));  // 0
    input.push_back(MakeConnection(std::make_unique<TccnKT2710OMBRADev>(), 5, dptVelmar, cmtDirect232));    // 1
    input.push_back(MakeConnection(std::make_unique<TccnR9AS2020Dev>(), 900));                              // 2
    input.push_back(MakeConnection(std::make_unique<TccnKT2710OMBRADev>(), -3));                            // 3
    input.push_back(MakeConnection(std::make_unique<TccnKT2710OMBRADev>(), 5, dptIEC104, cmtDirect232));    // 4
    input.push_back(MakeConnection(std::make_unique<TccnKT2710OMBRADev>(), 5, dptVelmar, cmtDirect232));    // 5
    for (auto& c : input) list.AddConnection(c);
    list.SortConnections();
    // ConIDs match the positions in input, because the list was empty and numbering starts at 0.
    const std::vector<int32_t> expected = {2, 3, 1, 5, 0, 4};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(list.GetConnection(static_cast<int>(i))->ConID, expected[i]);
}

TEST(ConnectionList, AssignMakesDeepCopies) {
    TccnConnectionList source;
    TccnConnection c = MakeConnection(std::make_unique<TccnKT2710L12020Dev>(), 77, dptVelmar, cmtPhoneModem232);
    source.AddConnection(c);
    source.UIParams.ConnectionGridParams.DevTypeColWidth = 222;
    TccnConnectionList target;
    // Assign must replace this item, not append to it, hence the count of 1 below.
    target.AddItem();
    target.Assign(source);
    ASSERT_EQ(target.Count(), 1);
    EXPECT_EQ(target.MaxID(), 0);
    EXPECT_EQ(target.UIParams.ConnectionGridParams.DevTypeColWidth, 222);
    EXPECT_TRUE(IsSameConnection(target.GetConnection(0), source.GetConnection(0), true));
    // A shared device would show 78 in the target too.
    source.GetConnection(0)->CustomDevice()->SetFactoryNum(78);
    EXPECT_EQ(target.GetConnection(0)->CustomDevice()->FactoryNum(), 77);
    // The copy must keep the concrete class of the mode, not just its base part.
    EXPECT_STREQ(target.GetConnection(0)->CustomConMode()->ClassName(), "TccnPhoneModem232ConMode");
}

TEST(ConnectionList, VersionTextAndOrder) {
    EXPECT_EQ(CurrentConnectionListVersion().Text(), "1.5.6");
    EXPECT_EQ(TVersionInfo(1, 0, 0, 12).Text(), "1.0.0.12");
    EXPECT_LT(TVersionInfo(1, 5, 6, 21), TVersionInfo(1, 5, 6, 22));
    // Parts are compared from the left: 6 beats 5 in the second place, whatever 9 and 99 say after
    // it.
    EXPECT_LT(TVersionInfo(1, 5, 9, 99), TVersionInfo(1, 6, 0, 0));
    int notified = 0;
    TVersionInfo v;
    v.OnChange = [&] { ++notified; };
    // The temporary has no handler, yet the Set below still notifies, so assignment must copy the
    // numbers and leave v's own OnChange in place.
    v = TVersionInfo(1, 2, 3, 4);
    v.Set(1, 2, 3, 5);
    EXPECT_EQ(notified, 2);
}

TEST(ConnectionList, VersionCheckOnLoad) {
    // The last one is newer by its build alone, so the build number takes part in the check.
    for (const TVersionInfo& newer : {TVersionInfo(1, 5, 7, 0), TVersionInfo(1, 6, 0, 0), TVersionInfo(1, 5, 6, 22)}) {
        TccnConnectionList list;
        try {
            list.CheckLoadedVersion(newer);
            ADD_FAILURE() << newer.Text();
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Текущая версия списка подключений (v1.5.6) меньше загружаемой версии (v" +
                                                 newer.Text() + "). Загрузка невозможна");
        }
        // A refused version must leave the list as it was, with both versions still current.
        EXPECT_EQ(list.Version, CurrentConnectionListVersion());
        EXPECT_EQ(list.LoadedVersion(), CurrentConnectionListVersion());
    }
    TccnConnectionList list;
    list.CheckLoadedVersion(TVersionInfo(1, 5, 5, 21));
    EXPECT_EQ(list.Version, CurrentConnectionListVersion());
    // An accepted older version is kept apart from Version, so the upgrade step can still tell
    // what was loaded.
    EXPECT_EQ(list.LoadedVersion(), TVersionInfo(1, 5, 5, 21));
}

TEST(ConnectionList, OldListsTakeTheDeviceAddressFromTheFactoryNumber) {
    for (auto [build, upgraded] : {std::pair{12u, true}, std::pair{13u, false}}) {
        TccnConnectionList list;
        TccnConnection c = Ombra(0x12345);
        list.AddConnection(c);
        TccnConnection modbus = MakeConnection(std::make_unique<TccnKT2710OMBRADev>(), 0x777, dptModbusRTU);
        list.AddConnection(modbus);
        list.CheckLoadedVersion(TVersionInfo(1, 0, 0, build));
        // Depends on the loaded version recorded by the call above.
        list.UpgradeAfterLoad();
        const auto* p = static_cast<TccnVelmarProtocol*>(list.GetConnection(0)->CustomDeviceProtocol());
        // The address takes the low 16 bits of the factory number: 0x12345 & 0xFFFF = 0x2345.
        // Without the upgrade it stays at 1.
        EXPECT_EQ(p->DeviceAddress(), upgraded ? 0x2345 : 1) << build;
        const auto* m = static_cast<TccnModbusProtocol*>(list.GetConnection(1)->CustomDeviceProtocol());
        // Modbus keeps its address for both builds, since the upgrade does not touch this
        // protocol.
        EXPECT_EQ(m->DevAddress(), 1);
    }
}

}  // namespace
}  // namespace kt2
