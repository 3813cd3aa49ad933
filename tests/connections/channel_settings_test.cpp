/*
 * Checks how MakeChannelSettings turns a connection mode into a TPCASettingsEx record. Each test
 * fills a mode object, converts it and compares the fields. Kind tells whether the ComPort or the
 * TCP part is in use, and the other part must keep its default values. The optional second
 * argument ends up in Flag, which is 0 without it.
 */
#include "connections/channel_settings.h"

#include <gtest/gtest.h>

#include "common/exceptions.h"

namespace kt2 {
namespace {

TEST(ChannelSettings, SerialModes) {
    struct Case {
        TConModeType type;
        TComPortMode mode;
        bool lineControl;
    };
    for (auto [type, mode, lineControl] :
         {Case{cmtDirect232, cpmDirect, true}, Case{cmtQZOptoAttach232, cpmOptoProbe, true},
          Case{cmtPhoneModem232, cpmPhoneModem, false}, Case{cmtRadioModem232, cpmRadioModem, false}}) {
        auto m = CreateConModeOfType(type);
        // The cast is unchecked and holds because the four modes listed are serial; a TCP mode in
        // this table would make it undefined behaviour.
        auto& com = static_cast<TccnComPortInterface&>(*m->CustomCommInterface());
        com.SetPortName("/dev/ttyUSB0");  // longer than six characters: kept whole
        com.SetBaudrate(9600);
        // 300 does not fit in one byte, so a narrower field would show up here.
        m->SetMaxAttemptCountOnConnect(300);
        const TPCASettingsEx s = MakeChannelSettings(*m, 7);
        EXPECT_EQ(s.Kind, pcaComPort) << int(type);
        EXPECT_EQ(s.ComPort.PortName, "/dev/ttyUSB0");
        EXPECT_EQ(s.ComPort.BaudRate, 9600);
        EXPECT_EQ(s.ComPort.Mode, mode) << int(type);
        EXPECT_EQ(s.ComPort.LineControl, lineControl) << int(type);
        EXPECT_EQ(s.MaxAttemptCountOnConnect, 300);
        EXPECT_EQ(s.Fixed, 1);
        EXPECT_EQ(s.Flag, 7);
        EXPECT_EQ(s.TCP, TPCAEthernetTCPSettings{});
    }
}

TEST(ChannelSettings, PhoneModemDialling) {
    TccnPhoneModem232ConMode m;
    m.PhoneModem().SetInitString("ATX3");
    m.PhoneModem().SetPhoneNumber("84951234567");
    m.PhoneModem().SetDialType(pmdtPulse);
    TPCASettingsEx s = MakeChannelSettings(m);
    EXPECT_EQ(s.ComPort.InitString, "ATX3");
    EXPECT_TRUE(s.ComPort.Dial);
    EXPECT_EQ(s.ComPort.PhoneNumber, "84951234567");
    EXPECT_FALSE(s.ComPort.ToneDial);
    EXPECT_EQ(s.Flag, 0);
    // The record is a snapshot: a later change to the mode needs a new call to be seen.
    m.PhoneModem().SetDialType(pmdtTone);
    EXPECT_TRUE(MakeChannelSettings(m).ComPort.ToneDial);

    m.PhoneModem().SetConnectType(pmctDirect);  // a leased line: no dialling
    s = MakeChannelSettings(m);
    EXPECT_FALSE(s.ComPort.Dial);
    // The modem object still has its number, but the record must leave it out when nothing is
    // dialled. The init string is sent either way.
    EXPECT_EQ(s.ComPort.PhoneNumber, "");
    EXPECT_EQ(s.ComPort.InitString, "ATX3");
}

TEST(ChannelSettings, RadioModemAndLongStrings) {
    TccnRadioModem232ConMode m;
    // Text over the capacity is cut without an error.
    m.RadioModem().SetInitString(std::string(300, 'A'));
    // "Я" takes two bytes in UTF-8, so a cut by bytes would lose one '1' too many.
    m.RadioModem().SetCallNumber("Я" + std::string(299, '1'));
    const TPCASettingsEx s = MakeChannelSettings(m);
    EXPECT_EQ(s.ComPort.InitString, std::string(kPCAShortStringCapacity, 'A'));
    // Cut by characters, not bytes: "Я" is one character of the record.
    EXPECT_EQ(s.ComPort.CallSign, "Я" + std::string(kPCAShortStringCapacity - 1, '1'));
}

TEST(ChannelSettings, TCP) {
    TccnDirectTCPIPConMode m;
    m.TCPIPInterface().SetIpAddress("192.168.100.200");
    // The highest port; a signed 16-bit field would turn it into -1.
    m.TCPIPInterface().SetIpPort(65535);
    m.SetMaxAttemptCountOnConnect(3);
    TPCASettingsEx s = MakeChannelSettings(m, 2);
    EXPECT_EQ(s.Kind, pcaEthernetTCP);
    EXPECT_EQ(s.TCP.IPAddress, "192.168.100.200");
    EXPECT_EQ(s.TCP.Port, 65535);
    EXPECT_EQ(s.MaxAttemptCountOnConnect, 3);
    EXPECT_EQ(s.Fixed, 1);
    EXPECT_EQ(s.Flag, 2);
    EXPECT_EQ(s.ComPort, TPCAComPortSettings{});

    // Sixteen characters, so the cut drops the final '1'.
    m.TCPIPInterface().SetIpAddress("192.168.100.2001");
    EXPECT_EQ(MakeChannelSettings(m).TCP.IPAddress, "192.168.100.200");  // the record holds 15 characters
    m.TCPIPInterface().SetIpPort(0);  // never set
    // Port 0 is refused with an exception, unlike the long address, which is shortened.
    EXPECT_THROW(MakeChannelSettings(m), EArgumentError);
}

}  // namespace
}  // namespace kt2
