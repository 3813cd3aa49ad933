// The line side: pseudo-terminal, pacing, the optical probe, the modem fronts and kt2cfg ping.

#include <gtest/gtest.h>
#include <unistd.h>

#include "sim_process.h"

using namespace kt2;
using namespace kt2::simtest;

// The second client opens the path while the first still holds it, so the line has to serve a new
// descriptor without waiting for a hang-up. The three data bytes prove that a full answer came
// through the reopened side.
TEST(Line, PtyPrintsItsPathAndAnswers) {
    SimProcess sim({"--pty"});
    ASSERT_EQ(sim.FirstLine().rfind("/dev/pts/", 0), 0u) << sim.FirstLine();
    Client c = Client::Serial(sim.FirstLine());
    EXPECT_EQ(StatusOf(c.Exchange(10, 2, false)), 0);
    Client again = Client::Serial(sim.FirstLine());
    EXPECT_EQ(DataOf(again.Exchange(10, 8, false)).size(), 3u) << "clients may reopen the line";
}

// The clock starts only once the first answer byte is in, so the connection and the time the meter
// takes to think are left out of the measurement. What is timed is the 5919 bytes that follow:
// 5919 * 10 / 38400 is about 1.541 s, and the 4 % margin allows about 0.062 s either way. Ten bits
// stand for a start bit, eight data bits and a stop bit.
TEST(Line, PacedOutputTakesTenBitsPerByte) {
    constexpr int kBaud = 38400;
    SimProcess sim({"--tcp", "127.0.0.1:0", "--baud", std::to_string(kBaud)});
    Client c = Client::Tcp(sim.Port());
    c.Send(Request(10, 28, false));  // 5895 data bytes
    const Bytes first = c.Read(1, 3000);
    ASSERT_EQ(first.size(), 1u);
    const auto start = Clock::now();
    // The answer is 24 header bytes, 5895 data bytes and a checksum. One byte has already been
    // read, hence 24 and not 25.
    const Bytes rest = c.Read(5895 + 24, 10000);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_EQ(rest.size(), 5895u + 24u);
    const double expected = rest.size() * 10.0 / kBaud;
    EXPECT_NEAR(seconds, expected, expected * 0.04);
}

TEST(Line, ProbeFollowsTheSpeedCodeAndTheLineSpeed) {
    SimProcess sim({"--pty", "--probe"});
    Client c = Client::Serial(sim.FirstLine(), 9600);
    c.Send(Bytes{17});  // 57600 bit/s
    ::usleep(100000);
    // The short limit of 400 ms keeps the expected silence cheap. The slave is still set to 9600
    // here, so the request goes unheard although the speed code was sent.
    EXPECT_TRUE(c.Exchange(10, 2, false, {}, 1, 1, 12, 400).empty()) << "still at 9600: not heard";
    // A pty carries bytes at no real bit rate, so this changes only the terminal setting. The same
    // request must be answered once that setting matches the speed code.
    c.SetBaud(57600);
    const auto start = Clock::now();
    const Bytes a = c.Exchange(10, 2, false);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(a.size(), 130u);
    // Only a lower bound is checked, because scheduling can add time but cannot make paced output
    // faster. The 129 bytes after the first need 129 * 10 / 57600, about 22.4 ms, and a tenth of
    // that is allowed for timer error.
    EXPECT_GE(seconds, 129 * 10.0 / 57600 * 0.9) << "answers go at the probe's speed";
}

TEST(Line, PhoneModemDialogueDataAndHangUp) {
    const std::string lines = TempPath("phone-lines");
    SimProcess sim({"--pty", "--modem", "phone", "--dial-ms", "100", "--lines", lines});
    Client c = Client::Serial(sim.FirstLine());
    // The echo is still on while this command is typed, so its own text comes back before the
    // reply. From the next command on only the reply is expected.
    c.Send("ATV0E0Q0&C1&D2\r");
    const Bytes init = c.ReadQuiet(200, 2000);
    EXPECT_EQ(std::string(init.begin(), init.end()), "ATV0E0Q0&C1&D2\r0\r") << "echoed, then a numeric reply";
    c.Send("ATI\r");
    EXPECT_EQ(c.ReadQuiet(200, 2000), (Bytes{'0', '\r'}));
    EXPECT_TRUE(c.Exchange(10, 2, false, {}, 1, 1, 12, 300).empty()) << "no call, no meter";
    // This throws away whatever the modem says to the request bytes it was just sent. Left in the
    // line, that text would be read as part of the dial reply below.
    c.ReadQuiet(100, 500);
    c.Send("ATdt5551234\r");
    // The quiet time must be longer than the 100 ms dialling delay. ReadQuiet applies it to the
    // first byte as well, so a shorter one would give up before the result arrives.
    EXPECT_EQ(c.ReadQuiet(300, 3000), (Bytes{'1', '\r'}));
    EXPECT_EQ(StatusOf(c.Exchange(10, 2, false)), 0);
    EXPECT_NE(ReadFile(lines).find("DCD 1"), std::string::npos);
    c.Send("+++");
    EXPECT_EQ(c.ReadQuiet(400, 2000), (Bytes{'0', '\r'}));
    EXPECT_NE(ReadFile(lines).find("DCD 0"), std::string::npos);
    EXPECT_TRUE(c.Exchange(10, 2, false, {}, 1, 1, 12, 300).empty()) << "hung up";
}

// The terminal texts are searched for and not compared whole, since echo and prompts may surround
// them. The meter exchange after the connect message shows that the call really carries data, and
// the three bytes of value 3 bring back the prompt, where the disconnect command can be typed.
TEST(Line, RadioModemPromptCallAndDisconnect) {
    SimProcess sim({"--pty", "--modem", "radio", "--dial-ms", "100"});
    Client c = Client::Serial(sim.FirstLine());
    c.Send("MYCALL KT2\r");
    const Bytes prompt = c.ReadQuiet(200, 2000);
    EXPECT_NE(std::string(prompt.begin(), prompt.end()).find("cmd:"), std::string::npos);
    c.Send("c METER1\r");
    const Bytes connected = c.ReadQuiet(300, 3000);
    EXPECT_NE(std::string(connected.begin(), connected.end()).find("CONNECTED"), std::string::npos);
    EXPECT_EQ(StatusOf(c.Exchange(10, 2, false)), 0);
    c.Send(Bytes{3, 3, 3});
    const Bytes back = c.ReadQuiet(400, 2000);
    EXPECT_NE(std::string(back.begin(), back.end()).find("cmd:"), std::string::npos);
    c.Send("D\r");
    const Bytes gone = c.ReadQuiet(200, 2000);
    EXPECT_NE(std::string(gone.begin(), gone.end()).find("DISCONNECTED"), std::string::npos);
}

// The times build on each other. The first request is dropped and its wait takes 300 ms, the
// second waits 100 ms and still falls inside the 500 ms of deafness, and the sleep moves the third
// to about 800 ms, when the meter must answer again. Longer waits in the first two exchanges would
// spoil the second check.
TEST(Line, DropOnAPtyMakesTheMeterDeafForAWhile) {
    const std::string script = TempPath("drop.txt");
    WriteFile(script, "request=1 drop\n");
    SimProcess sim({"--pty", "--script", script, "--restart-ms", "500"});
    Client c = Client::Serial(sim.FirstLine());
    EXPECT_TRUE(c.Exchange(10, 2, false, {}, 1, 1, 12, 300).empty());
    EXPECT_TRUE(c.Exchange(10, 2, false, {}, 1, 1, 12, 100).empty()) << "deaf";
    ::usleep(400000);
    EXPECT_EQ(StatusOf(c.Exchange(10, 2, false)), 0);
}

// kt2cfg ping, the configurator's own client, against every line the simulator offers.
TEST(Line, Kt2cfgPingSucceedsOnEveryLine) {
    struct Case {
        const char* what;
        std::vector<std::string> sim;
        std::vector<std::string> ping;  // after the line argument
    } cases[] = {
        {"tcp", {"--tcp", "127.0.0.1:0"}, {}},
        {"pty direct", {"--pty", "--baud", "9600"}, {"--baud", "9600", "--mode", "direct"}},
        {"pty probe", {"--pty", "--probe"}, {"--baud", "19200", "--mode", "probe"}},
    };
    for (const Case& k : cases) {
        SimProcess sim(k.sim);
        // The part common to all lines comes first, then the line argument, then the extra options
        // of the case.
        std::vector<std::string> args = {Kt2cfgPath(), "ping", "--meter", "ombra"};
        // The first simulator option tells which kind of line was opened, and so whether its first
        // output line is an address with a port or a device path.
        if (k.sim[0] == "--tcp") {
            args.push_back("--tcp");
            args.push_back(sim.FirstLine());
        } else {
            args.push_back("--serial");
            args.push_back(sim.FirstLine());
        }
        args.insert(args.end(), k.ping.begin(), k.ping.end());
        std::string output;
        EXPECT_EQ(RunProgram(args, output, 30000), 0) << k.what << ":\n" << output;
        // The firmware text has to appear in the output, so a zero exit code alone is not enough
        // to pass.
        EXPECT_NE(output.find("22.92"), std::string::npos) << k.what << ":\n" << output;
    }
}

// A pty has no modem lines: the simulator publishes them (--lines) and kt2cfg reads them from there.
// The frame log shows the whole call in order: set-up, dial, connection, the exchange, hang-up.
TEST(Line, Kt2cfgPingBehindTheModems) {
    const struct {
        const char* what;
        std::vector<std::string> sim, ping;
        std::vector<std::string> dialogue;  // frame log events, in order
    } cases[] = {
        {"phone",
         {"--modem", "phone"},
         {"--mode", "phone", "--phone", "5551234"},
         {"modem command: ATV0E0Q0&C1&D2", "modem: 0", "dialling t5551234", "modem: 1", "RX 25:", "TX 130:",
          "escape sequence"}},
        {"radio",
         {"--modem", "radio"},
         {"--mode", "radio", "--callsign", "METER1"},
         {"modem command: c METER1", "radio: connected to METER1", "RX 25:", "TX 130:", "escape sequence",
          "modem command: D"}},
    };
    for (const auto& k : cases) {
        const std::string lines = TempPath(std::string(k.what) + "-lines");
        const std::string log = TempPath(std::string(k.what) + "-log");
        // Each case gets its own line-state file and log, so nothing left by the phone run can
        // satisfy a check of the radio run.
        std::vector<std::string> simArgs = {"--pty", "--dial-ms", "100", "--lines", lines, "--log", log};
        simArgs.insert(simArgs.end(), k.sim.begin(), k.sim.end());
        SimProcess sim(simArgs);
        // The lines are published just after the path is printed.
        for (const auto until = Clock::now() + std::chrono::seconds(2);
             ReadFile(lines).empty() && Clock::now() < until;)
            ::usleep(10000);
        // This also catches the wait above running out, because an empty file does not contain the
        // text.
        EXPECT_NE(ReadFile(lines).find("DCD 0"), std::string::npos) << k.what;
        std::vector<std::string> args = {Kt2cfgPath(), "ping", "--meter", "ombra", "--serial", sim.FirstLine(),
                                         "--baud", "9600", "--lines", lines};
        args.insert(args.end(), k.ping.begin(), k.ping.end());
        std::string output;
        EXPECT_EQ(RunProgram(args, output, 30000), 0) << k.what << ":\n" << output;
        EXPECT_NE(output.find("22.92"), std::string::npos) << k.what << ":\n" << output;
        EXPECT_NE(ReadFile(lines).find("DCD 0"), std::string::npos) << k.what << ": the call is not ended";
        // The simulator is stopped before the log is read, so nothing more can be added to it
        // while it is searched.
        sim.Stop();
        const std::string events = ReadFile(log);
        // Each search begins just past the previous match, which makes the order of events part of
        // the check. In the phone case "modem: 1" counts only if it comes after "dialling
        // t5551234". "RX 25:" is a request without data and "TX 130:" an answer with 105 data
        // bytes.
        size_t at = 0;
        for (const std::string& step : k.dialogue) {
            const size_t next = events.find(step, at);
            ASSERT_NE(next, std::string::npos) << k.what << ": no \"" << step << "\" after offset " << at
                                               << " in\n" << events;
            at = next + step.size();
        }
    }
}
