/*
 * Checks strict dotted-decimal parsing, then runs client sockets against listeners on the loopback
 * address, so no outside network is needed. Each listener takes a port picked by the system, and
 * the client connects to the number it reports. The failures are forced: a closed listener gives a
 * refusal, and a full accept queue leaves a connect hanging until its limit or a stop request ends
 * it.
 */
#include "platform/tcp_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace kt2 {
namespace {

using Clock = std::chrono::steady_clock;

// The first octet sits in the high byte, as in the addresses the parser returns.
constexpr uint32_t kLoopback = 0x7F000001;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(ParseIPv4, AcceptsOnlyDottedDecimal) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t address;
    };
    // The short, hexadecimal, single-number and leading-zero forms are ones inet_aton takes; here
    // they must fail.
    const Case cases[] = {
        {"127.0.0.1", true, 0x7F000001},
        {"192.168.0.254", true, 0xC0A800FE},
        {"0.0.0.0", true, 0},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"10.0.0.300", false, 0},
        {"192.168.0.300", false, 0},
        {"256.1.1.1", false, 0},
        {"1.2.3", false, 0},
        {"1.2.3.4.5", false, 0},
        {"127.1", false, 0},
        {"0x7f.0.0.1", false, 0},
        {"2130706433", false, 0},
        {"01.2.3.4", false, 0},
        {" 1.2.3.4", false, 0},
        {"1.2.3.4 ", false, 0},
        {"1.2.3.4\n", false, 0},
        {"1..3.4", false, 0},
        {"1.2.3.-4", false, 0},
        {"a.b.c.d", false, 0},
        {"localhost", false, 0},
        {"::1", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        uint32_t address = 0;
        EXPECT_EQ(ParseIPv4(c.text, address), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(address, c.address) << c.text;
        }
    }
    uint32_t address = 0;
    // Length 12 puts the zero byte and "junk" inside the string, so a parser that stopped at the
    // zero would accept 1.2.3.4.
    EXPECT_FALSE(ParseIPv4(std::string("1.2.3.4\0junk", 12), address));
}

TEST(TcpSocket, ConnectsExchangesAndSeesThePeerClose) {
    TTcpListener listener;
    ASSERT_TRUE(listener.Listen());
    ASSERT_NE(listener.Port(), 0);
    TTcpSocket client;
    ASSERT_TRUE(client.Create());
    // This succeeds before Accept is called, because the system completes the handshake for a
    // listening socket by itself.
    ASSERT_EQ(client.Connect(kLoopback, listener.Port(), 2000, nullptr), TConnectResult::Ok);
    auto server = listener.Accept(2000);
    ASSERT_NE(server, nullptr);

    ASSERT_EQ(client.Write("ping", 4, 1000, nullptr).Count, 4u);
    char buffer[16];
    TIoResult r = server->Read(buffer, sizeof buffer, 1000, 0, nullptr);
    ASSERT_EQ(r.Status, TIoStatus::Ok);
    EXPECT_EQ(std::string(buffer, r.Count), "ping");

    server.reset();
    r = client.Read(buffer, sizeof buffer, 1000, 0, nullptr);
    EXPECT_EQ(r.Status, TIoStatus::Closed);
    // Writing to a closed peer fails without a signal.
    TIoResult w;
    // The first writes can still succeed until the peer's reset comes back, so up to 20 are tried.
    for (int i = 0; i < 20 && w.Status == TIoStatus::Ok; ++i) w = client.Write("x", 1, 100, nullptr);
    EXPECT_EQ(w.Status, TIoStatus::Failed);
}

TEST(TcpSocket, RefusedPort) {
    TTcpListener listener;
    ASSERT_TRUE(listener.Listen());
    // Taken while the listener is open; once it is closed nothing listens there, and the connect
    // is refused.
    const uint16_t port = listener.Port();
    listener.Close();
    TTcpSocket client;
    ASSERT_TRUE(client.Create());
    EXPECT_EQ(client.Connect(kLoopback, port, 2000, nullptr), TConnectResult::Refused);
}

// A listener whose accept queue is full drops further connection requests, so a connect to it
// hangs: the fillers keep it that way.
struct FullListener {
    TTcpListener listener;
    std::vector<std::unique_ptr<TTcpSocket>> fillers;

    // Connects until one attempt times out, which shows that the queue is full. Each socket is
    // stored before its result is checked, so those already connected keep their places. Returns
    // false if 16 attempts bring no timeout.
    bool Fill() {
        if (!listener.Listen("127.0.0.1", 0, 0)) return false;
        for (int i = 0; i < 16; ++i) {
            auto socket = std::make_unique<TTcpSocket>();
            if (!socket->Create()) return false;
            const TConnectResult r = socket->Connect(kLoopback, listener.Port(), 200, nullptr);
            fillers.push_back(std::move(socket));
            if (r == TConnectResult::Timeout) return true;
        }
        return false;
    }
};

TEST(TcpSocket, ConnectEndsAtItsLimitAndAtOnceOnStop) {
    FullListener full;
    ASSERT_TRUE(full.Fill());

    TTcpSocket client;
    ASSERT_TRUE(client.Create());
    auto start = Clock::now();
    EXPECT_EQ(client.Connect(kLoopback, full.listener.Port(), 300, nullptr), TConnectResult::Timeout);
    // The lower bound proves that the connect really waited and did not fail early.
    EXPECT_GE(MsSince(start), 290);

    TStopToken stop;
    ASSERT_TRUE(client.Create());
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop.RequestStop();
    });
    start = Clock::now();
    EXPECT_EQ(client.Connect(kLoopback, full.listener.Port(), 20000, &stop), TConnectResult::Stopped);
    stopper.join();
    EXPECT_LT(MsSince(start), 5000);
}

TEST(TcpListener, AcceptIsBounded) {
    TTcpListener listener;
    ASSERT_TRUE(listener.Listen());
    EXPECT_EQ(listener.Accept(50), nullptr);
    // A failed Listen also ends the earlier listening state of the same object, as the next check
    // shows.
    EXPECT_FALSE(listener.Listen("not an address"));
    EXPECT_FALSE(listener.IsListening());
}

}  // namespace
}  // namespace kt2
