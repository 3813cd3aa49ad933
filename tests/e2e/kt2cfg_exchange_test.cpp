// kt2cfg info and time through the exchange process against the simulator, over TCP and a pty.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/encoding.h"
#include "sim_process.h"

namespace kt2 {
namespace {

using simtest::Client;
using simtest::Kt2cfgPath;
using simtest::PasswordData;
using simtest::RunProgram;
using simtest::SimProcess;
using simtest::StatusOf;
using simtest::TempPath;
using simtest::WriteFile;

// Takes the arguments by value because the program path has to be put in front of them. The output
// is returned and the exit code comes back through the reference.
std::string Kt2cfg(std::vector<std::string> args, int& code) {
    args.insert(args.begin(), Kt2cfgPath());
    std::string output;
    code = RunProgram(args, output, 60000);
    return output;
}

// The first line the simulator prints is where it can be reached. With a port of 0 the system
// picks a free one, so the address is known only after the start.
std::string Tcp(const SimProcess& sim) { return sim.FirstLine(); }

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Kt2cfgExchange, InfoOverTcpPrintsTheIdentityAndSavesTheLog) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--firmware", "22.35"});
    // The log goes to a file of its own, so that its raw bytes can be compared separately from
    // what the program prints.
    const std::string log = TempPath("info-log.txt");
    int code = 0;
    const std::string out = Kt2cfg({"info", "--tcp", Tcp(sim), "--meter", "ombra", "--log", log}, code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_TRUE(Has(out, "Версия ПО: 22.35")) << out;
    EXPECT_TRUE(Has(out, "Модификация прибора (полная): ")) << out;
    EXPECT_TRUE(Has(out, "Вход тока: ")) << out;

    // Opened in binary because the line ends are part of the check; the bytes are Windows-1251 and
    // are converted before they are compared.
    std::ifstream in(log, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = Win1251ToUtf8(bytes.str());
    // Searching backwards from position 0 can match only at the start, so this tests how the file
    // begins.
    EXPECT_EQ(text.rfind("      Старт процесса обмена данными с прибором. ", 0), 0u) << text;
    // The line names the command and its attempt count, here a single attempt.
    EXPECT_TRUE(Has(text, " Чтение: Системные данные [10, 2] [Попыток: 1]\r\n")) << text;
    EXPECT_TRUE(Has(text, "      Процесс обмена данными завершён.\r\n")) << text;
}

// The baud rate and meter type are given to both the simulator and the program. The second run
// uses the same simulator, so the first one must leave the terminal usable.
TEST(Kt2cfgExchange, InfoAndTimeOverAPseudoTerminal) {
    SimProcess sim({"--pty", "--baud", "9600", "--meter", "l1"});
    int code = 0;
    std::string out =
        Kt2cfg({"info", "--serial", sim.FirstLine(), "--baud", "9600", "--mode", "direct", "--meter", "l1"}, code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_TRUE(Has(out, "Версия ПО: ")) << out;
    out = Kt2cfg({"time", "--serial", sim.FirstLine(), "--baud", "9600", "--mode", "direct", "--meter", "l1"}, code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_TRUE(Has(out, "Дата и время прибора: ")) << out;
}

TEST(Kt2cfgExchange, TimeReadsAndWritesTheClock) {
    SimProcess sim({"--tcp", "127.0.0.1:0", "--passwords", "1111,2222"});
    int code = 0;
    std::string out = Kt2cfg({"time", "--tcp", Tcp(sim), "--meter", "ombra"}, code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_TRUE(Has(out, "Дата и время прибора: ")) << out;

    // The meter takes a new time only while stopped.
    {
        // The inner scope closes this connection before the program opens its own. The password
        // goes first because the 10.10 write that follows needs the unlock; status 0 means the
        // meter accepted the command.
        Client c = Client::Tcp(sim.Port());
        ASSERT_EQ(StatusOf(c.Exchange(10, 5, true, PasswordData("1111"))), 0);
        ASSERT_EQ(StatusOf(c.Exchange(10, 10, true, {0})), 0);
    }
    ::setenv("KT2_PASSWORD", "1111", 1);
    // The password reaches the program through the environment, which is cleared right after the
    // run so that later runs do not inherit it.
    out = Kt2cfg({"time", "--tcp", Tcp(sim), "--meter", "ombra", "--set-pc-time"}, code);
    ::unsetenv("KT2_PASSWORD");
    EXPECT_EQ(code, 0) << out;
    EXPECT_TRUE(Has(out, "Записаны дата и время компьютера: ")) << out;
    // The password must not show up in the output.
    EXPECT_FALSE(Has(out, "1111")) << out;
}

// Each case ends with exit code 1 and the reason in quotes. A refused password ends with the same
// text as a cancelled request, since there is nobody to ask for another one.
TEST(Kt2cfgExchange, FailuresAreReportedWithTheSystemTexts) {
    struct Case {
        const char* name;
        std::vector<std::string> sim;
        std::vector<std::string> extra;
        const char* password;  // KT2_PASSWORD, or nullptr
        const char* expected;
    };
    // The script files are written before any simulator starts, as their paths are passed on its
    // command line.
    const std::string silence = TempPath("silence.txt"), busy = TempPath("busy.txt");
    WriteFile(silence, "cmd=10.2/r silence\n");
    // Nine busy answers are more than the single attempt allowed, so the meter never gets to
    // answer properly.
    WriteFile(busy, "cmd=10.2/r busy 9 times=9\n");
    const Case cases[] = {
        {"silence", {"--script", silence}, {"--attempts", "2"}, nullptr,
         "Выполнение команд прервано из-за ошибки. \"нет ответа от прибора\""},
        {"busy", {"--script", busy}, {"--attempts", "1"}, nullptr,
         "Выполнение команд прервано из-за ошибки. \"прибор занят\""},
        {"refused password", {"--passwords", "1111,2222"}, {"--set-pc-time"}, "9999",
         "Выполнение команд прервано из-за ошибки. \"Отмена ввода пароля\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> simArgs{"--tcp", "127.0.0.1:0"};
        simArgs.insert(simArgs.end(), c.sim.begin(), c.sim.end());
        // A new simulator for each case keeps scripts and passwords from affecting the next one.
        SimProcess sim(simArgs);
        std::vector<std::string> args{"time", "--tcp", Tcp(sim), "--meter", "ombra"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // Set only when the case has a password, but cleared after each run in either case.
        if (c.password) ::setenv("KT2_PASSWORD", c.password, 1);
        int code = 0;
        const std::string out = Kt2cfg(args, code);
        ::unsetenv("KT2_PASSWORD");
        EXPECT_EQ(code, 1) << c.name << "\n" << out;
        EXPECT_TRUE(Has(out, c.expected)) << c.name << "\n" << out;
    }
}

}  // namespace
}  // namespace kt2
