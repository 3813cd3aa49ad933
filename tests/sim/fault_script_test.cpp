// Every fault of the script, seen from a raw client over loopback TCP.

#include <gtest/gtest.h>

#include "sim_process.h"

using namespace kt2;
using namespace kt2::simtest;

namespace {

// The script has to be on disk before the process starts. Port 0 lets the system pick a free port,
// which the tests then ask for with Port().
SimProcess WithScript(const std::string& text) {
    const std::string path = TempPath("faults.txt");
    WriteFile(path, text);
    return SimProcess({"--tcp", "127.0.0.1:0", "--script", path});
}

}  // namespace

TEST(FaultScript, AnswersAreMangledAsTold) {
    SimProcess sim = WithScript(
        "# one fault per request\n"
        "request=1 silence\n"
        "request=2 stray 3\n"
        "request=3 status 26 data\n"
        "request=4 short\n"
        "request=5 long\n"
        "request=6 badsum\n"
        "request=7 cut 24\n");
    Client c = Client::Tcp(sim.Port());
    const Bytes plain = Request(10, 8, false);
    // Each call sends the same request and so moves on to the next request number. The order of
    // the calls below therefore has to follow the script.
    auto answer = [&]() {
        c.Send(plain);
        return c.ReadQuiet(300, 3000);
    };
    EXPECT_TRUE(answer().empty()) << "silence";
    const Bytes stray = answer();
    // A normal answer here is 24 header bytes, 3 data bytes and a checksum, 28 in all, with the
    // stray ones in front.
    ASSERT_EQ(stray.size(), 3u + 28u);
    EXPECT_EQ(Bytes(stray.begin(), stray.begin() + 3), (Bytes{0x5A, 0x5A, 0x5A}));
    // What follows the stray bytes is an undamaged answer, kept as the reference for the later
    // comparisons.
    const Bytes normal(stray.begin() + 3, stray.end());
    const Bytes s26 = answer();
    EXPECT_EQ(StatusOf(s26), 26);
    EXPECT_EQ(DataOf(s26), DataOf(normal));
    const Bytes shorter = answer();
    // One data byte fewer, with length and checksum adjusted, so the frame is valid in itself and
    // only its size is unexpected.
    ASSERT_EQ(shorter.size(), 27u);
    EXPECT_EQ(shorter[4], 2) << "the length field agrees";
    EXPECT_EQ(shorter.back(), CalcChecksum(shorter.data(), shorter.size() - 1));
    const Bytes longer = answer();
    ASSERT_EQ(longer.size(), 29u);
    // The added data byte sits at 24 + 3 = 27, and the checksum moves to 28.
    EXPECT_EQ(longer[27], 0);
    const Bytes badsum = answer();
    ASSERT_EQ(badsum.size(), 28u);
    EXPECT_NE(badsum.back(), CalcChecksum(badsum.data(), badsum.size() - 1));
    EXPECT_EQ(answer().size(), 24u) << "cut";
    EXPECT_EQ(answer(), normal) << "no rule left";
}

TEST(FaultScript, BusyStatusCommandMatchAndDrop) {
    // Rules can be tied to a command and, with /r or /w, to one direction. The busy rule counts
    // only the requests it matches, so the 10/8 read in between does not use it up.
    SimProcess sim = WithScript(
        "cmd=10.15/r busy 2\n"
        "cmd=10.8/w status 18 times=1\n"
        "cmd=10.9 drop\n");
    {
        Client c = Client::Tcp(sim.Port());
        EXPECT_EQ(StatusOf(c.Exchange(10, 15, false)), 7);
        EXPECT_EQ(StatusOf(c.Exchange(10, 8, false)), 0) << "another command is not touched";
        EXPECT_EQ(StatusOf(c.Exchange(10, 15, false)), 7);
        EXPECT_EQ(StatusOf(c.Exchange(10, 15, false)), 0) << "busy twice only";
        EXPECT_EQ(StatusOf(c.Exchange(10, 8, true, {1, 2, 3})), 18) << "before the access check";
        // The times=1 rule is spent, so the write now reaches the ordinary access check and gets
        // status 15.
        EXPECT_EQ(StatusOf(c.Exchange(10, 8, true, {1, 2, 3})), 15);
        c.Send(Request(10, 9, false));
        EXPECT_TRUE(c.Closed(2000)) << "drop";
    }
    // The first client is gone at the end of the block above, so this is a new connection to the
    // same process.
    Client c = Client::Tcp(sim.Port());
    EXPECT_EQ(StatusOf(c.Exchange(10, 8, false)), 0) << "the next client is served";
}

TEST(FaultScript, SplitAnswerPausesBetweenItsHalves) {
    // The answer has 24 + 105 + 1 = 130 bytes, so each half is 65.
    SimProcess sim = WithScript("any split 400\n");
    Client c = Client::Tcp(sim.Port());
    c.Send(Request(10, 2, false));
    // The first half, then nothing for the pause (less a margin for a loaded machine), then the rest.
    const Bytes first = c.Read(65, 3000);
    const Bytes early = c.ReadQuiet(300, 300);
    // Subtracting the early bytes keeps the total at 130, so a pause that was too short fails the
    // checks below without leaving this read waiting for bytes that already came.
    const Bytes second = c.Read(65 - early.size(), 3000);
    EXPECT_EQ(first.size(), 65u);
    EXPECT_TRUE(early.empty());
    EXPECT_EQ(second.size(), 65u);
}

TEST(FaultScript, BadScriptsAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"request=0 silence\n", "line 1: bad request number"},
        {"\ncmd=10 silence\n", "line 2: bad command"},
        {"any explode\n", "unknown fault \"explode\""},
        {"any stray\n", "\"stray\" takes one argument"},
        {"any busy 0\n", "\"busy\" takes a count above 0"},
        {"any silence times=0\n", "bad \"times=0\""},
        {"cmd=10.8/x silence\n", "bad command"},
    };
    for (const Case& k : cases) {
        const std::string path = TempPath("bad.txt");
        WriteFile(path, k.text);
        std::string output;
        EXPECT_EQ(RunProgram({SimPath(), "--tcp", "127.0.0.1:0", "--script", path}, output, 5000), 2) << k.text;
        // Only a part of the output is compared, so other text around the message does not matter.
        EXPECT_NE(output.find(k.message), std::string::npos) << output;
    }
}

// The list is kept by hand: a new option or fault is checked only once its word is added here.
// Entries with an argument, such as "cut N", must appear in the help with exactly that spelling.
TEST(FaultScript, HelpDocumentsEveryOptionAndFault) {
    std::string output;
    ASSERT_EQ(RunProgram({SimPath(), "--help"}, output, 5000), 0);
    for (const char* word : {"--tcp", "--pty", "--baud", "--modem phone", "--modem radio", "--probe", "--meter",
                             "--address", "--firmware", "--image", "--passwords", "--access", "--script", "--log",
                             "--restart-guard", "--restart-ms", "--dial-ms", "request=N", "cmd=C.C1", "silence",
                             "stray N", "busy N", "status S", "short", "long", "badsum", "split MS", "cut N", "drop",
                             "times=N"})
        EXPECT_NE(output.find(word), std::string::npos) << word;
}
