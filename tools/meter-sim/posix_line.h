#pragma once
// The simulator's own small line layer: a pseudo-terminal master, a loopback TCP listener and
// waits on descriptors. It serves one peer at a time and needs a wait on several descriptors and
// the line speed a pty client has set, which the client-side platform layer does not offer.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kt2::sim {

using TClock = std::chrono::steady_clock;
using TTime = TClock::time_point;

// A descriptor owned by the holder, closed on destruction.
class TFd {
public:
    TFd() = default;
    explicit TFd(int fd) : FFd(fd) {}
    ~TFd() { Reset(); }
    TFd(TFd&& other) noexcept : FFd(other.Release()) {}
    TFd& operator=(TFd&& other) noexcept;
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;

    int Get() const { return FFd; }
    bool IsOpen() const { return FFd >= 0; }
    int Release();
    void Reset(int fd = -1);

private:
    int FFd = -1;
};

// Waits up to timeoutMs (negative: no limit) until one of up to two descriptors (-1: unused) is
// readable. Returns a bit set: 1 for a, 2 for b; 0 on time-out or signal.
int WaitReadable(int a, int b, int timeoutMs);

// Non-blocking read: the count read, 0 when nothing is there, -1 at end of stream or on error.
long ReadSome(int fd, uint8_t* buffer, size_t size);

// Writes every byte, waiting for room as needed (at most limitMs in all). False on error or limit.
bool WriteAll(int fd, const uint8_t* data, size_t size, int limitMs = 5000);

class TPtyMaster {
public:
    // Opens a pair in raw mode and keeps one slave descriptor, so that clients may come and go.
    bool Open(std::string& error);
    int Fd() const { return FMaster.Get(); }
    const std::string& SlavePath() const { return FSlavePath; }
    // The output speed the client set on the slave, bit/s (0 when unknown).
    int SlaveBaudRate() const;
    // Drops input waiting in the pair.
    void Flush();

private:
    TFd FMaster;
    TFd FSlave;
    std::string FSlavePath;
};

class TTcpServer {
public:
    // address must be a loopback IPv4 address; port 0 picks a free port.
    bool Listen(const std::string& address, uint16_t port, std::string& error);
    int Fd() const { return FListener.Get(); }
    uint16_t Port() const { return FPort; }
    // A waiting peer, or an empty descriptor.
    TFd Accept();

private:
    TFd FListener;
    uint16_t FPort = 0;
};

}  // namespace kt2::sim
