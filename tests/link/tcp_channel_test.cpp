/*
 * Runs a TCP channel against a listener on the loopback address, so one test process holds both
 * ends of the connection. A channel call answers with 0 or -1 and leaves its reason in
 * LastError(), which the tests read before another channel call can replace it. The tests follow
 * one connection through exchange, time-out, peer close, disconnect and reconnect, then try
 * refused, malformed and hanging targets. Write and Read turn strings into byte buffers, and
 * Fast() gives the channels short timings.
 */
#include "link/pca_ethernet_tcp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/tcp_socket.h"

namespace kt2 {
namespace {

using Clock = std::chrono::steady_clock;

// The steady clock is immune to wall-clock changes. The cast truncates, so 299.9 ms counts as 299.
long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEthernetTCPTimings Fast() {
    TEthernetTCPTimings t;
    t.BeforeConnect = 0;
    t.AfterConnect = 0;
    t.ConnectLimit = 2000;
    return t;
}

int Write(TPCACustom& channel, const std::string& bytes) {
    size_t written = 0;
    const int result = channel.Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), written);
    // On failure both sides become bytes.size() and the check passes by itself; a successful write
    // must have taken the whole string.
    EXPECT_EQ(result == 0 ? written : bytes.size(), bytes.size());
    return result;
}

int Read(TPCACustom& channel, std::string& text, int limitMs = 1000) {
    uint8_t buffer[256];
    // The odd start value exposes a channel that leaves the count unset: text would then hold 99
    // characters instead of none. It stays below the buffer size, so the assign below keeps within
    // bounds.
    size_t read = 99;
    const int result = channel.Read(buffer, sizeof buffer, limitMs, read);
    text.assign(reinterpret_cast<const char*>(buffer), read);
    return result;
}

TEST(EthernetTCP, ExchangesWithAMeterAndSeesItClose) {
    TTcpListener meter;
    ASSERT_TRUE(meter.Listen());
    TPCAEthernetTCP channel(MakeTCPSettings("127.0.0.1", meter.Port()), Fast());
    ASSERT_EQ(channel.LastError(), pceOK);
    int lastError = -1;
    ASSERT_EQ(channel.Open(lastError), 0);
    EXPECT_EQ(lastError, pceOK);
    // Open() has already returned on this same thread: the kernel completes the handshake for a
    // listening socket, and Accept picks up the finished connection afterwards.
    auto peer = meter.Accept(2000);
    ASSERT_NE(peer, nullptr);

    ASSERT_EQ(Write(channel, "request"), 0);
    char buffer[16];
    const TIoResult got = peer->Read(buffer, 7, 1000, 0, nullptr);
    EXPECT_EQ(std::string(buffer, got.Count), "request");
    peer->Write("response", 8, 1000, nullptr);
    std::string text;
    // The channel is offered 256 bytes of room and must succeed with the 8 that came.
    ASSERT_EQ(Read(channel, text), 0);
    EXPECT_EQ(text, "response");

    // Nothing arrives: a read time-out.
    EXPECT_EQ(Read(channel, text, 100), -1);
    // Silence and a closed peer both return -1; only the error code separates them, pceReadError
    // here and pceServerNotFound once the peer is gone.
    EXPECT_EQ(channel.LastError(), pceReadError);
    EXPECT_TRUE(text.empty());

    peer.reset();
    EXPECT_EQ(Read(channel, text), -1);
    EXPECT_EQ(channel.LastError(), pceServerNotFound);
    // Writing into the closed connection fails, and raises no signal.
    int result = 0;
    // The first sends after a close can still succeed, because the local stack accepts the bytes
    // before the peer's reset arrives. The loop stops at the first failure.
    for (int i = 0; i < 20 && result == 0; ++i) result = Write(channel, "again");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(channel.LastError(), pceConnectionLost);

    EXPECT_EQ(channel.Disconnect(), 0);
    EXPECT_EQ(channel.LastError(), pceOK);
    EXPECT_EQ(Read(channel, text), -1);
    EXPECT_EQ(channel.LastError(), pceConnectionLost);

    // A later connect takes a new socket.
    ASSERT_EQ(channel.Open(), 0);
    peer = meter.Accept(2000);
    ASSERT_NE(peer, nullptr);
    ASSERT_EQ(Write(channel, "x"), 0);
    EXPECT_EQ(peer->Read(buffer, 1, 1000, 0, nullptr).Count, 1u);
}

TEST(EthernetTCP, RefusedPortGives19AndTheNextAttemptCanSucceed) {
    TTcpListener meter;
    ASSERT_TRUE(meter.Listen());
    TPCAEthernetTCP channel(MakeTCPSettings("127.0.0.1", meter.Port()), Fast());
    // Saved before Close(), since the same number is needed to listen again below.
    const uint16_t port = meter.Port();
    meter.Close();
    EXPECT_EQ(channel.Open(), -1);
    EXPECT_EQ(channel.LastError(), pceServerNotFound);
    EXPECT_EQ(PCAErrorText(channel.LastError()), "Удаленный сервер не найден.");
    // Another process may have taken the port in the meantime; the second half is then skipped
    // rather than failed.
    if (meter.Listen("127.0.0.1", port)) {
        EXPECT_EQ(channel.Open(), 0);
    }
}

TEST(EthernetTCP, ConstructionChecksKindAndAddress) {
    EXPECT_EQ(TPCAEthernetTCP(TPCASettings{}, Fast()).LastError(), pceInvalidKind);
    EXPECT_EQ(TPCAEthernetTCP(MakeComPortSettings("/dev/ttyS0", 9600, cpmDirect), Fast()).LastError(),
              pceInvalidKind);
    // The entries include an octet above 255, a three-part address, a host name and an address
    // with a port attached. Construction doesn't throw: it records the error, and Open() must fail
    // with the same code.
    for (const char* bad : {"192.168.0.300", "1.2.3", "", "localhost", "127.0.0.1:5000"}) {
        TPCAEthernetTCP channel(MakeTCPSettings(bad, 5000), Fast());
        EXPECT_EQ(channel.LastError(), pceWrongAddress) << bad;
        EXPECT_EQ(channel.Open(), -1);
        EXPECT_EQ(channel.LastError(), pceWrongAddress);
    }
}

TEST(EthernetTCP, TargetsAndSettings) {
    const TPCASettings settings = MakeTCPSettings("127.0.0.1", 4001);
    TPCAEthernetTCP channel(settings, Fast());
    TPCASettings got;
    EXPECT_EQ(channel.GetSettings(got), 0);
    EXPECT_EQ(got, settings);
    EXPECT_TRUE(channel.IsSameTarget(settings));
    EXPECT_FALSE(channel.IsTargetChanged(settings));
    // Each variant differs from the original in one field, so the port and the host are proved to
    // count separately.
    const TPCASettings otherPort = MakeTCPSettings("127.0.0.1", 4002);
    const TPCASettings otherHost = MakeTCPSettings("127.0.0.2", 4001);
    EXPECT_TRUE(channel.IsTargetChanged(otherPort));
    EXPECT_TRUE(channel.IsTargetChanged(otherHost));
    EXPECT_EQ(channel.ApplySettings(settings), 0);
    // Settings for a different target are refused, not adopted; a different kind of channel gives
    // its own error code.
    EXPECT_EQ(channel.ApplySettings(otherPort), -1);
    EXPECT_EQ(channel.LastError(), pceWrongIPAndPort);
    EXPECT_EQ(channel.ApplySettings(MakeComPortSettings("/dev/ttyS0", 9600, cpmDirect)), -1);
    EXPECT_EQ(channel.LastError(), pceInvalidKind);
    EXPECT_EQ(channel.CheckDevice(), pceDeviceUndefined);
}

// A listener whose accept queue is full drops new connection requests: a connect to it hangs.
struct FullListener {
    TTcpListener listener;
    // Keeps the sockets open as long as the struct lives, instead of closing each one at the end
    // of its loop pass.
    std::vector<std::unique_ptr<TTcpSocket>> fillers;

    bool Fill() {
        if (!listener.Listen("127.0.0.1", 0, 0)) return false;
        for (int i = 0; i < 16; ++i) {
            auto socket = std::make_unique<TTcpSocket>();
            if (!socket->Create()) return false;
            // 0x7F000001 is 127.0.0.1. How many connections the kernel queues isn't a fixed
            // number, so the loop probes: the first 200 ms time-out means the queue is full, and
            // 16 attempts without one count as failure.
            const TConnectResult r = socket->Connect(0x7F000001, listener.Port(), 200, nullptr);
            fillers.push_back(std::move(socket));
            if (r == TConnectResult::Timeout) return true;
        }
        return false;
    }
};

TEST(EthernetTCP, ConnectKeepsToItsLimitAndEndsAtOnceOnStop) {
    FullListener full;
    ASSERT_TRUE(full.Fill());
    TEthernetTCPTimings timings = Fast();
    timings.ConnectLimit = 300;
    TPCAEthernetTCP channel(MakeTCPSettings("127.0.0.1", full.listener.Port()), timings);
    auto start = Clock::now();
    EXPECT_EQ(channel.Open(), -1);
    EXPECT_EQ(channel.LastError(), pceServerNotFound);
    // Leaves 10 ms below the 300 ms limit for timer rounding and the truncation in MsSince.
    EXPECT_GE(MsSince(start), 290);
    EXPECT_LT(MsSince(start), 3000);

    // With a 30 s limit, an end within 5 s can only come from the stop request, not from the limit
    // running out.
    timings.ConnectLimit = 30000;
    TPCAEthernetTCP waiting(MakeTCPSettings("127.0.0.1", full.listener.Port()), timings);
    TStopToken stop;
    waiting.SetStopToken(&stop);
    // Open() blocks this thread, so the request has to come from another one.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop.RequestStop();
    });
    start = Clock::now();
    EXPECT_EQ(waiting.Open(), -1);
    // Destroying a joinable std::thread ends the program, so the checks before this point are
    // EXPECT, which don't leave the test early.
    stopper.join();
    EXPECT_EQ(waiting.LastError(), pceServerNotFound);
    EXPECT_LT(MsSince(start), 5000);
}

}  // namespace
}  // namespace kt2
