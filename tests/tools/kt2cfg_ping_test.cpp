// kt2cfg ping against a loopback peer that answers like a meter.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/pseudo_terminal.h"
#include "platform/tcp_socket.h"
#include "protocol/frame.h"

extern char** environ;

namespace kt2 {
namespace {

// Holds what one run of the tool left behind. exitCode stays -1 when the process could not be
// started, was killed at the limit or ended by a signal, so a check against 0 to 3 fails in those
// cases.
struct TRun {
    int exitCode = -1;
    std::string out, err;
};

// Runs kt2cfg with the arguments; killed after limitMs.
TRun RunKt2cfg(const std::vector<std::string>& args, int limitMs = 20000) {
    const std::string program = std::string(KT2_BINARY_DIR) + "/tools/kt2cfg/kt2cfg";
    // The pointers borrow the storage of program and args, which both outlive the spawn call. The
    // list has to end with a null pointer, and the casts are there because posix_spawn takes
    // non-const char pointers.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, descriptors 1 and 2 become the write ends of the pipes; the read ends are
    // closed there because they belong to the parent.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its own copies of the write ends. While one stayed open, read() would
    // not report end of file after the child exits, and the loop below would run until the limit.
    close(out[1]);
    close(err[1]);
    TRun run;
    if (rc != 0) {
        close(out[0]);
        close(err[0]);
        return run;
    }
    // One deadline covers the whole run, so output that trickles in does not extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // Both pipes are watched together. Reading one to its end first could leave the child blocked
    // on the other once that pipe is full, with neither side moving on.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    bool killed = false;
    // The loop ends when both pipes have reached end of file, not when the process exits, so
    // output written just before the exit is still collected.
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        // A timeout or an interrupted call goes back to the top, where the deadline decides
        // whether to wait again or kill the child.
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // A finished entry has fd -1, which poll() skips. Testing revents against 0 instead of
            // POLLIN also lets a bare hang-up through to read(), which then returns 0 and closes
            // the entry.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? run.out : run.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    // Descriptors are still open here when the loop was left through the kill; after a normal end
    // both are already -1.
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    // The child is reaped after a kill too, so that no zombie process remains.
    waitpid(pid, &status, 0);
    // WEXITSTATUS has a meaning only when WIFEXITED holds, so a child ended by a signal reports
    // -1.
    run.exitCode = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// How the peer answers a request: the bytes to send back, or nothing (silence).
using TAnswer = std::function<TDevByteArray(const TDevByteArray& request)>;

// One exchange on a stream: reads a 25-byte request, sends the answer, then holds the line until
// the client goes away.
void ServeOne(TIoStream& stream, const TAnswer& answer, TDevByteArray& request) {
    // The buffer starts at the full request size and is cut back below to what came in, so a test
    // that compares the request sees a short one as short.
    request.resize(kFrameMinSize);
    size_t have = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A stream may deliver the request in pieces, so the reads add up in have. A status other than
    // Ok, Closed or Failed just leads to another read until the 10 seconds are over.
    while (have < request.size() && std::chrono::steady_clock::now() < deadline) {
        const TIoResult r = stream.Read(request.data() + have, request.size() - have, 1000, 0, nullptr);
        if (r.Status == TIoStatus::Ok) have += r.Count;
        if (r.Status == TIoStatus::Closed || r.Status == TIoStatus::Failed) break;
    }
    request.resize(have);
    // The answer function is called with a complete request only, which is what lets Reply()
    // decode its header without a length check.
    if (have == kFrameMinSize) {
        const TDevByteArray bytes = answer(request);
        if (!bytes.empty()) stream.Write(bytes.data(), bytes.size(), 2000, nullptr);
    }
    // Whatever else arrives is read and dropped. Holding the line open matters for the Silence
    // case: the tool has to meet a peer that says nothing, not one that hangs up. The deadline is
    // the one set at the start, so both loops share the 10 seconds.
    uint8_t sink[64];
    while (std::chrono::steady_clock::now() < deadline) {
        const TIoResult r = stream.Read(sink, sizeof sink, 200, 0, nullptr);
        if (r.Status == TIoStatus::Closed || r.Status == TIoStatus::Failed) break;
    }
}

// A one-connection TCP meter on 127.0.0.1 with a free port.
class TFakeTcpMeter {
public:
    // Listening starts before the thread does, so Target() has its port as soon as the constructor
    // returns and the tool may connect before Accept() is reached. If Listen() fails, no thread
    // runs, Join() does nothing and Request() stays empty.
    explicit TFakeTcpMeter(TAnswer answer) {
        if (!FListener.Listen("127.0.0.1", 0)) return;
        // The thread uses this object's listener and request buffer, so the object must stay in
        // place until the thread is joined.
        FThread = std::thread([this, answer] {
            std::unique_ptr<TTcpSocket> peer = FListener.Accept(10000);
            if (peer) ServeOne(*peer, answer, FRequest);
        });
    }
    // Destroying a std::thread that is still joinable would terminate the program, so a test that
    // leaves early is covered here.
    ~TFakeTcpMeter() { Join(); }
    // May be called more than once: after the first call the thread is no longer joinable. It also
    // orders the thread's writes to FRequest before the caller's reads.
    void Join() {
        if (FThread.joinable()) FThread.join();
    }
    std::string Target() const { return "127.0.0.1:" + std::to_string(FListener.Port()); }
    // The request as received; valid after Join().
    const TDevByteArray& Request() const { return FRequest; }

private:
    TTcpListener FListener;
    TDevByteArray FRequest;
    std::thread FThread;
};

// The request expected for meter "ombra" at address 1, written out as bytes and not built with
// BuildFrame(), so the comparison does not depend on the frame code. The pseudo terminal test
// passes no --address and expects the same bytes, which makes 1 the default address.
const TDevByteArray kSystemDataRequest = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x02, 0x01,
                                          0x00, 0x0C, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01,
                                          0x01, 0x07, 0x01, 0x00, 0x00, 0x00, 0x74};

// 105 zero bytes with the version text at offsets 30 to 34. A reply therefore needs 30 + 5 = 35
// bytes of data to contain the version, the limit named in the ShortAnswer case.
TDevByteArray SystemData() {
    TDevByteArray data(105, 0);
    std::memcpy(data.data() + 30, "22.35", 5);
    return data;
}

// The response is built from the header of the request it answers, so it follows whatever address
// and meter type the tool sent. The request must be a complete frame.
TDevByteArray Reply(const TDevByteArray& request, uint8_t status, const TDevByteArray& data) {
    return BuildResponse(DecodeHeader(request.data()), status, data.data(), data.size());
}

struct TPingCase {
    const char* name;
    TAnswer answer;
    // 0 for a good answer, 1 when the exchange ends in an error status. The other tests here
    // expect 2 for a wrong command line and 3 for a channel that cannot be opened.
    int exitCode;
    std::vector<std::string> lines;  // expected in stdout
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TPingCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const TPingCase& c, std::ostream* os) { *os << c.name; }

class Kt2cfgPing : public testing::TestWithParam<TPingCase> {};

TEST_P(Kt2cfgPing, OverTcp) {
    const TPingCase& c = GetParam();
    TFakeTcpMeter meter(c.answer);
    const TRun run = RunKt2cfg({"ping", "--tcp", meter.Target(), "--meter", "ombra", "--address", "1"});
    // The request may be read only after the peer thread has ended.
    meter.Join();
    EXPECT_EQ(meter.Request(), kSystemDataRequest);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    // The added newline pins the end of the line: "Длина данных: 105" must not be satisfied by a
    // longer number such as 1050.
    for (const auto& line : c.lines) EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << run.out;
}

const TPingCase kPingCases[] = {
    {"Answer", [](const TDevByteArray& r) { return Reply(r, 0, SystemData()); }, 0,
     {"Статус: ошибки нет (0)", "Длина данных: 105", "Версия ПО: 22.35"}},
    {"StrayBytesFirst",
     [](const TDevByteArray& r) {
         // Three bytes of noise ahead of a valid reply; the tool has to find the start of the
         // frame and report the same result as in the Answer case.
         TDevByteArray bytes = {0xFF, 0x00, 0x7E};
         const TDevByteArray reply = Reply(r, 0, SystemData());
         bytes.insert(bytes.end(), reply.begin(), reply.end());
         return bytes;
     },
     0, {"Статус: ошибки нет (0)", "Длина данных: 105", "Версия ПО: 22.35"}},
    {"Busy", [](const TDevByteArray& r) { return Reply(r, 7, {}); }, 1, {"Статус: прибор занят (7)"}},
    {"Silence", [](const TDevByteArray&) { return TDevByteArray{}; }, 1,
     {"Статус: нет ответа от прибора (-3)"}},
    {"CorruptAnswer",
     [](const TDevByteArray& r) {
         TDevByteArray reply = Reply(r, 0, SystemData());
         // Flips one bit inside the frame after it was built, so the checksum it carries no longer
         // fits its content.
         reply[40] ^= 0x01;
         return reply;
     },
     1, {"Статус: неверная контрольная сумма ответа (-20)"}},
    {"ShortAnswer", [](const TDevByteArray& r) { return Reply(r, 0, TDevByteArray(20, 0)); }, 0,
     {"Статус: ошибки нет (0)", "Длина данных: 20", "Версия ПО: нет в ответе (данных меньше 35 байт)"}},
};

// Test names must be unique and made of letters, digits and underscores, which is why the case
// names contain no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, Kt2cfgPing, testing::ValuesIn(kPingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers the --name=value spelling as well. 300 does not fit in one byte, so an address cut to its
// low byte would arrive as 300 - 256 = 44 and fail the comparison.
TEST(Kt2cfgPingWire, AddressAndMeterType) {
    TFakeTcpMeter meter([](const TDevByteArray& r) { return Reply(r, 0, SystemData()); });
    const TRun run = RunKt2cfg({"ping", "--tcp=" + meter.Target(), "--meter=as", "--address=300"});
    meter.Join();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(meter.Request(), BuildFrame(MakeRequestHeader(10, 2, false, 300, 15), nullptr, 0));
}

TEST(Kt2cfgPingWire, OverPseudoTerminal) {
    TPseudoTerminal pty;
    // The assertion comes before the thread is started: returning from the test with a joinable
    // thread would terminate the program.
    ASSERT_TRUE(pty.Open());
    TDevByteArray request;
    std::thread peer([&] {
        ServeOne(pty, [](const TDevByteArray& r) { return Reply(r, 0, SystemData()); }, request);
    });
    const TRun run = RunKt2cfg(
        {"ping", "--serial", pty.SlavePath(), "--baud", "9600", "--mode", "direct", "--meter", "ombra"});
    // ServeOne() keeps reading until the stream reports Closed or Failed. The slave side is closed
    // before the join so that the peer need not wait out its 10 seconds.
    pty.CloseSlave();
    peer.join();
    EXPECT_EQ(request, kSystemDataRequest);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Версия ПО: 22.35\n"), std::string::npos) << run.out;
}

// A private folder for the test's files.
std::string TempFolder() {
    // mkdtemp() replaces the X characters in place, so it needs a writable string, and t then
    // holds the real name.
    std::string t = "/tmp/kt2cfg-ping-test-XXXXXX";
    if (mkdtemp(t.data()) == nullptr) return "/tmp";
    return t;
}

// Modem status lines from a file on a port without them: the channel's modem checks see the file.
TEST(Kt2cfgPingWire, ModemLinesFromAFile) {
    const struct {
        const char* name;
        const char* lines;  // null: no file
        int exitCode;
        const char* message;  // in stderr; null: the ping succeeds without dialling
    } cases[] = {
        {"NoFile", nullptr, 3, "Модем не найден. (код 14)"},
        {"NoCTS", "CTS 0\nDSR 1\nDCD 1\n", 3, "Модем не найден. (код 14)"},
        {"Garbage", "CTS yes\nDSR 1\nDCD 1\n", 3, "Модем не найден. (код 14)"},
        {"UnknownSignal", "CTS 1\nRI 1\nDCD 1\n", 3, "Модем не найден. (код 14)"},
        {"CallUp", "CTS 1\nDSR 1\nDCD 1\n", 0, nullptr},
    };
    const std::string folder = TempFolder();
    for (const auto& c : cases) {
        const std::string path = folder + "/" + c.name;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the tool starts. For NoFile the path is still passed to the tool but nothing is
        // created there.
        if (c.lines) std::ofstream(path, std::ios::binary) << c.lines;
        TPseudoTerminal pty;
        ASSERT_TRUE(pty.Open());
        TDevByteArray request;
        std::thread peer;
        // A peer is started only where the ping should get through. In the other cases the modem
        // check fails first, and a peer would just wait for a request that does not come.
        if (c.exitCode == 0)
            peer = std::thread([&] {
                ServeOne(pty, [](const TDevByteArray& r) { return Reply(r, 0, SystemData()); }, request);
            });
        const TRun run = RunKt2cfg({"ping", "--serial", pty.SlavePath(), "--baud", "9600", "--mode", "phone",
                                    "--phone", "5551234", "--lines", path, "--meter", "ombra"});
        pty.CloseSlave();
        if (peer.joinable()) peer.join();
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.out << run.err;
        if (c.message) {
            EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        } else {
            // The first bytes the peer receives are the meter request itself; a dialling command
            // sent beforehand would show up in their place.
            EXPECT_EQ(request, kSystemDataRequest) << c.name << ": a call already up is not dialled again";
        }
        std::remove(path.c_str());
    }
}

TEST(Kt2cfgPingOptions, RefusedPortIsAChannelError) {
    TTcpListener probe;
    ASSERT_TRUE(probe.Listen("127.0.0.1", 0));
    const std::string target = "127.0.0.1:" + std::to_string(probe.Port());
    // Listening on port 0 yields a free port number. Once the listener is closed nothing accepts
    // on that port, so the connection attempt is refused.
    probe.Close();
    const TRun run = RunKt2cfg({"ping", "--tcp", target, "--meter", "ombra"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("Удаленный сервер не найден."), std::string::npos) << run.err;
}

TEST(Kt2cfgPingOptions, WrongCommandLines) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--tcp", "127.0.0.1:5000"}, 2, "Измеритель не указан"},
        {{"--tcp", "127.0.0.1:5000", "--meter", "xx"}, 2, "Тип измерителя \"xx\" не поддерживается"},
        {{"--meter", "ombra"}, 2, "ровно одно из --tcp"},
        {{"--tcp", "127.0.0.1:0", "--meter", "ombra"}, 2, "неверный номер порта"},
        {{"--tcp", "127.0.0.1", "--meter", "ombra"}, 2, "АДРЕС:ПОРТ"},
        {{"--tcp", "127.0.0.1:5000", "--meter", "ombra", "--address", "70000"}, 2, "неверный адрес"},
        {{"--tcp", "127.0.0.1:5000", "--meter", "ombra", "--baud", "9600"}, 2, "только с --serial"},
        {{"--tcp", "127.0.0.1:5000", "--meter", "ombra", "--lines", "/tmp/x"}, 2, "--lines допустим только с --serial"},
        {{"--serial", "/dev/null", "--baud", "9600", "--mode", "phone", "--lines=", "--meter", "ombra"}, 2,
         "--lines: не задано имя файла"},
        {{"--serial", "/dev/null", "--meter", "ombra"}, 2, "--baud"},
        {{"--serial", "/dev/null", "--baud", "9600", "--mode", "fast", "--meter", "ombra"}, 2, "--mode"},
        {{"--serial", "/dev/null", "--baud", "9600", "--phone", "123", "--meter", "ombra"}, 2,
         "только с --mode phone"},
        {{"--serial", "/dev/null", "--baud", "9600", "--mode", "phone", "--phone", "123\r\nATH",
          "--meter", "ombra"},
         2, "недопустимые символы в значении --phone"},
        {{"--serial", "/dev/null", "--baud", "9600", "--mode", "radio", "--callsign", "A\x1b", "--meter",
          "ombra"},
         2, "недопустимые символы в значении --callsign"},
        {{"--serial", "/dev/null", "--baud", "9600", "--mode", "phone", "--dial", "tone", "--meter",
          "ombra"},
         2, "--phone"},
        {{"--tcp", "127.0.0.1:5000", "--meter", "ombra", "--meter", "l1"}, 2, "задан дважды"},
        {{"--tcp", "127.0.0.1:5000", "--meter", "ombra", "--verbose"}, 2, "неизвестный параметр --verbose"},
        {{"--tcp", "300.1.1.1:5000", "--meter", "ombra"}, 3, "Неверные адрес."},
    };
    for (const auto& c : cases) {
        // The cases list only what follows the "ping" command, so it is put in front here.
        std::vector<std::string> args = {"ping"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const TRun run = RunKt2cfg(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(Kt2cfgPingOptions, HelpNamesEveryOption) {
    // Help that was asked for goes to stdout with code 0, unlike the messages about wrong
    // arguments, which are looked for in stderr.
    const TRun run = RunKt2cfg({"ping", "--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option : {"--tcp", "--serial", "--baud", "--mode", "direct", "probe", "phone",
                               "radio", "--phone", "--dial", "tone", "pulse", "none", "--callsign",
                               "--init", "--lines", "--meter", "ombra", "l1", "l2", "as", "--address"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace kt2
