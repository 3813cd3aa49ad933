/*
 * Starts the real programs as child processes, collects what they print and exchanges raw bytes
 * with the simulator. A test first creates a SimProcess, whose constructor waits for the first
 * output line; the port or path in it is then used to open a Client. Exchange builds a request
 * frame, sends it and uses the length in the answer header to read the rest. Waits are bounded by
 * deadlines on a steady clock, so a silent or stuck program makes a test fail and not hang.
 * SimProcess and Client each own their descriptors and close them when destroyed.
 */
#include "sim_process.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace kt2::simtest {

namespace {

// The result is held at zero because poll takes a negative timeout as a wait without end.
// Fractions are cut off, so with 0.4 ms left the deadline already counts as reached.
int Remaining(Clock::time_point deadline) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return ms < 0 ? 0 : static_cast<int>(ms);
}

// The caller receives the read ends of both pipes and must close them and reap the child. The
// parent's write ends are closed here, as end of file would otherwise never be seen. A program
// that cannot be started shows up as exit code 127.
pid_t Spawn(const std::vector<std::string>& args, int& out, int& err) {
    int o[2], e[2];
    // Close-on-exec keeps these descriptors from leaking into other children. The copies made by
    // dup2 do not inherit the flag, so the program still gets its standard output and error.
    if (::pipe2(o, O_CLOEXEC) != 0 || ::pipe2(e, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A session of its own: no controlling terminal, so nothing can prompt the developer.
        ::setsid();
        ::dup2(o[1], 1);
        ::dup2(e[1], 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(o[1]);
    ::close(e[1]);
    out = o[0];
    err = e[0];
    return pid;
}

// Takes what is waiting and returns without blocking, whether the pipe is merely empty or at its
// end. The descriptor stays non-blocking afterwards.
std::string Drain(int fd) {
    std::string s;
    char buf[4096];
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        s.append(buf, static_cast<size_t>(n));
    }
    return s;
}

// Terminal speeds are symbolic constants, so each rate a test uses needs an entry here; another
// rate throws.
speed_t Speed(int baud) {
    switch (baud) {
        case 2400: return B2400;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        default: throw std::runtime_error("baud");
    }
}

}  // namespace

std::string SimPath() { return std::string(KT2_BINARY_DIR) + "/tools/meter-sim/meter-sim"; }
std::string Kt2cfgPath() { return std::string(KT2_BINARY_DIR) + "/tools/kt2cfg/kt2cfg"; }

// The folder is made once per test process and the counter grows with each call, so asking twice
// for "drop.txt" gives two different files.
std::string TempPath(const std::string& name) {
    static std::string dir = [] {
        std::string t = "/tmp/kt2-sim-test-XXXXXX";
        if (!::mkdtemp(t.data())) throw std::runtime_error("mkdtemp");
        return t;
    }();
    static int counter = 0;
    return dir + "/" + std::to_string(++counter) + "-" + name;
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that does not exist yet reads as empty text and not as an error, which lets tests poll
// for a file the simulator is about to write.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// If the simulator exits early or stays silent, nothing is thrown: the first line is left empty or
// partial, and the test sees it through FirstLine.
SimProcess::SimProcess(std::vector<std::string> args) {
    args.insert(args.begin(), SimPath());
    pid_ = Spawn(args, out_, err_);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (first_.find('\n') == std::string::npos && Remaining(deadline) > 0) {
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, Remaining(deadline)) <= 0) break;
        // Reading byte by byte stops exactly at the newline, so later output stays in the pipe.
        char c;
        if (::read(out_, &c, 1) != 1) break;
        first_ += c;
    }
    if (!first_.empty() && first_.back() == '\n') first_.pop_back();
}

SimProcess::~SimProcess() { Stop(); }

uint16_t SimProcess::Port() const {
    const auto colon = first_.rfind(':');
    return colon == std::string::npos ? 0 : static_cast<uint16_t>(std::stoi(first_.substr(colon + 1)));
}

// A second call returns -1 and does nothing, which lets the destructor run after an explicit stop.
// The error text is not filled in then, so it must be asked for on the first call.
int SimProcess::Stop(std::string* err) {
    if (pid_ < 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // The child has 5 s to finish by itself before it is killed. Waiting for it in both cases
    // leaves no zombie behind.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (Remaining(deadline) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        ::usleep(10000);
    }
    // Drained after the exit, so the closing messages are included, and before the pipe is closed.
    if (err) *err = Drain(err_);
    ::close(out_);
    ::close(err_);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Output is emptied while the program runs, because a child blocked on a full pipe would never
// exit. Both streams go into one string, in the order of the rounds and not strictly in the order
// of writing.
int RunProgram(const std::vector<std::string>& args, std::string& output, int limitMs) {
    int out = -1, err = -1;
    const pid_t pid = Spawn(args, out, err);
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    int status = 0;
    output.clear();
    ::fcntl(out, F_SETFL, O_NONBLOCK);
    ::fcntl(err, F_SETFL, O_NONBLOCK);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Remaining(deadline) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // Marks the time limit, so the return value is -1 and not something read from the kill
            // status.
            status = -1;
            break;
        }
        // The wait is kept to 20 ms so that an exit is noticed soon even when nothing is printed.
        pollfd p[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
        ::poll(p, 2, 20);
        output += Drain(out) + Drain(err);
    }
    // Picks up what was written between the last round and the exit.
    output += Drain(out) + Drain(err);
    ::close(out);
    ::close(err);
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Client Client::Tcp(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) throw std::runtime_error("connect");
    return Client(fd);
}

Client Client::Serial(const std::string& path, int baud) {
    // Without O_NOCTTY the pty could become the controlling terminal of the test process.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("open " + path);
    // The descriptor is handed to the object before the speed is set, so it is closed if SetBaud
    // throws.
    Client c(fd);
    c.SetBaud(baud);
    return c;
}

Client::~Client() {
    if (fd_ >= 0) ::close(fd_);
}

// Raw mode matters as much as the speed: otherwise the terminal layer would echo bytes, translate
// carriage returns and hold input back until a newline.
void Client::SetBaud(int baud) {
    termios t{};
    ::tcgetattr(fd_, &t);
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, Speed(baud));
    ::cfsetospeed(&t, Speed(baud));
    ::tcsetattr(fd_, TCSANOW, &t);
}

// A write may take only part of the buffer, so it goes on from where the last one ended.
void Client::Send(const Bytes& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) throw std::runtime_error("write");
        done += static_cast<size_t>(n);
    }
}

// Never takes more than count bytes, so what follows stays in the line for the next call. A
// shorter result means that time ran out or the peer closed.
Bytes Client::Read(size_t count, int limitMs) {
    Bytes out;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    uint8_t buf[65536];
    while (out.size() < count) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, Remaining(deadline)) <= 0) break;
        const ssize_t n = ::read(fd_, buf, std::min(sizeof buf, count - out.size()));
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

// The quiet time also applies before the first byte, so it must be longer than the delay of the
// expected reply.
Bytes Client::ReadQuiet(int quietMs, int limitMs) {
    Bytes out;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    uint8_t buf[4096];
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, std::min(quietMs, Remaining(deadline))) <= 0) break;
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

// Unread data makes this false even if the peer has closed behind it, so read the answer first.
bool Client::Closed(int limitMs) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, limitMs) <= 0) return false;
    uint8_t b;
    return ::read(fd_, &b, 1) == 0;
}

Bytes Request(uint8_t cmd, uint8_t cmd1, bool write, const Bytes& data, uint8_t kind, uint16_t address,
              uint16_t type) {
    const TFrameHeader h = MakeRequestHeader(cmd, cmd1, write, address, type, kind);
    return BuildFrame(h, data.data(), data.size());
}

Bytes Client::Exchange(uint8_t cmd, uint8_t cmd1, bool write, const Bytes& data, uint8_t kind, uint16_t address,
                       uint16_t type, int limitMs) {
    Send(Request(cmd, cmd1, write, data, kind, address, type));
    // The smallest frame is a header and a checksum. When there is data, this read already takes
    // its first byte, and the n bytes read next complete the frame: with 105 data bytes, 104 of
    // them and the checksum. The limit applies to each of the two reads.
    Bytes head = Read(kFrameMinSize, limitMs);
    if (head.size() < kFrameMinSize) return head;
    // The data length is at offsets 4 and 5, low byte first.
    const size_t n = static_cast<size_t>(head[4] | head[5] << 8);
    const Bytes rest = Read(n, limitMs);
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
}

// The closing zero is part of the data: "111111" becomes seven bytes.
Bytes PasswordData(const std::string& password) {
    Bytes b(password.begin(), password.end());
    b.push_back(0);
    return b;
}

}  // namespace kt2::simtest
