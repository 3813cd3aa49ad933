#pragma once
// Runs the real meter-sim (and kt2cfg) for the tests and talks to it as a raw client: loopback
// TCP or the pty it prints, frames built with the shared codec.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/frame.h"

namespace kt2::simtest {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

std::string SimPath();
std::string Kt2cfgPath();
// A fresh file name in a private temporary folder.
std::string TempPath(const std::string& name);
void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);

// The simulator with the given options; the first output line (pty path or ADDRESS:PORT) is read
// within 5 s. Stopped with SIGTERM on destruction.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> args);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    const std::string& FirstLine() const { return first_; }
    uint16_t Port() const;
    // Stops it and returns the exit status and the standard error.
    int Stop(std::string* err = nullptr);

private:
    int pid_ = -1;
    int out_ = -1, err_ = -1;
    std::string first_;
};

// Runs a program to its end (at most limitMs) and returns its exit code; output collected.
int RunProgram(const std::vector<std::string>& args, std::string& output, int limitMs = 20000);

class Client {
public:
    static Client Tcp(uint16_t port);
    // Opens the pty slave raw at the given speed.
    static Client Serial(const std::string& path, int baud = 9600);
    Client(Client&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    ~Client();

    void SetBaud(int baud);
    void Send(const Bytes& bytes);
    void Send(const std::string& text) { Send(Bytes(text.begin(), text.end())); }
    // Reads until count bytes are in or limitMs passes.
    Bytes Read(size_t count, int limitMs);
    // Reads until the line is quiet for quietMs (at most limitMs in all).
    Bytes ReadQuiet(int quietMs, int limitMs);
    // True when the peer closed the connection within limitMs.
    bool Closed(int limitMs);

    // One request; the answer frame (25 + N bytes) or what came within limitMs.
    Bytes Exchange(uint8_t cmd, uint8_t cmd1, bool write, const Bytes& data = {}, uint8_t kind = 1,
                   uint16_t address = 1, uint16_t type = 12, int limitMs = 3000);

private:
    explicit Client(int fd) : fd_(fd) {}
    int fd_ = -1;
};

Bytes Request(uint8_t cmd, uint8_t cmd1, bool write, const Bytes& data = {}, uint8_t kind = 1,
              uint16_t address = 1, uint16_t type = 12);
inline uint8_t StatusOf(const Bytes& answer) { return answer.size() >= 25 ? answer[22] : 0xFF; }
inline Bytes DataOf(const Bytes& answer) {
    return answer.size() > 25 ? Bytes(answer.begin() + 24, answer.end() - 1) : Bytes{};
}
Bytes PasswordData(const std::string& password);

}  // namespace kt2::simtest
