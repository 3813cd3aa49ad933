/*
 * Wraps the system calls of the two transports so that one thread can serve them: descriptors are
 * non-blocking, one poll waits for them, and reads and writes report a few plain outcomes. Open
 * and Listen work on local TFd objects and move them into the members at the end, so an early
 * return closes what was opened.
 */
#include "posix_line.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace kt2::sim {

TFd& TFd::operator=(TFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
}

int TFd::Release() {
    const int fd = FFd;
    FFd = -1;
    return fd;
}

// fd must not be the descriptor already held, or it would be closed and still kept.
void TFd::Reset(int fd) {
    if (FFd >= 0) ::close(FFd);
    FFd = fd;
}

namespace {

bool SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The B constants are codes that need not equal the rate, hence the table. An unlisted speed gives
// 0, which no probe speed code stands for.
int SpeedToBaud(speed_t s) {
    switch (s) {
        case B300: return 300;
        case B600: return 600;
        case B1200: return 1200;
        case B2400: return 2400;
        case B4800: return 4800;
        case B9600: return 9600;
        case B19200: return 19200;
        case B38400: return 38400;
        case B57600: return 57600;
        case B115200: return 115200;
        case B230400: return 230400;
        default: return 0;
    }
}

}  // namespace

int WaitReadable(int a, int b, int timeoutMs) {
    pollfd fds[2];
    nfds_t n = 0;
    // Maps a poll entry back to its bit, as the entries are packed: with a = -1, b sits at index 0
    // but must still report 2.
    int which[2];
    if (a >= 0) {
        fds[n] = {a, POLLIN, 0};
        which[n++] = 1;
    }
    if (b >= 0) {
        fds[n] = {b, POLLIN, 0};
        which[n++] = 2;
    }
    // With both descriptors unused this is a plain sleep, as when the session is deaf and has no
    // client.
    const int r = ::poll(fds, n, timeoutMs);
    if (r <= 0) return 0;
    int result = 0;
    for (nfds_t i = 0; i < n; ++i)
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) result |= which[i];
    return result;
}

long ReadSome(int fd, uint8_t* buffer, size_t size) {
    for (;;) {
        const ssize_t r = ::read(fd, buffer, size);
        if (r > 0) return r;
        // read gives 0 at the end of the stream, while 0 from this function means nothing is
        // waiting. size must therefore not be 0.
        if (r == 0) return -1;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

bool WriteAll(int fd, const uint8_t* data, size_t size, int limitMs) {
    // The waits below share one deadline, so partial progress does not extend it.
    const TTime deadline = TClock::now() + std::chrono::milliseconds(limitMs);
    while (size > 0) {
        const ssize_t w = ::write(fd, data, size);
        if (w > 0) {
            data += w;
            size -= static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
    return true;
}

bool TPtyMaster::Open(std::string& error) {
    TFd master(::posix_openpt(O_RDWR | O_NOCTTY));
    if (!master.IsOpen() || ::grantpt(master.Get()) != 0 || ::unlockpt(master.Get()) != 0) {
        error = std::string("pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    char name[256];
    if (::ptsname_r(master.Get(), name, sizeof name) != 0) {
        error = std::string("pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    TFd slave(::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK));
    if (!slave.IsOpen()) {
        error = std::string("pseudo-terminal slave: ") + std::strerror(errno);
        return false;
    }
    termios t{};
    // Raw mode keeps the terminal driver from echoing or translating bytes, such as CR, in binary
    // frames.
    if (::tcgetattr(slave.Get(), &t) == 0) {
        ::cfmakeraw(&t);
        ::cfsetispeed(&t, B9600);
        ::cfsetospeed(&t, B9600);
        ::tcsetattr(slave.Get(), TCSANOW, &t);
    }
    if (!SetNonBlocking(master.Get())) {
        error = std::string("pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    FMaster = std::move(master);
    FSlave = std::move(slave);
    FSlavePath = name;
    return true;
}

int TPtyMaster::SlaveBaudRate() const {
    termios t{};
    // The settings belong to the terminal and not to a descriptor, so the slave kept here shows
    // what the client has set.
    if (::tcgetattr(FSlave.Get(), &t) != 0) return 0;
    return SpeedToBaud(::cfgetospeed(&t));
}

void TPtyMaster::Flush() { ::tcflush(FMaster.Get(), TCIFLUSH); }

bool TTcpServer::Listen(const std::string& address, uint16_t port, std::string& error) {
    in_addr addr{};
    if (::inet_pton(AF_INET, address.c_str(), &addr) != 1 || (ntohl(addr.s_addr) >> 24) != 127) {
        error = "tcp: only a loopback IPv4 address is served: " + address;
        return false;
    }
    TFd s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s.IsOpen()) {
        error = std::string("tcp: ") + std::strerror(errno);
        return false;
    }
    const int one = 1;
    ::setsockopt(s.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr = addr;
    sa.sin_port = htons(port);
    if (::bind(s.Get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(s.Get(), 8) != 0) {
        error = "tcp: " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    // With port 0 the system chooses during bind, so the real port is read back.
    socklen_t len = sizeof sa;
    ::getsockname(s.Get(), reinterpret_cast<sockaddr*>(&sa), &len);
    FPort = ntohs(sa.sin_port);
    // A peer may vanish between the poll and the accept; a blocking listener would then stall the
    // loop.
    SetNonBlocking(s.Get());
    FListener = std::move(s);
    return true;
}

TFd TTcpServer::Accept() {
    TFd peer(::accept4(FListener.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (peer.IsOpen()) {
        // Without this the kernel may hold back small writes to join them, which would blur paced
        // and split answers.
        const int one = 1;
        ::setsockopt(peer.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return peer;
}

}  // namespace kt2::sim
