/*
 * Exercises a connection, made of a meter, a protocol and a connection mode, as one value that is
 * copied, compared and checked against lists of permitted combinations. Several tests start from
 * the helper that builds a complete connection and then vary one part, so a failure points at that
 * part. Parts are created from type codes or from class names, and the later tests pin those
 * names, the default values, the display lines, the numeric limits and the order of published
 * properties. The tests share no state with each other.
 */
#include "connections/connection.h"

#include <gtest/gtest.h>

#include "common/exceptions.h"
#include "connections/connection_options.h"

namespace kt2 {
namespace {

// Sets the three parts from type codes; the default arguments are the baseline that the comparison
// test varies. Code that reaches a part through static_cast depends on the types passed here:
// TccnDirect232ConMode is a valid cast only because the default mode is cmtDirect232.
TccnConnection Full(TDeviceType device = dtKT2710OMBRA, TDeviceProtocolType protocol = dptVelmar,
                    TConModeType mode = cmtDirect232) {
    TccnConnection c;
    c.SetCustomDevice(CreateDeviceOfType(device));
    c.SetCustomDeviceProtocol(CreateProtocolOfType(protocol));
    c.SetCustomConMode(CreateConModeOfType(mode));
    return c;
}

TEST(Connection, AssignCopiesPartsDeeplyWithTheirClasses) {
    TccnConnection source = Full(dtR9AS2020, dptIEC101, cmtRadioModem232);
    source.ConID = 4;
    source.Selected = true;
    source.CustomDevice()->SetComment("Щит №2");
    static_cast<TccnRadioModem232ConMode*>(source.CustomConMode())->RadioModem().SetCallNumber("R-17");

    // The target starts with a different class in each of its three parts, so copying fields into
    // the existing objects would not be enough: Assign has to replace the objects themselves.
    TccnConnection target = Full();
    target.Assign(source);
    EXPECT_EQ(target.ConID, 4);
    // Assign carries ConID over but not Selected, which was set to true on the source alone.
    EXPECT_FALSE(target.Selected);
    EXPECT_STREQ(target.CustomDevice()->ClassName(), "TccnR9AS2020Dev");
    EXPECT_EQ(target.CustomDevice()->DeviceType(), dtR9AS2020);
    EXPECT_STREQ(target.CustomDeviceProtocol()->ClassName(), "TccnIEC101Protocol");
    auto* mode = dynamic_cast<TccnRadioModem232ConMode*>(target.CustomConMode());
    // The dynamic_cast gives null if the mode kept its old class, and ASSERT leaves the test
    // before the pointer is used.
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->RadioModem().CallNumber(), "R-17");
    // Different pointers show that the mode was cloned. The comment changed on the source
    // afterwards shows the same for the device, because a shared object would pass the new text on
    // to the target.
    EXPECT_NE(target.CustomConMode(), source.CustomConMode());
    source.CustomDevice()->SetComment("изменено");
    EXPECT_EQ(target.CustomDevice()->Comment(), "Щит №2");
}

// Assign on a mode works part by part. The parts of both sides must match in kind, and the two
// serial cases below show the difference between a part of the wrong kind, which throws, and a
// part that has no counterpart, which is ignored.
TEST(Connection, ModeAssignCopiesIntoItsOwnParts) {
    TccnDirectTCPIPConMode tcp;
    tcp.TCPIPInterface().SetIpAddress("127.0.0.1");
    tcp.TCPIPInterface().SetIpPort(5000);
    tcp.SetMaxAttemptCountOnConnect(9);
    TccnDirectTCPIPConMode copy;
    copy.Assign(tcp);
    EXPECT_EQ(copy.TCPIPInterface().IpAddress(), "127.0.0.1");
    EXPECT_EQ(copy.TCPIPInterface().IpPort(), 5000);
    EXPECT_EQ(copy.MaxAttemptCountOnConnect(), 9);
    // A serial mode cannot take a TCP interface.
    TccnDirect232ConMode serial;
    EXPECT_THROW(serial.Assign(tcp), Exception);
    // A part the target lacks is skipped.
    TccnPhoneModem232ConMode phone;
    phone.PhoneModem().SetPhoneNumber("123");
    // Both modes own a serial port, so the port settings can be copied; only the modem has nowhere
    // to go.
    EXPECT_NO_THROW(serial.Assign(phone));
}

// The third argument decides whether the bookkeeping fields count. With false, a different ConID
// and Selected still compare equal; with true, the same pair is different. As b changes both
// fields together, the test does not tell which of them made the difference. A null on either side
// means not the same.
TEST(Connection, IsSameConnection) {
    const TccnConnection a = Full();
    TccnConnection b = Full();
    b.ConID = 5;
    b.Selected = true;
    EXPECT_TRUE(IsSameConnection(&a, &b, false));
    EXPECT_FALSE(IsSameConnection(&a, &b, true));
    EXPECT_FALSE(IsSameConnection(&a, nullptr, false));
    EXPECT_FALSE(IsSameConnection(nullptr, &a, false));

    // One deviation from the baseline: apply edits a fresh connection and what names the edit in
    // the failure text.
    struct Change {
        const char* what;
        std::function<void(TccnConnection&)> apply;
    };
    // Each entry touches a single setting, so an entry that still compares equal names the setting
    // the comparison overlooks. The list covers plain values, replaced classes and a part that is
    // removed. A new setting that should matter for equality needs an entry here.
    const std::vector<Change> changes = {
        {"factory number", [](TccnConnection& c) { c.CustomDevice()->SetFactoryNum(1); }},
        {"comment", [](TccnConnection& c) { c.CustomDevice()->SetComment("x"); }},
        {"meter class", [](TccnConnection& c) { c.SetCustomDevice(CreateDeviceOfType(dtKT2710L22020)); }},
        {"protocol class", [](TccnConnection& c) { c.SetCustomDeviceProtocol(CreateProtocolOfType(dptModbusTCP)); }},
        {"device address",
         [](TccnConnection& c) { static_cast<TccnVelmarProtocol*>(c.CustomDeviceProtocol())->SetDeviceAddress(2); }},
        {"no protocol", [](TccnConnection& c) { c.SetCustomDeviceProtocol(nullptr); }},
        {"port", [](TccnConnection& c) {
             static_cast<TccnDirect232ConMode*>(c.CustomConMode())->ComPortInterface().SetPortName("/dev/ttyS1");
         }},
        {"baud rate", [](TccnConnection& c) {
             static_cast<TccnDirect232ConMode*>(c.CustomConMode())->ComPortInterface().SetBaudrate(9600);
         }},
        {"attempts", [](TccnConnection& c) { c.CustomConMode()->SetMaxAttemptCountOnConnect(6); }},
        {"mode class", [](TccnConnection& c) { c.SetCustomConMode(CreateConModeOfType(cmtQZOptoAttach232)); }},
    };
    for (const auto& change : changes) {
        // A new baseline per entry keeps the edits from adding up; otherwise the first difference
        // would hide the later ones.
        TccnConnection changed = Full();
        change.apply(changed);
        EXPECT_FALSE(IsSameConnection(&a, &changed, false)) << change.what;
    }
    // A string cannot be confused with the fields that follow it.
    TccnConnection p1 = Full(dtKT2710OMBRA, dptVelmar, cmtPhoneModem232), p2 = p1;
    // The init string of p1 contains text that looks like a phone number property, while p2 keeps
    // the number in its own field. Comparing the settings as loosely joined text could mix the two
    // up.
    static_cast<TccnPhoneModem232ConMode*>(p1.CustomConMode())->PhoneModem().SetInitString("AT;PhoneNumber=1");
    static_cast<TccnPhoneModem232ConMode*>(p2.CustomConMode())->PhoneModem().SetInitString("AT");
    static_cast<TccnPhoneModem232ConMode*>(p2.CustomConMode())->PhoneModem().SetPhoneNumber("1");
    EXPECT_FALSE(IsSameConnection(&p1, &p2, false));
}

// The check looks at the meter first, then the protocol, then the mode, and reports only the first
// refusal. The cases run against two lists: the program's own, with four meters, and a narrow one
// that makes refusals easy to provoke.
TEST(Connection, CheckConnectionRunsItsChecksInOrder) {
    TccnConnectionListUIOptions options = CreateProgramConnectionOptions();
    ASSERT_EQ(options.DeviceTypeOptions().size(), 4u);
    EXPECT_EQ(options.DeviceTypeOptions()[0].DeviceType, dtKT2710OMBRA);
    EXPECT_EQ(options.DeviceTypeOptions()[3].DeviceType, dtR9AS2020);
    EXPECT_FALSE(options.MultiSelect);

    // A connection with parts still unset is accepted. Without a protocol or mode there is nothing
    // to refuse, and without a meter there is no entry whose limits could apply.
    TccnConnection onlyDevice;
    onlyDevice.SetCustomDevice(CreateDeviceOfType(dtKT2710L12020));
    TccnConnection noDevice = Full();
    noDevice.SetCustomDevice(nullptr);
    noDevice.SetCustomDeviceProtocol(CreateProtocolOfType(dptIEC104));
    TccnConnectionListUIOptions narrow;
    // The permitted protocols and modes are bit masks built by joining TypeBit values. This entry
    // allows one meter with two protocols, over TCP only.
    narrow.AddDeviceTypeOptions(dtR9AS2020, TypeBit(dptVelmar) | TypeBit(dptIEC101), TypeBit(cmtDirectTCPIP));

    struct Case {
        const char* what;
        // Held by reference, so both option lists must be declared before the table and live as
        // long as it does. The connection next to it is a copy.
        const TccnConnectionListUIOptions& options;
        TccnConnection connection;
        bool ok;
        const char* message;
    };
    // The refused cases for the narrow list are wrong in more than one way where possible. The
    // "meter" case also has a forbidden protocol and mode, and the "protocol" case a forbidden
    // mode, so the expected text proves which check came first.
    const std::vector<Case> cases = {
        {"only a device", options, onlyDevice, true, ""},
        {"no device", options, noDevice, true, ""},
        {"allowed", options, Full(dtR9AS2020, dptVelmar, cmtQZOptoAttach232), true, ""},
        {"meter", narrow, Full(dtKT2710OMBRA, dptIEC104, cmtDirect232), false,
         "Заданный тип измерителя не поддерживается"},
        // the protocol is checked before the mode
        {"protocol", narrow, Full(dtR9AS2020, dptModbusRTU, cmtDirect232), false,
         "Заданный тип протокола для данного типа измерителя не поддерживается"},
        {"mode", narrow, Full(dtR9AS2020, dptIEC101, cmtDirect232), false,
         "Заданный тип подключения для данного типа измерителя не поддерживается"},
        {"program protocol", options, Full(dtKT2710L22020, dptIEC101, cmtDirect232), false,
         "Заданный тип протокола для данного типа измерителя не поддерживается"},
    };
    for (const auto& c : cases) {
        // The old text must be gone after a successful check, where an empty message is expected;
        // a check that wrote only on failure would leave "stale" behind.
        std::string message = "stale";
        EXPECT_EQ(c.options.CheckConnection(&c.connection, message), c.ok) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
    }
    std::string message;
    EXPECT_FALSE(options.CheckConnection(nullptr, message));
    EXPECT_EQ(message, "Не задано подключение");

    // An empty mask would permit nothing, so adding such an entry throws. ADD_FAILURE is reached
    // only if no exception came.
    TccnConnectionListUIOptions bad;
    try {
        bad.AddDeviceTypeOptions(dtR9AS2020, 0, kAllConModeTypes);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Не задан список разрешенных типов протоколов");
    }
    try {
        bad.AddDeviceTypeOptions(dtR9AS2020, kAllDeviceProtocolTypes, 0);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Не задан список разрешенных типов подключений");
    }
    // Both refused calls left the list empty, so the masks are validated before an entry is
    // stored.
    EXPECT_TRUE(bad.DeviceTypeOptions().empty());
    // The lookup returns a pointer to the entry, or null for a meter that is not listed, so
    // callers have to test it before use.
    EXPECT_EQ(options.FindDeviceTypeOptions(dtKT2710L12020)->AllowedConModes, kAllConModeTypes);
    EXPECT_EQ(narrow.FindDeviceTypeOptions(dtKT2710OMBRA), nullptr);
}

// Values beyond the limits must throw and leave the stored value as it was. Each limit is tried
// through the setter and through the property found by name, because the two are separate ways in.
TEST(Connection, PortsAndAttemptCountsOutsideTheirRangeAreRefused) {
    TccnTCPIPInterface tcp;
    tcp.SetIpPort(65535);
    // Cut to 16 bits, 65536 would become 0 and 70000 would become 4464. The value -1 would become
    // 65535, which is already stored, so only the exception reveals that case.
    for (int32_t bad : {-1, 65536, 70000}) {
        EXPECT_THROW(tcp.SetIpPort(bad), EArgumentError) << bad;
        EXPECT_THROW(tcp.FindProperty("IpPort")->setInteger(bad), EArgumentError) << bad;
    }
    EXPECT_EQ(tcp.IpPort(), 65535);  // not truncated
    // The loop above has shown that 65536 throws; this block looks at the text, which names the
    // class and the method.
    try {
        tcp.SetIpPort(65536);
    } catch (const EArgumentError& e) {
        EXPECT_STREQ(e.what(), "TccnTCPIPInterface.SetIpPort. Ошибочные входные данные.");
    }

    TccnDirect232ConMode mode;
    TccnVelmarProtocol velmar;
    TccnModbusRTUProtocol modbus;
    // Zero is refused along with negative counts, and 65535 is accepted below as the upper end.
    for (int32_t bad : {0, -5, 65536}) {
        EXPECT_THROW(mode.SetMaxAttemptCountOnConnect(bad), EArgumentError) << bad;
        EXPECT_THROW(mode.FindProperty("MaxAttemptCountOnConnect")->setInteger(bad), EArgumentError) << bad;
        EXPECT_THROW(velmar.SetMaxAttemptCount(bad), EArgumentError) << bad;
        EXPECT_THROW(modbus.FindProperty("MaxAttemptCount")->setInteger(bad), EArgumentError) << bad;
    }
    mode.SetMaxAttemptCountOnConnect(65535);
    EXPECT_EQ(mode.MaxAttemptCountOnConnect(), 65535);
    // The count is still the default 5 after the refused calls.
    EXPECT_EQ(velmar.MaxAttemptCount(), 5);
    // 16- and 8-bit properties refuse what does not fit as well.
    EXPECT_THROW(velmar.FindProperty("DeviceAddress")->setInteger(65536), EArgumentError);
    EXPECT_THROW(modbus.FindProperty("DevAddress")->setInteger(256), EArgumentError);
    TccnPhoneModem modem;
    // The value 2 would fit any integer width, so this refusal comes from the values DialType
    // permits and not from its storage size.
    EXPECT_THROW(modem.FindProperty("DialType")->setInteger(2), EArgumentError);
}

TEST(Connection, DefaultsAndParameterLines) {
    TccnPhoneModem232ConMode phone;
    EXPECT_EQ(phone.ComPortInterface().PortName(), "COM1");
    EXPECT_EQ(phone.ComPortInterface().Baudrate(), 115200u);
    EXPECT_EQ(phone.MaxAttemptCountOnConnect(), 5);
    phone.PhoneModem().SetPhoneNumber("84951234567");
    // A display line is a caption, an equals sign and the value. The phone number is listed for a
    // dialled connection only: after the switch to pmctDirect the list is empty, although the
    // number is still set.
    EXPECT_EQ(phone.PhoneModem().CreateParamsList(), std::vector<std::string>{"Номер: =84951234567"});
    phone.PhoneModem().SetConnectType(pmctDirect);
    EXPECT_TRUE(phone.PhoneModem().CreateParamsList().empty());
    EXPECT_EQ(phone.ComPortInterface().CreateParamsList(), (std::vector<std::string>{"Порт: =COM1", "Ск-ть: =115200"}));

    TccnDirectTCPIPConMode tcp;
    EXPECT_EQ(tcp.TCPIPInterface().IpPort(), 0);
    // An unset address still produces its line, with nothing after the equals sign.
    EXPECT_EQ(tcp.TCPIPInterface().CreateParamsList(), (std::vector<std::string>{"IP-адрес: =", "IP-порт: =0"}));
    EXPECT_EQ(TccnVelmarProtocol().CreateParamsList(), std::vector<std::string>{"Адрес: =1"});
    EXPECT_EQ(TccnIEC101Protocol().CreateParamsList(), std::vector<std::string>{"Адрес: =1"});
    EXPECT_TRUE(TccnIEC104Protocol().CreateParamsList().empty());
    EXPECT_EQ(TccnModbusTCPProtocol().CreateParamsList(), std::vector<std::string>{"Адрес: =1"});
    EXPECT_EQ(TccnRadioModem().CreateParamsList(), std::vector<std::string>{"Позывной: ="});
    EXPECT_TRUE(TccnQZOptoAttach().CreateParamsList().empty());
    EXPECT_EQ(TccnVelmarProtocol().MaxDataCount(), 1000);
}

// Pins the display names, the identifiers and the creation of objects by class name. Unknown input
// is answered quietly: an empty string for a name and null for an object, with no exception.
TEST(Connection, NamesAndRegistry) {
    EXPECT_EQ(DeviceTypeShortName(dtKT2710OMBRA), "KT2-7.10 (ОМБРА v10+)");
    EXPECT_EQ(DeviceTypeFullName(dtKT2710OMBRA), "Вельмар\u2013KT2-7.10 (ОМБРА v10+)");
    EXPECT_EQ(DeviceTypeFullName(dtR9AS2020), "Вельмар–R9 (A/S v20+)");
    EXPECT_EQ(DeviceTypeIdentifier(dtKT2710L22020), "dtKT2710L22020");
    EXPECT_EQ(DeviceTypeShortName(static_cast<TDeviceType>(13)), "");
    EXPECT_EQ(CreateDeviceOfType(static_cast<TDeviceType>(0)), nullptr);
    EXPECT_EQ(ConModeTypeName(cmtQZOptoAttach232), "ОП - RS232 (USB)");
    EXPECT_EQ(DeviceProtocolTypeName(dptIEC104), "МЭК 104");
    EXPECT_EQ(PhoneModemConnectTypeName(pmctDialing), "Коммутируемый (АТС)");
    EXPECT_EQ(ConModeTypeInfo().Ordinal("cmtDirectTCPIP"), 3);

    for (const char* name : {"TccnR9AS2020Dev", "TccnKT2710L12020Dev", "TccnKT2710L22020Dev", "TccnKT2710OMBRADev",
                             "TccnVelmarProtocol", "TccnIEC101Protocol", "TccnIEC104Protocol", "TccnModbusRTUProtocol",
                             "TccnModbusTCPProtocol", "TccnDirect232ConMode", "TccnPhoneModem232ConMode",
                             "TccnRadioModem232ConMode", "TccnDirectTCPIPConMode", "TccnQZOptoAttach232ConMode",
                             "TccnComPortInterface", "TccnTCPIPInterface", "TccnPhoneModem", "TccnRadioModem",
                             "TccnQZOptoAttach"}) {
        // A round trip: the object made from a name must report that same name, or a connection
        // identified by class names could not be rebuilt.
        auto object = CreateConnectionObject(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_STREQ(object->ClassName(), name);
    }
    EXPECT_EQ(CreateConnectionObject("TccnUnknownDev"), nullptr);
    EXPECT_NE(CreateConnectionPart<TccnCustomConMode>("TccnDirectTCPIPConMode"), nullptr);
    // The class exists, but it is a mode and not a device, so the typed creation returns null
    // instead of an object of the wrong family.
    EXPECT_EQ(CreateConnectionPart<TccnCustomDevice>("TccnDirectTCPIPConMode"), nullptr);  // another family
}

TEST(Connection, PublishedPropertiesInStoredOrder) {
    TccnPhoneModem232ConMode mode;
    std::vector<std::string> names;
    // Stored in a std::function because the lambda calls itself through the captured variable. An
    // object property adds no name of its own; its properties are listed with its name as prefix,
    // as in "CustomCommInterface." followed by "PortName".
    std::function<void(TccnPersistent&, const std::string&)> walk = [&](TccnPersistent& o, const std::string& prefix) {
        for (auto& p : o.PublishedProperties()) {
            if (p.kind == pkObject) {
                if (auto* sub = p.getObject()) walk(*sub, prefix + std::string(p.name) + ".");
            } else {
                names.push_back(prefix + std::string(p.name));
            }
        }
    };
    walk(mode, "");
    // The comparison depends on order, so moving a property fails here even if none is lost. The
    // attempt count comes first, then the port, then the modem.
    EXPECT_EQ(names, (std::vector<std::string>{"MaxAttemptCountOnConnect", "CustomCommInterface.PortName",
                                               "CustomCommInterface.Baudrate", "CustomCommHardware.InitString",
                                               "CustomCommHardware.ConnectType", "CustomCommHardware.PhoneNumber",
                                               "CustomCommHardware.DialType"}));
}

}  // namespace
}  // namespace kt2
