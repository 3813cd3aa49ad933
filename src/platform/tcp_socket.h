#pragma once
// IPv4 TCP: a client socket (no delay, no broken-pipe signal, connect bounded in time) and a
// listener for loopback peers.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/io_stream.h"

namespace kt2 {

// Strict dotted-decimal IPv4 ("a.b.c.d", each 0..255). address is in host byte order.
bool ParseIPv4(const std::string& text, uint32_t& address);

enum class TConnectResult { Ok, Refused, Timeout, Stopped, Failed };

class TTcpSocket : public TIoStream {
public:
    TTcpSocket() = default;
    ~TTcpSocket() override;

    // A new non-blocking stream socket; a socket held before is closed first.
    bool Create();
    // Connects within limitMs; ends at once on stop. The socket stays unusable after a failure.
    TConnectResult Connect(uint32_t address, uint16_t port, int limitMs, const TStopToken* stop);
    // Shuts the connection down in both directions (the socket stays open until Close).
    void Shutdown();

    void DiscardInput() override;

protected:
    long RawRead(void* buffer, size_t count) override;
    long RawWrite(const void* buffer, size_t count) override;

private:
    friend class TTcpListener;
    void Adopt(intptr_t handle);
};

class TTcpListener {
public:
    TTcpListener() = default;
    ~TTcpListener();
    TTcpListener(const TTcpListener&) = delete;
    TTcpListener& operator=(const TTcpListener&) = delete;

    // Listens on address:port (port 0 picks a free port; see Port()).
    bool Listen(const std::string& address = "127.0.0.1", uint16_t port = 0, int backlog = 16);
    uint16_t Port() const { return FPort; }
    bool IsListening() const { return FHandle >= 0; }
    // Waits at most limitMs (negative: without limit) for a peer; null on time-out, stop or error.
    std::unique_ptr<TTcpSocket> Accept(int limitMs, const TStopToken* stop = nullptr);
    void Close();

private:
    intptr_t FHandle = -1;
    uint16_t FPort = 0;
};

}  // namespace kt2
