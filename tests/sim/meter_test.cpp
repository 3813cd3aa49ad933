// The simulated meter over loopback TCP: framing, status codes, access levels, rules, image.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "sim_process.h"

using namespace kt2;
using namespace kt2::simtest;

// The simulator is given an address and a meter type other than the client defaults, so the match
// on both is really exercised. The answer is 24 header bytes, 105 data bytes and one checksum
// byte, and the last two requests change one of the two values at a time.
TEST(MeterSim, AnswerEchoesTheRequestAndCarriesTheFirmwareText) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--firmware", "22.35", "--address", "7", "--meter", "l2"});
    ASSERT_NE(sim.Port(), 0) << sim.FirstLine();
    Client c = Client::Tcp(sim.Port());
    const Bytes answer = c.Exchange(10, 2, false, {}, 1, 7, 14);
    ASSERT_EQ(answer.size(), 105u + 25u);
    const Bytes request = Request(10, 2, false, {}, 1, 7, 14);
    EXPECT_TRUE(IsResponseHeader(answer.data(), request.data()));
    EXPECT_EQ(StatusOf(answer), 0);
    // Data begins at offset 24 of the frame, so the five characters of the firmware text sit at
    // data offset 30, frame bytes 54 to 58.
    EXPECT_EQ(std::string(answer.begin() + 24 + 30, answer.begin() + 24 + 35), "22.35");
    EXPECT_EQ(answer.back(), CalcChecksum(answer.data(), answer.size() - 1));
    // Another address or meter type is not answered.
    EXPECT_TRUE(c.Exchange(10, 2, false, {}, 1, 8, 14, 300).empty());
    EXPECT_TRUE(c.Exchange(10, 2, false, {}, 1, 7, 12, 300).empty());
}

TEST(MeterSim, StatusCodesFollowTheCodeTable) {
    const std::string log = TempPath("status.log");
    SimProcess sim({"--tcp", "127.0.0.1:0", "--firmware", "22.35", "--log", log});
    Client c = Client::Tcp(sim.Port());
    // The whole table runs on one link that stays locked, as both unlock attempts in it are
    // refused. It therefore also shows which check comes first: a write to the read-only command
    // gives 9 and not the 15 of a locked write.
    struct Case {
        const char* what;
        uint8_t cmd, cmd1;
        bool write;
        Bytes data;
        uint8_t kind;
        uint8_t status;
    } cases[] = {
        {"read of a write-only command", 10, 65, false, {}, 1, 10},
        {"write of a read-only command", 10, 2, true, Bytes(105), 1, 9},
        {"command of newer firmware", 10, 81, false, {}, 1, 21},
        {"write while locked", 10, 8, true, {10, 50, 30}, 1, 15},
        {"unknown module", 5, 1, false, {}, 1, 2},
        {"unknown command", 10, 63, false, {}, 1, 3},
        {"module-10 read with a day interval", 10, 8, false, {}, 5, 8},
        {"max power with the current interval", 1, 7, false, {}, 1, 8},
        {"unlock with a wrong password", 10, 5, true, PasswordData("nope"), 1, 17},
        {"unlock without the zero byte", 10, 5, true, Bytes{'1', '1'}, 1, 16},
    };
    for (const Case& k : cases) {
        const Bytes a = c.Exchange(k.cmd, k.cmd1, k.write, k.data, k.kind);
        EXPECT_EQ(StatusOf(a), k.status) << k.what;
        // A refusal carries no data, so the frame is header and checksum alone.
        EXPECT_EQ(a.size(), 25u) << k.what;
    }
    EXPECT_EQ(StatusOf(c.Exchange(10, 5, true, PasswordData("111111"))), 0);
    // The same write is tried with two bytes and then with three after the unlock. That separates
    // a refusal for length, 16, from the refusal for access, 15, seen in the table.
    EXPECT_EQ(StatusOf(c.Exchange(10, 8, true, Bytes{10, 50})), 16) << "one byte short";
    EXPECT_EQ(StatusOf(c.Exchange(10, 8, true, {10, 50, 30})), 0);
    std::string err;
    // The counters are read from the standard error collected at the stop, so no request can
    // follow this line. Only 10/81 in the table is described as a command of newer firmware, which
    // fits a count of one.
    sim.Stop(&err);
    EXPECT_NE(err.find("1 gated commands"), std::string::npos) << err;
    EXPECT_NE(ReadFile(log).find("gated command sent"), std::string::npos);
    // PasswordData turns "111111" into six bytes 31 and a closing zero, and this is how they would
    // look in a hex dump of the accepted unlock.
    EXPECT_EQ(ReadFile(log).find("31 31 31 31 31 31 00"), std::string::npos) << "password logged";
}

// A damaged frame must get silence and not an error status, and the link must stay usable after
// it. The good request then follows three stray bytes, so the receiver has to find the frame start
// behind them.
TEST(MeterSim, BadChecksumAndStrayBytesBeforeARequest) {
    SimProcess sim({"--tcp", "127.0.0.1:0"});
    Client c = Client::Tcp(sim.Port());
    Bytes bad = Request(10, 10, false);
    // Flipping one bit of the last byte makes the checksum wrong whatever its value was, and
    // leaves the rest of the frame valid.
    bad.back() ^= 1;
    c.Send(bad);
    EXPECT_TRUE(c.Read(1, 300).empty());
    Bytes noisy = {0x11, 0x22, 0x00};
    const Bytes good = Request(10, 10, false);
    noisy.insert(noisy.end(), good.begin(), good.end());
    c.Send(noisy);
    // The answer holds one data byte, at offset 24, so 26 bytes are the whole frame.
    const Bytes a = c.Read(26, 2000);
    ASSERT_EQ(a.size(), 26u);
    EXPECT_EQ(a[7], 10);
    EXPECT_EQ(a[24], 1) << "factory work regime is \"Пуск\"";
    std::string err;
    sim.Stop(&err);
    // The count stays at one, so the stray bytes before the good request were skipped and not
    // taken for another bad frame.
    EXPECT_NE(err.find("1 bad checksums"), std::string::npos) << err;
}

TEST(MeterSim, AccessLevelsUnlockChangePasswordsAndFallBackWithTheLink) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--passwords", "aa11,bb22"});
    {
        Client c = Client::Tcp(sim.Port());
        EXPECT_EQ(StatusOf(c.Exchange(10, 8, false)), 0) << "reads need no level";
        EXPECT_EQ(StatusOf(c.Exchange(10, 5, true, PasswordData("aa11"))), 0);
        EXPECT_EQ(StatusOf(c.Exchange(10, 8, true, {5, 60, 10})), 0);
        EXPECT_EQ(StatusOf(c.Exchange(10, 6, true, PasswordData("new1"))), 15) << "needs level 2";
        EXPECT_EQ(StatusOf(c.Exchange(10, 43, true, PasswordData("aa11"))), 17);
        EXPECT_EQ(StatusOf(c.Exchange(10, 43, true, PasswordData("bb22"))), 0);
        EXPECT_EQ(StatusOf(c.Exchange(10, 6, true, PasswordData("new1"))), 0);
        // Level 2 is open by now, so the answer 16 is about the content of the password and not
        // about access.
        EXPECT_EQ(StatusOf(c.Exchange(10, 45, true, PasswordData("bad_"))), 16);
    }
    Client c = Client::Tcp(sim.Port());
    EXPECT_EQ(StatusOf(c.Exchange(10, 8, true, {5, 60, 10})), 15) << "a new link starts locked";
    // The old password must fail before the new one is tried, otherwise the test could not tell a
    // changed password from one that was merely added.
    EXPECT_EQ(StatusOf(c.Exchange(10, 5, true, PasswordData("aa11"))), 17);
    EXPECT_EQ(StatusOf(c.Exchange(10, 5, true, PasswordData("new1"))), 0);
    EXPECT_EQ(DataOf(c.Exchange(10, 8, false)), (Bytes{5, 60, 10}));
}

// The client never unlocks, so it stays at level 0. The general rule asks for level 1 on reads,
// and the more exact rule for 10/2 lowers it to 0 again, which is why only the second read is
// refused.
TEST(MeterSim, ConfiguredAccessRules) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--access", "read=1,10.2r=0"});
    Client c = Client::Tcp(sim.Port());
    EXPECT_EQ(StatusOf(c.Exchange(10, 2, false)), 0);
    EXPECT_EQ(StatusOf(c.Exchange(10, 8, false)), 15);
}

TEST(MeterSim, ClockSeasonalTimeAndMaxPowerReset) {
    SimProcess sim({"--tcp", "127.0.0.1:0"});
    Client c = Client::Tcp(sim.Port());
    ASSERT_EQ(StatusOf(c.Exchange(10, 5, true, PasswordData("111111"))), 0);
    // The bytes are day, month, year, hour, minute and second, followed by one more that must come
    // back as written: 17 December 2026, 13:05:09. The order of steps matters, since the clock can
    // be set only after the unlock and the switch to stop.
    const Bytes when = {17, 12, 26, 13, 5, 9, 3};
    EXPECT_EQ(StatusOf(c.Exchange(10, 50, true, when)), 18) << "the clock is set in \"Стоп\" only";
    ASSERT_EQ(StatusOf(c.Exchange(10, 10, true, {0})), 0);
    EXPECT_EQ(StatusOf(c.Exchange(10, 50, true, {31, 2, 26, 0, 0, 0, 3})), 16) << "31 February";
    ASSERT_EQ(StatusOf(c.Exchange(10, 50, true, when)), 0);
    const Bytes now = DataOf(c.Exchange(10, 50, false));
    ASSERT_EQ(now.size(), 7u);
    // Seconds are left out here because the clock is running. Starting from 9 they have room to
    // advance without changing the minute.
    EXPECT_EQ(Bytes(now.begin(), now.begin() + 5), Bytes(when.begin(), when.begin() + 5));
    EXPECT_LE(now[5] - 9, 2) << "the clock runs on from the time set";
    EXPECT_EQ(now[6], 3);

    // The write is 15 bytes, three leading ones and two six-byte moments. The read is 27 bytes,
    // because 12 bytes of automatic dates are put between them: written bytes 3 to 14 come back at
    // 15 to 26.
    const Bytes season = {2, 1, 1, 28, 3, 27, 2, 0, 0, 31, 10, 27, 3, 0, 0};
    ASSERT_EQ(StatusOf(c.Exchange(10, 48, true, season)), 0);
    const Bytes read = DataOf(c.Exchange(10, 48, false));
    ASSERT_EQ(read.size(), 27u);
    EXPECT_EQ(Bytes(read.begin(), read.begin() + 3), Bytes(season.begin(), season.begin() + 3));
    EXPECT_EQ(Bytes(read.begin() + 15, read.end()), Bytes(season.begin() + 3, season.end()));
    EXPECT_EQ(Bytes(read.begin() + 3, read.begin() + 9), (Bytes{29, 3, 26, 2, 0, 0}))
        << "automatic summer time: the last Sunday of March 2026";

    const Bytes before = DataOf(c.Exchange(1, 7, false, {}, 6));
    ASSERT_EQ(before.size(), 196u);
    // The 16 flags are two profiles of eight channels. Flag 14 is channel 6 of the second profile,
    // and since a profile takes 98 bytes with 12 per channel, its record starts at 98 + 72 = 170.
    Bytes flags(16, 0);
    flags[0] = 1;   // P+ of profile A
    flags[14] = 1;  // S+ of profile B
    // Flag values of 2 are refused, and the equality check below would fail if the refused write
    // had cleared anything.
    EXPECT_EQ(StatusOf(c.Exchange(10, 22, true, Bytes(16, 2), 6)), 16);
    ASSERT_EQ(StatusOf(c.Exchange(10, 22, true, flags, 6)), 0);
    const Bytes after = DataOf(c.Exchange(1, 7, false, {}, 6));
    // The expected block is built from the one read before, so the comparison also proves that
    // every byte outside the two cleared records stayed the same.
    Bytes expected = before;
    std::fill_n(expected.begin(), 12, 0);
    std::fill_n(expected.begin() + 98 + 12 * 6, 12, 0);
    EXPECT_EQ(after, expected);
    EXPECT_NE(DataOf(c.Exchange(1, 7, false, {}, 5)), after) << "the day maxima are untouched";
}

TEST(MeterSim, RestartAnswersThenDropsTheLink) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--restart-ms", "200"});
    Client c = Client::Tcp(sim.Port());
    ASSERT_EQ(StatusOf(c.Exchange(10, 5, true, PasswordData("111111"))), 0);
    EXPECT_EQ(StatusOf(c.Exchange(10, 66, true, {0x00, 0x00})), 16) << "wrong guard";
    // The restart command is answered first, and only then is the link closed. The next client
    // uses the same port, because the simulator process itself lives on.
    EXPECT_EQ(StatusOf(c.Exchange(10, 65, true, {0x5A, 0xA5})), 0);
    EXPECT_TRUE(c.Closed(2000));
    Client again = Client::Tcp(sim.Port());
    EXPECT_EQ(StatusOf(again.Exchange(10, 2, false)), 0);
}

TEST(MeterSim, ImageRoundTripOwnerOnlyAndRefusedWhenDamaged) {
    const std::string image = TempPath("meter.img");
    {
        SimProcess sim({"--tcp", "127.0.0.1:0", "--image", image});
        Client c = Client::Tcp(sim.Port());
        ASSERT_EQ(StatusOf(c.Exchange(10, 5, true, PasswordData("111111"))), 0);
        ASSERT_EQ(StatusOf(c.Exchange(10, 8, true, {7, 40, 20})), 0);
        ASSERT_EQ(StatusOf(c.Exchange(10, 15, true, Bytes(551, 0x42), 11)), 0);
    }
    struct stat st {};
    ASSERT_EQ(::stat(image.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        SimProcess sim({"--tcp", "127.0.0.1:0", "--image", image});
        Client c = Client::Tcp(sim.Port());
        EXPECT_EQ(DataOf(c.Exchange(10, 8, false)), (Bytes{7, 40, 20}));
        EXPECT_EQ(DataOf(c.Exchange(10, 15, false, {}, 11)), Bytes(551, 0x42)) << "the next-interval block";
        EXPECT_NE(DataOf(c.Exchange(10, 15, false, {}, 1)), Bytes(551, 0x42)) << "the current block";
    }
    std::string text = ReadFile(image);
    const std::string damaged = TempPath("damaged.img");
    // Half of a real image is used, so the start of the file looks right and the damage shows only
    // further in.
    WriteFile(damaged, text.substr(0, text.size() / 2));
    std::string output;
    // The run must end by itself with code 2. A simulator that accepted the image would keep
    // serving until the 5 s limit, and RunProgram would give -1.
    EXPECT_EQ(RunProgram({SimPath(), "--tcp", "127.0.0.1:0", "--image", damaged}, output, 5000), 2);
    EXPECT_NE(output.find("damaged.img"), std::string::npos) << output;
    EXPECT_EQ(ReadFile(damaged), text.substr(0, text.size() / 2)) << "a damaged image is not overwritten";
}

TEST(MeterSim, FactoryMemoryIsBelievable) {
    SimProcess sim({"--tcp", "127.0.0.1:0"});
    Client c = Client::Tcp(sim.Port());
    const Bytes system = DataOf(c.Exchange(10, 2, false));
    ASSERT_EQ(system.size(), 105u);
    EXPECT_EQ(system[79], '5') << "a 5 A current input";
    const Bytes measuring = DataOf(c.Exchange(10, 15, false));
    ASSERT_EQ(measuring.size(), 551u);
    float unom = 0;
    // The bytes are copied into the float because the data buffer promises no alignment for it.
    // The value is 100 V divided by the square root of three.
    std::memcpy(&unom, measuring.data(), 4);
    EXPECT_NEAR(unom, 57.735f, 1e-3);
    // The low byte comes first: 0x50 and 0xC3 give 80 + 195 * 256 = 50000.
    EXPECT_EQ(measuring[132] | measuring[133] << 8, 50000) << "50.000 Hz";
    const Bytes ports = DataOf(c.Exchange(10, 9, false));
    // There are four port records of five bytes each, so for the last one the checked bytes are at
    // offsets 17 and 19.
    for (size_t p = 0; p < 4; ++p) {
        EXPECT_GE(ports[5 * p + 2], 4);
        EXPECT_LE(ports[5 * p + 2], 11);
        EXPECT_NE(ports[5 * p + 4], 4) << "no IEC 104 on a serial port";
    }
    const Bytes constant = DataOf(c.Exchange(10, 47, false));
    const uint32_t k = constant[0] | constant[1] << 8 | constant[2] << 16 | constant[3] << 24;
    EXPECT_GE(k, 1000u);
    EXPECT_LE(k, 500000u);
    EXPECT_EQ(DataOf(c.Exchange(10, 60, false)).size(), 10u) << "firmware 22.92 has the 10-byte NTP block";
}
