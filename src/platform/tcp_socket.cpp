/*
 * Opens non-blocking IPv4 sockets and turns their "would block" results into waits bounded by a
 * deadline and a stop token. A client goes through Create, then Connect, after which the base
 * stream class reaches the socket through RawRead and RawWrite. The listener goes through Listen,
 * then Accept, which hands each peer over as a TTcpSocket that owns the descriptor. Addresses and
 * ports stay in host byte order outside this code and are swapped in MakeAddress and ParseIPv4.
 */
#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/poll_wait.h"

namespace kt2 {

namespace {

#ifdef MSG_NOSIGNAL
// Without this flag, a send to a connection the peer has closed would raise SIGPIPE, which ends
// the process by default.
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

void PrepareSocket(int fd) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
#ifdef SO_NOSIGPIPE
    ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
}

sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(address);
    return sa;
}

}  // namespace

bool ParseIPv4(const std::string& text, uint32_t& address) {
    in_addr addr{};
    if (text.find('\0') != std::string::npos || ::inet_pton(AF_INET, text.c_str(), &addr) != 1) return false;
    address = ntohl(addr.s_addr);
    return true;
}

TTcpSocket::~TTcpSocket() = default;

bool TTcpSocket::Create() {
    Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    PrepareSocket(fd);
    SetHandle(fd);
    return true;
}

void TTcpSocket::Adopt(intptr_t handle) { SetHandle(handle); }

TConnectResult TTcpSocket::Connect(uint32_t address, uint16_t port, int limitMs, const TStopToken* stop) {
    if (!IsOpen()) return TConnectResult::Failed;
    const int fd = static_cast<int>(Handle());
    const sockaddr_in sa = MakeAddress(address, port);
    // Taken before connect(), so the time spent in the call counts against limitMs.
    const auto deadline = posix::DeadlineAfter(limitMs);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) return TConnectResult::Ok;
    if (errno == ECONNREFUSED) return TConnectResult::Refused;
    // After EINPROGRESS, and also after EINTR, the connection attempt goes on in the background.
    // Calling connect() again would not restart it, so both cases wait for its outcome below.
    if (errno != EINPROGRESS && errno != EINTR) return TConnectResult::Failed;
    switch (posix::WaitFor(fd, POLLOUT, deadline, stop)) {
        case posix::TWaitResult::Ready:
            break;
        case posix::TWaitResult::Timeout:
            return TConnectResult::Timeout;
        case posix::TWaitResult::Stopped:
            return TConnectResult::Stopped;
        case posix::TWaitResult::Failed:
            return TConnectResult::Failed;
    }
    // A socket turns writable when the attempt ends, whether it succeeded or not. SO_ERROR tells
    // which: 0 means connected, ECONNREFUSED means nobody listens there.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return TConnectResult::Failed;
    if (error == 0) return TConnectResult::Ok;
    return error == ECONNREFUSED ? TConnectResult::Refused : TConnectResult::Failed;
}

void TTcpSocket::Shutdown() {
    if (IsOpen()) ::shutdown(static_cast<int>(Handle()), SHUT_RDWR);
}

void TTcpSocket::DiscardInput() {
    if (!IsOpen()) return;
    char buffer[4096];
    // Ends when the queue is empty (-1), when the peer has closed (0) or on an error. A peer that
    // keeps sending faster than this reads would prolong the loop.
    while (::recv(static_cast<int>(Handle()), buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

long TTcpSocket::RawRead(void* buffer, size_t count) {
    return static_cast<long>(::recv(static_cast<int>(Handle()), buffer, count, 0));
}

long TTcpSocket::RawWrite(const void* buffer, size_t count) {
    return static_cast<long>(::send(static_cast<int>(Handle()), buffer, count, kSendFlags));
}

TTcpListener::~TTcpListener() { Close(); }

void TTcpListener::Close() {
    if (FHandle >= 0) {
        ::close(static_cast<int>(FHandle));
        FHandle = -1;
    }
    // Port() gives 0 whenever the listener is closed, including after a failed Listen, which
    // closes the old socket first.
    FPort = 0;
}

bool TTcpListener::Listen(const std::string& address, uint16_t port, int backlog) {
    Close();
    uint32_t host = 0;
    if (!ParseIPv4(address, host)) return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Not const, because getsockname() overwrites it with the bound address. That is how a request
    // for port 0 learns the port the system picked.
    sockaddr_in sa = MakeAddress(host, port);
    socklen_t length = sizeof sa;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &length) != 0) {
        ::close(fd);
        return false;
    }
    FHandle = fd;
    FPort = ntohs(sa.sin_port);
    return true;
}

std::unique_ptr<TTcpSocket> TTcpListener::Accept(int limitMs, const TStopToken* stop) {
    if (FHandle < 0) return nullptr;
    const int fd = static_cast<int>(FHandle);
    // The deadline is fixed once for the whole loop, so interrupted calls and vanished peers do
    // not extend the limit.
    const auto deadline = limitMs < 0 ? posix::TClock::time_point::max() : posix::DeadlineAfter(limitMs);
    for (;;) {
        const int peer = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (peer >= 0) {
            PrepareSocket(peer);
            auto socket = std::make_unique<TTcpSocket>();
            socket->Adopt(peer);
            return socket;
        }
        // ECONNABORTED means that this peer left before it was accepted; the listener itself still
        // works, so the next one is tried.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return nullptr;
        if (posix::WaitFor(fd, POLLIN, deadline, stop) != posix::TWaitResult::Ready) return nullptr;
    }
}

}  // namespace kt2
