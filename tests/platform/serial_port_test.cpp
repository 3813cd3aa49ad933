/*
 * Tests TSerialPort over a pseudo-terminal, so no serial hardware is needed, and the port-name
 * helpers on plain strings and a made-up directory tree. The fixture opens the pty, then the port
 * on its slave path, so bytes written at one end are read at the other. Reads take an overall
 * limit, a quiet gap and an optional stop token; the tests tell apart the ways a read can end by
 * its status and byte count. Where a peer or a stop request must act during a read, a second
 * thread does it.
 */
#include "platform/serial_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/pseudo_terminal.h"

namespace kt2 {
namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class SerialOverPty : public ::testing::Test {
protected:
    // The pty must be open before its slave path is used. A failed ASSERT here keeps the test body
    // from running on a half-open pair.
    void SetUp() override {
        ASSERT_TRUE(pty.Open());
        ASSERT_EQ(port.Open(pty.SlavePath()), TSerialOpenResult::Ok);
        ASSERT_TRUE(port.SetLine(9600));
    }

    // Cuts the text to the bytes that really came, so a short read fails the comparison by its
    // length and is not hidden by zero padding.
    std::string ReadMaster(size_t count, int limitMs = 1000) {
        std::string text(count, '\0');
        const TIoResult r = pty.Read(text.data(), count, limitMs, 50, nullptr);
        text.resize(r.Count);
        return text;
    }

    TPseudoTerminal pty;
    TSerialPort port;
};

TEST_F(SerialOverPty, BytesPassBothWays) {
    // The explicit length 5 keeps the leading zero byte, at which a plain C string would end. CR
    // and LF are there because a terminal that is not in raw mode may translate them.
    const std::string request = std::string("\x00\x01\xff\r\n", 5) + "abc";
    ASSERT_EQ(port.Write(request.data(), request.size(), 1000, nullptr).Status, TIoStatus::Ok);
    EXPECT_EQ(ReadMaster(request.size()), request);

    // 0x11 and 0x13 are XON and XOFF, which software flow control would swallow instead of passing
    // on.
    const std::string answer = std::string("\x11\x13\x7f\x00", 4) + "xyz";
    ASSERT_EQ(pty.Write(answer.data(), answer.size(), 1000, nullptr).Count, answer.size());
    char buffer[32];
    const TIoResult r = port.Read(buffer, answer.size(), 1000, 25, nullptr);
    ASSERT_EQ(r.Status, TIoStatus::Ok);
    EXPECT_EQ(std::string(buffer, r.Count), answer);
}

TEST_F(SerialOverPty, ReadEndsAtQuietGapAndTimesOutOnSilence) {
    char buffer[64];
    auto start = Clock::now();
    TIoResult r = port.Read(buffer, sizeof buffer, 150, 25, nullptr);
    EXPECT_EQ(r.Status, TIoStatus::Timeout);
    EXPECT_EQ(r.Count, 0u);
    // Ten milliseconds of slack below the limit of 150 allow for timer rounding and for MsSince
    // dropping fractions.
    EXPECT_GE(MsSince(start), 140);

    // The 300 ms pause is far longer than the 50 ms gap, so the first read ends after "first". The
    // second read starts within the pause, and its 2000 ms limit covers the rest of it.
    std::thread peer([&] {
        pty.Write("first", 5, 1000, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pty.Write("second", 6, 1000, nullptr);
    });
    r = port.Read(buffer, sizeof buffer, 2000, 50, nullptr);
    ASSERT_EQ(r.Status, TIoStatus::Ok);
    EXPECT_EQ(std::string(buffer, r.Count), "first");
    r = port.Read(buffer, sizeof buffer, 2000, 50, nullptr);
    peer.join();
    ASSERT_EQ(r.Status, TIoStatus::Ok);
    EXPECT_EQ(std::string(buffer, r.Count), "second");
}

TEST_F(SerialOverPty, BytesInHandAreReturnedWhenTheLimitRunsOut) {
    // A peer that keeps trickling: the limit ends the read, what came is kept.
    std::atomic<bool> done{false};
    // A byte about every 5 ms stays below the 50 ms gap, so silence does not end the read. The 600
    // ms deadline outlasts the 150 ms limit and also bounds the thread.
    std::thread peer([&] {
        const auto end = Clock::now() + std::chrono::milliseconds(600);
        while (!done && Clock::now() < end) {
            pty.Write("x", 1, 100, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // At 5 ms or more per byte, 150 ms bring some 30 bytes, so the buffer cannot fill and end the
    // read first.
    char buffer[4096];
    const TIoResult r = port.Read(buffer, sizeof buffer, 150, 50, nullptr);
    done = true;
    peer.join();
    EXPECT_EQ(r.Status, TIoStatus::Ok);
    EXPECT_GT(r.Count, 0u);
    EXPECT_LT(r.Count, sizeof buffer);
}

TEST_F(SerialOverPty, StopEndsAReadAtOnce) {
    TStopToken stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop.RequestStop();
    });
    char buffer[8];
    const auto start = Clock::now();
    const TIoResult r = port.Read(buffer, sizeof buffer, 10000, 25, &stop);
    stopper.join();
    EXPECT_EQ(r.Status, TIoStatus::Stopped);
    // Well above the 50 ms at which the stop comes and well below the read's own 10000 ms, so a
    // slow machine passes but an ignored token does not.
    EXPECT_LT(MsSince(start), 5000);
}

TEST_F(SerialOverPty, PurgeDropsBytesWaitingForTheReader) {
    pty.Write("stale", 5, 1000, nullptr);
    // Lets the bytes reach the slave side first; any that arrived after the purge would be read
    // together with "fresh".
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    port.Purge();
    pty.Write("fresh", 5, 1000, nullptr);
    char buffer[16];
    const TIoResult r = port.Read(buffer, sizeof buffer, 1000, 50, nullptr);
    EXPECT_EQ(std::string(buffer, r.Count), "fresh");
}

TEST_F(SerialOverPty, ControlLinesOfAPseudoTerminalAreAbsent) {
    // All three start as true, so the check below proves that the failed call cleared them.
    TModemStatus status{true, true, true};
    EXPECT_FALSE(port.GetModemStatus(status));
    EXPECT_FALSE(status.CTS || status.DSR || status.DCD);
    EXPECT_FALSE(port.SetDTR(true));
    EXPECT_FALSE(port.SetRTS(false));
    EXPECT_TRUE(port.WaitSent(100, nullptr));
}

TEST_F(SerialOverPty, SecondOpenIsRefusedAsBusy) {
    TSerialPort other;
    EXPECT_EQ(other.Open(pty.SlavePath()), TSerialOpenResult::Busy);
    // Closing the first port ends its hold on the device, and the object that was refused can then
    // open it.
    port.Close();
    EXPECT_EQ(other.Open(pty.SlavePath()), TSerialOpenResult::Ok);
}

TEST(SerialPort, OpenFailures) {
    TSerialPort port;
    EXPECT_EQ(port.Open("/dev/ttyNoSuchPort77"), TSerialOpenResult::NotFound);
    // This path exists but is no terminal, hence Invalid and not NotFound.
    EXPECT_EQ(port.Open("/dev/null"), TSerialOpenResult::Invalid);
    EXPECT_FALSE(port.IsOpen());
}

// Rates outside the standard table (the connection editor offers 14400, 56000, 128000, 256000) are set too.
TEST_F(SerialOverPty, AnyPositiveBaudRateIsSet) {
    for (int rate : {14400, 56000, 128000, 256000, 115200}) {
        EXPECT_TRUE(port.SetLine(rate)) << rate;
        EXPECT_EQ(port.BaudRate(), rate);
    }
    EXPECT_FALSE(port.SetLine(0));
    EXPECT_FALSE(port.SetLine(-9600));
}

TEST(SerialPortNames, KeepsPortNamesSortedByNumber) {
    // Numbers compare as numbers, so COM10 follows COM2; names without the COM prefix or a number
    // are dropped.
    EXPECT_EQ(SortPortNames({"COM10", "COM2", "COM1", "LPT1", "COMX"}),
              (std::vector<std::string>{"COM1", "COM2", "COM10"}));
    // Case is ignored when matching but kept in the result; number 0 and trailing letters are
    // refused.
    EXPECT_EQ(SortPortNames({"com3", "COM0", "COM", "COM1a", "COM2"}),
              (std::vector<std::string>{"COM2", "com3"}));
    EXPECT_EQ(SortPortNames({"/dev/ttyUSB10", "/dev/ttyUSB2", "/dev/ttyS0", "/dev/ttyACM0", "/dev/tty1",
                             "/dev/console", "/dev/rfcomm0", "/dev/ttyUSB0"}),
              (std::vector<std::string>{"/dev/rfcomm0", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB0",
                                        "/dev/ttyUSB2", "/dev/ttyUSB10"}));
}

TEST(SerialPortNames, ListsTheDeviceBackedEntriesOfTheTtyClass) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(KT2_BINARY_DIR) / "test_platform_tty_tree";
    // Links left by an interrupted run would make create_directory_symlink throw.
    fs::remove_all(root);
    const fs::path devices = root / "devices";
    fs::create_directories(devices / "usb" / "driver_ftdi");
    fs::create_directories(devices / "legacy");
    fs::create_directories(root / "drivers" / "serial8250");
    // An empty device path makes an entry without a device link, which the listing must skip.
    auto entry = [&](const std::string& name, const fs::path& device) {
        fs::create_directories(root / "class" / name);
        if (!device.empty()) fs::create_directory_symlink(device, root / "class" / name / "device");
    };
    entry("ttyUSB1", devices / "usb");
    entry("ttyUSB0", devices / "usb");
    entry("tty3", {});
    entry("ttyS5", devices / "legacy");
    // ttyS5 has a device link like the USB entries, but its driver link leads to serial8250, and
    // that keeps it out of the expected list.
    fs::create_directory_symlink(root / "drivers" / "serial8250", devices / "legacy" / "driver");
    EXPECT_EQ(ListSerialPorts((root / "class").string()),
              (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
    EXPECT_TRUE(ListSerialPorts((root / "missing").string()).empty());
    fs::remove_all(root);
}

}  // namespace
}  // namespace kt2
