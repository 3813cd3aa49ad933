/*
 * Compares Win1251ToUtf8 and Utf8ToWin1251 with the system's iconv for the high bytes, then with
 * fixed strings, and checks the input that the encoder must refuse. RunIconv starts the program
 * and returns its exit status and output, while TempFile hands it the input through a file on
 * disk. Just the comparison test needs an iconv that knows CP1251; the others run without a child
 * process.
 */
#include "common/encoding.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/exceptions.h"

extern char** environ;

namespace kt2 {
namespace {

struct ProcessResult {
    // Stays -1 when the pipe or the spawn fails. On Linux WIFEXITED(-1) is false, so the caller's
    // assertion also catches an iconv that never started.
    int status = -1;
    std::string out;
};

// Runs iconv with an argument list and collects its standard output.
ProcessResult RunIconv(const std::vector<std::string>& args) {
    ProcessResult r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    std::vector<char*> argv;
    // The pointers borrow from args, which outlives the spawn call.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    const int rc = posix_spawnp(&pid, "iconv", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end before reading, or read would never see end of file and
    // the loop would hang.
    close(fds[1]);
    if (rc == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
        // Waits after the pipe is drained: a child blocked on a full pipe would never exit if the
        // wait came first.
        waitpid(pid, &r.status, 0);
    }
    close(fds[0]);
    return r;
}

std::filesystem::path TempFile(const std::string& name, const std::string& bytes) {
    // The process id keeps test processes that run at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("kt2_encoding_" + std::to_string(getpid()) + "_" + name);
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before iconv opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(Encoding, EveryHighByteMatchesIconv) {
    // One byte a line, so a mismatch names its byte.
    std::string input;
    std::vector<unsigned> bytes;
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        // A strict iconv stops at the unassigned byte, which would fail the whole run; 127 bytes
        // remain.
        if (b == 0x98) continue;
        bytes.push_back(b);
        input += static_cast<char>(b);
        input += '\n';
    }
    const auto path = TempFile("all", input);
    const ProcessResult r = RunIconv({"iconv", "-f", "CP1251", "-t", "UTF-8", path.string()});
    std::filesystem::remove(path);
    ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << "iconv failed";

    size_t pos = 0;
    for (unsigned b : bytes) {
        // Lines come back in the order of bytes, and no multi-byte UTF-8 sequence contains 0x0A,
        // so each newline found ends the text of one byte.
        const size_t end = r.out.find('\n', pos);
        ASSERT_NE(end, std::string::npos);
        const std::string expected = r.out.substr(pos, end - pos);
        pos = end + 1;
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(Win1251ToUtf8(one), expected) << std::hex << b;
        EXPECT_EQ(Utf8ToWin1251(expected), one) << std::hex << b;
    }
}

// A meter may send any byte: the unassigned 0x98 decodes to its control code and goes back unchanged.
TEST(Encoding, UnassignedByteSurvivesARoundTrip) {
    // C2 98 is the UTF-8 form of U+0098: (2 << 6) | 0x18 = 0x98.
    EXPECT_EQ(Win1251ToUtf8("ab\x98"), "ab\xC2\x98");
    EXPECT_EQ(Utf8ToWin1251("ab\xC2\x98"), "ab\x98");
}

TEST(Encoding, RoundTripOfEveryByte) {
    std::string all;
    // The string begins with a NUL, so both conversions have to go by length and not stop at a
    // terminator.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToWin1251(Win1251ToUtf8(all)), all);
    EXPECT_EQ(Win1251ToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2"), "Привет");
    EXPECT_EQ(Utf8ToWin1251("Конфигуратор KT2-7.10(R9) M"),
              "\xCA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE0\xF2\xEE\xF0 KT2-7.10(R9) M");
}

TEST(Encoding, RejectsWhatWindows1251CannotHold) {
    const std::vector<std::string> bad = {
        "中",            // outside the code page
        "\xF0\x9F\x98\x80",  // emoji
        "\x80",          // lone continuation byte
        "\xC0\xAF",      // overlong '/'
        "\xE2\x82",      // truncated
        "\xED\xA0\x80",  // surrogate
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "\xFF",
    };
    for (const auto& s : bad) {
        // The valid prefix makes sure that an error in the middle of a text is found, not just one
        // at its start.
        EXPECT_THROW(Utf8ToWin1251("ok " + s), EEncodingError) << s;
        EXPECT_FALSE(CanEncodeWin1251(s)) << s;
    }
    EXPECT_TRUE(CanEncodeWin1251("Ёё №€ — «»"));
    try {
        Utf8ToWin1251("a中");
    } catch (const EEncodingError& e) {
        EXPECT_STREQ(e.what(), "Символ \"中\" (U+4E2D) невозможно записать в кодировке Windows-1251.");
    }
}

}  // namespace
}  // namespace kt2
