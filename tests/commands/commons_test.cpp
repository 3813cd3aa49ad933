/*
 * Checks what the shared state does when the connection changes and how a connection becomes the
 * target of an exchange. SetConnection compares the new connection with the current one, drops
 * passwords and firmware version when the meter differs, and refuses any change while a request
 * thread is running. MakeExchangeTarget turns device, protocol and channel into plain data or
 * throws.
 */
#include "commands/commons.h"

#include <gtest/gtest.h>

#include "common/exceptions.h"
#include "connections/con_modes.h"
#include "connections/device_protocols.h"
#include "connections/devices.h"

namespace kt2 {
namespace {

// Builds a complete connection to one local address. The factory number is what makes two of these
// differ as meters.
TccnConnection TcpOmbra(int32_t factoryNum, uint16_t port = 5000,
                        TDeviceProtocolType protocol = dptVelmar) {
    TccnConnection c;
    auto device = std::make_unique<TccnKT2710OMBRADev>();
    device->SetFactoryNum(factoryNum);
    c.SetCustomDevice(std::move(device));
    c.SetCustomDeviceProtocol(CreateProtocolOfType(protocol));
    c.SetCustomConMode(CreateConModeOfType(cmtDirectTCPIP));
    // The cast holds because the mode was created just above with the direct TCP/IP type.
    auto& tcp = static_cast<TccnDirectTCPIPConMode&>(*c.CustomConMode()).TCPIPInterface();
    tcp.SetIpAddress("127.0.0.1");
    tcp.SetIpPort(port);
    return c;
}

TEST(Commons, AnotherMeterForgetsPasswordsAndFirmware) {
    TCommons commons;
    const TccnConnection a = TcpOmbra(5);
    commons.SetConnection(&a);
    commons.Settings().Passwords().SetPassword(1, "1111");
    commons.Settings().Passwords().SetAccepted(1, true);
    commons.Firmware().SetVersion(MakeVersion(22, 35));

    // A copy at another address is still the same meter, so the comparison goes by content and not
    // by pointer.
    const TccnConnection same = a;
    commons.SetConnection(&same);
    EXPECT_EQ(commons.Settings().Passwords().Password(1), "1111");
    EXPECT_TRUE(commons.Firmware().VersionKnown());

    const TccnConnection other = TcpOmbra(6);
    commons.SetConnection(&other);
    EXPECT_EQ(commons.Settings().Passwords().Password(1), "");
    EXPECT_FALSE(commons.Settings().Passwords().Accepted(1));
    EXPECT_FALSE(commons.Firmware().VersionKnown());

    commons.Settings().Passwords().SetPassword(2, "2222");
    commons.SetConnection(nullptr);
    // Dropping the connection forgets the passwords too, so they cannot pass to whatever is
    // connected next.
    EXPECT_EQ(commons.Settings().Passwords().Password(2), "");
    EXPECT_EQ(commons.Settings().Connection(), nullptr);
}

TEST(Commons, ExchangeTargetFromAConnection) {
    const TccnConnection c = TcpOmbra(123, 5001);
    const TExchangeTarget t = MakeExchangeTarget(c);
    EXPECT_EQ(t.DeviceTypeCode, 12);
    // The helper sets no address, so 1 is the device's default.
    EXPECT_EQ(t.DeviceAddress, 1);
    EXPECT_EQ(t.Channel.Kind, pcaEthernetTCP);
    EXPECT_EQ(t.Channel.TCP.Port, 5001);
    EXPECT_EQ(t.ChannelName, "127.0.0.1:5001");
    EXPECT_NE(t.Description.find("  №123  Адрес: 1"), std::string::npos) << t.Description;

    struct Case {
        TccnConnection connection;
        const char* message;
    };
    TccnConnection noDevice = TcpOmbra(1);
    noDevice.SetCustomDevice(nullptr);
    // The connections are valid except for one point each, so the message shows which check
    // refused them.
    const Case cases[] = {
        {TcpOmbra(1, 5000, dptIEC104), "Поток TRequestThreadQZ не предназначен для работы по протоколу TccnIEC104Protocol"},
        {noDevice, "Измеритель не указан"},
    };
    for (const Case& k : cases) {
        try {
            MakeExchangeTarget(k.connection);
            ADD_FAILURE() << k.message;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), k.message);
        }
    }
    // A TCP port that was never set cannot be handed to a channel.
    EXPECT_THROW(MakeExchangeTarget(TcpOmbra(1, 0)), EArgumentError);
}

// Waits until it is stopped.
class TWaitingThread : public TRequestThread {
    // The wait takes the stop token, so Stop() ends it long before the full time. Without it
    // WaitIdle below would run out.
    void Execute() override { SleepFor(60000, StopToken()); }
};

TEST(Commons, TheConnectionStaysWhileAnExchangeRuns) {
    TCommons commons;
    const TccnConnection a = TcpOmbra(5), b = TcpOmbra(6);
    ASSERT_TRUE(commons.SetConnection(&a));
    commons.Settings().Passwords().SetPassword(1, "1111");
    ASSERT_TRUE(commons.ThreadManager().StartThread(std::make_unique<TWaitingThread>()));
    // A refused change returns false and leaves the passwords of the running exchange in place.
    EXPECT_FALSE(commons.SetConnection(&b));
    EXPECT_EQ(commons.Settings().Passwords().Password(1), "1111");
    commons.ThreadManager().Stop();
    // Stop() only asks the thread to end. The connection may be changed once the manager is idle.
    ASSERT_TRUE(commons.ThreadManager().WaitIdle(5000));
    EXPECT_TRUE(commons.SetConnection(&b));
    EXPECT_EQ(commons.Settings().Passwords().Password(1), "");
}

TEST(Commons, NoExchangeWithoutAConnection) {
    TCommons commons;
    std::string error;
    EXPECT_FALSE(commons.StartExchange(false, nullptr, error));
    EXPECT_EQ(error, "Не выбрано подключение");
    // The refusal comes without a thread left behind, so a later start is still possible.
    EXPECT_TRUE(commons.ThreadManager().CanStart());
}

}  // namespace
}  // namespace kt2
