/*
 * Tests a TPCAComPort at the level of bytes and time: what a read or write returns, when it gives
 * up, and what becomes of late data. The fixture opens the channel on the slave end of a
 * pseudo-terminal, and an extra thread plays the meter on the master end where both sides must run
 * at once. The tests without the fixture cover errors found at construction and the comparison and
 * replacement of settings.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "line_fakes.h"
#include "link/pca_com_port.h"

namespace kt2 {
namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A direct line over a pseudo-terminal: the test is the meter on the master end.
class DirectLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Open());
        TComPortOptions options;
        options.Timings = test::FastTimings();
        // A read ends once the line has been quiet for this long; the 200 ms pause in the head and
        // tail test is well above it.
        options.Timings.QuietGapDirect = 25;
        channel = std::make_unique<TPCAComPort>(MakeComPortSettings(pty.SlavePath(), 9600, cpmDirect), options);
        ASSERT_EQ(channel->LastError(), pceOK);
        ASSERT_EQ(channel->Open(), 0);
    }

    void MeterSends(const std::string& bytes) {
        ASSERT_EQ(pty.Write(bytes.data(), bytes.size(), 1000, nullptr).Count, bytes.size());
    }
    std::string MeterReceives(size_t count) {
        std::string text(count, '\0');
        text.resize(pty.Read(text.data(), count, 1000, 50, nullptr).Count);
        return text;
    }
    int Send(const std::string& bytes) {
        size_t written = 0;
        const int result = channel->Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), written);
        // On success all bytes must be counted as written. On failure the size is compared with
        // itself, so the check always passes and the caller judges the result.
        EXPECT_EQ(result == 0 ? written : bytes.size(), bytes.size());
        return result;
    }
    int Receive(std::string& text, size_t count, int limitMs) {
        text.assign(count, '\0');
        // The 99 shows whether Read() sets the count on failure too: if it didn't, the text would
        // be resized to 99 bytes and not be empty.
        size_t read = 99;
        const int result = channel->Read(reinterpret_cast<uint8_t*>(text.data()), count, limitMs, read);
        text.resize(read);
        return result;
    }

    TPseudoTerminal pty;
    std::unique_ptr<TPCAComPort> channel;
};

TEST_F(DirectLine, CarriesBytesBothWays) {
    // The length is given because the text holds zero bytes. It also holds CR, LF, XON, XOFF and
    // 0xff, which a terminal not in raw mode could change or swallow.
    const std::string request("\x00\x00\x00\x00\x00\x00\x0A\x02\x01\x00\x0C\x00\x01\x01\r\n\x11\x13\xff", 19);
    ASSERT_EQ(Send(request), 0);
    EXPECT_EQ(MeterReceives(request.size()), request);

    MeterSends(std::string("\x00\x7f\x80\x03", 4));
    std::string answer;
    ASSERT_EQ(Receive(answer, 4, 1000), 0);
    EXPECT_EQ(answer, std::string("\x00\x7f\x80\x03", 4));
    EXPECT_EQ(channel->LastError(), pceOK);
}

TEST_F(DirectLine, ReadReturnsWhatCameBeforeTheLineFellQuiet) {
    std::thread meter([&] {
        MeterSends("head");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        MeterSends("tail");
    });
    std::string text;
    // Only 4 of the 100 bytes came before the gap, and that is still a success.
    EXPECT_EQ(Receive(text, 100, 1000), 0);
    EXPECT_EQ(text, "head");
    EXPECT_EQ(Receive(text, 100, 1000), 0);
    EXPECT_EQ(text, "tail");
    meter.join();
}

TEST_F(DirectLine, SilencePurgesAndLateBytesNeverReachTheNextAnswer) {
    std::string text;
    const auto start = Clock::now();
    EXPECT_EQ(Receive(text, 25, 150), -1);
    EXPECT_GE(MsSince(start), 140);
    EXPECT_EQ(channel->LastError(), pceReadError);
    EXPECT_TRUE(text.empty());

    // The answer to the timed-out request arrives late; the next request drops it.
    MeterSends("late answer");
    // The late bytes must be in the input queue before the next write; bytes that came after its
    // purge would end up in front of the next answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(Send("next request"), 0);
    EXPECT_EQ(MeterReceives(12), "next request");
    MeterSends("next answer");
    ASSERT_EQ(Receive(text, 100, 1000), 0);
    EXPECT_EQ(text, "next answer");
}

TEST_F(DirectLine, ALargeAnswerAt9600BaudArrivesWhole) {
    // The meter trickles 3000 bytes at 9600 baud (about 3 s); every read has a 1000 ms limit.
    std::string answer(3000, '\0');
    // The step of 7 runs through all 256 byte values before it repeats, so a moved or damaged
    // piece shows up in the comparison.
    for (size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<char>(i * 7 + 1);
    std::thread meter([&] {
        const auto start = Clock::now();
        size_t sent = 0;
        while (sent < answer.size()) {
            // 960 bytes a second is 9600 baud at 10 bits a byte; after 500 ms, 480 bytes are due.
            const auto due = static_cast<size_t>(MsSince(start) * 960 / 1000);
            if (due > sent) {
                const size_t n = std::min(due, answer.size()) - sent;
                pty.Write(answer.data() + sent, n, 1000, nullptr);
                sent += n;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::string received;
    int reads = 0;
    while (received.size() < answer.size() && reads < 50) {
        std::string piece;
        ASSERT_EQ(Receive(piece, answer.size() - received.size(), 1000), 0) << "after " << received.size();
        received += piece;
        ++reads;
    }
    meter.join();
    EXPECT_EQ(received, answer);
    // 3000 bytes take about 3.1 s, far more than one read with a limit of 1000 ms can cover.
    EXPECT_GE(reads, 3);
}

TEST_F(DirectLine, AWriteWaitsAsLongAsTheLineNeeds) {
    // 300 KB at 921600 baud take about 3.3 s on the line: far beyond the fixed margin.
    TComPortOptions options;
    options.Timings = test::FastTimings();
    options.Timings.WriteMargin = 100;
    // The old channel goes first because a second one on the same port would find it busy. The new
    // one writes without a call to Open(), as construction has already opened the port.
    channel.reset();
    channel = std::make_unique<TPCAComPort>(MakeComPortSettings(pty.SlavePath(), 921600, cpmDirect), options);
    ASSERT_EQ(channel->LastError(), pceOK);
    const std::string frame(300000, 'q');
    size_t drained = 0;
    std::thread meter([&] {
        const auto start = Clock::now();
        char buffer[4096];
        while (drained < frame.size() && MsSince(start) < 10000) {
            // At 10 bits a byte the line carries 92160 bytes a second: after 100 ms the meter may
            // have taken 9216.
            const auto allowed = static_cast<size_t>(MsSince(start) * 92160 / 1000);
            if (allowed > drained) {
                const size_t want = std::min(sizeof buffer, allowed - drained);
                drained += pty.Read(buffer, want, 20, 0, nullptr).Count;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    });
    const auto start = Clock::now();
    EXPECT_EQ(Send(frame), 0);
    // This is five times the margin of 100, which shows that the wait grows with the size of the
    // frame.
    EXPECT_GE(MsSince(start), 500);
    meter.join();
    EXPECT_EQ(drained, frame.size());
}

TEST_F(DirectLine, StopEndsAReadAtOnce) {
    TStopToken stop;
    channel->SetStopToken(&stop);
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop.RequestStop();
    });
    std::string text;
    const auto start = Clock::now();
    // The limit of 15000 is far above the 5000 checked below, so only the stop can end the read in
    // time.
    EXPECT_EQ(Receive(text, 25, 15000), -1);
    stopper.join();
    EXPECT_LT(MsSince(start), 5000);
    // A stopped read gives the same code as one that timed out.
    EXPECT_EQ(channel->LastError(), pceReadError);
}

TEST_F(DirectLine, ASecondChannelOnThePortFindsItBusy) {
    TComPortOptions options;
    options.Timings = test::FastTimings();
    TPCAComPort second(MakeComPortSettings(pty.SlavePath(), 9600, cpmDirect), options);
    EXPECT_EQ(second.LastError(), pcePortBusy);
    EXPECT_EQ(second.Disconnect(), 0);
}

TEST(ComPortChannel, ConstructionFailures) {
    TComPortOptions options;
    options.Timings = test::FastTimings();
    // Each temporary channel is destroyed at the end of its statement, which frees the port for
    // the next one.
    EXPECT_EQ(TPCAComPort(MakeTCPSettings("127.0.0.1", 1), options).LastError(), pceInvalidKind);
    EXPECT_EQ(TPCAComPort(MakeComPortSettings("/dev/ttyNoSuchPort77", 9600, cpmDirect), options).LastError(),
              pcePortNotFound);
    // /dev/null can be opened but is no terminal, so the error comes from the setup and not from
    // the search for the port.
    EXPECT_EQ(TPCAComPort(MakeComPortSettings("/dev/null", 9600, cpmDirect), options).LastError(),
              pcePortInitFailed);
    TPseudoTerminal pty;
    ASSERT_TRUE(pty.Open());
    EXPECT_EQ(TPCAComPort(MakeComPortSettings(pty.SlavePath(), 0, cpmDirect), options).LastError(),
              pcePortInitFailed);
    EXPECT_EQ(TPCAComPort(MakeComPortSettings(pty.SlavePath(), 14400, cpmDirect), options).LastError(), pceOK);
    // No control lines: a modem never shows CTS.
    EXPECT_EQ(TPCAComPort(MakeComPortSettings(pty.SlavePath(), 9600, cpmPhoneModem), options).LastError(),
              pceModemNotFound);
    // The port was released: it opens again.
    EXPECT_EQ(TPCAComPort(MakeComPortSettings(pty.SlavePath(), 9600, cpmDirect), options).LastError(), pceOK);
}

TEST(ComPortChannel, TargetsAndSettings) {
    TPseudoTerminal pty;
    ASSERT_TRUE(pty.Open());
    TComPortOptions options;
    options.Timings = test::FastTimings();
    TPCASettings base = MakeComPortSettings(pty.SlavePath(), 9600, cpmPhoneModem);
    base.ComPort.Dial = true;
    base.ComPort.PhoneNumber = "123";
    options.LineControl = std::make_shared<test::FakeLineControl>();
    TPCAComPort channel(base, options);
    ASSERT_EQ(channel.LastError(), pceOK);

    TPCASettings got;
    EXPECT_EQ(channel.GetSettings(got), 0);
    EXPECT_EQ(got, base);
    // A long device path is kept whole.
    EXPECT_EQ(got.ComPort.PortName, pty.SlavePath());

    struct Case {
        const char* what;
        std::function<void(TPCASettings&)> change;
        // Expected from IsSameTarget(): in these cases only another port or kind makes it false.
        bool same;
        // Expected from IsTargetChanged(): baud rate, mode, number and dial flag count as a
        // change, tone and init string don't. Another port or kind gives false too, since that is
        // no longer the same target.
        bool changed;
    };
    const Case cases[] = {
        {"identical", [](TPCASettings&) {}, true, false},
        {"baud", [](TPCASettings& s) { s.ComPort.BaudRate = 19200; }, true, true},
        {"mode", [](TPCASettings& s) { s.ComPort.Mode = cpmDirect; }, true, true},
        {"number", [](TPCASettings& s) { s.ComPort.PhoneNumber = "456"; }, true, true},
        {"dial flag", [](TPCASettings& s) { s.ComPort.Dial = false; }, true, true},
        {"tone", [](TPCASettings& s) { s.ComPort.ToneDial = !s.ComPort.ToneDial; }, true, false},
        {"init", [](TPCASettings& s) { s.ComPort.InitString = "ATZ"; }, true, false},
        {"port", [](TPCASettings& s) { s.ComPort.PortName += "x"; }, false, false},
        {"kind", [](TPCASettings& s) { s = MakeTCPSettings("127.0.0.1", 1); }, false, false},
    };
    for (const auto& c : cases) {
        TPCASettings s = base;
        c.change(s);
        EXPECT_EQ(channel.IsSameTarget(s), c.same) << c.what;
        EXPECT_EQ(channel.IsTargetChanged(s), c.changed) << c.what;
    }

    EXPECT_EQ(channel.ApplySettings(MakeTCPSettings("127.0.0.1", 1)), -1);
    EXPECT_EQ(channel.LastError(), pceInvalidKind);
    TPCASettings other = base;
    other.ComPort.PortName = "/dev/ttyS9";
    EXPECT_EQ(channel.ApplySettings(other), -1);
    EXPECT_EQ(channel.LastError(), pceWrongPortName);
    TPCASettings faster = base;
    faster.ComPort.BaudRate = 19200;
    EXPECT_EQ(channel.ApplySettings(faster), 0);
    // A successful call clears the error left by the refused one.
    EXPECT_EQ(channel.LastError(), pceOK);
    EXPECT_EQ(channel.GetSettings(got), 0);
    EXPECT_EQ(got.ComPort.BaudRate, 19200);
}

}  // namespace
}  // namespace kt2
