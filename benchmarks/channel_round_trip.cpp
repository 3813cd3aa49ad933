// Cost of one request/response through the channels, against a peer that echoes at once:
// what the channel layer adds on top of the line's own transfer time.

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "link/pca_com_port.h"
#include "link/pca_ethernet_tcp.h"
#include "platform/pseudo_terminal.h"
#include "platform/tcp_socket.h"

namespace {

using namespace kt2;

// Runs on the peer thread. A Timeout result only leads back to the stop check, so an idle line
// does not end the loop, while any other status except Ok does.
void Echo(TIoStream& stream, TStopToken& stop) {
    char buffer[4096];
    while (!stop.IsStopRequested()) {
        const TIoResult r = stream.Read(buffer, sizeof buffer, 100, 0, &stop);
        if (r.Status == TIoStatus::Ok) stream.Write(buffer, r.Count, 1000, nullptr);
        else if (r.Status != TIoStatus::Timeout) break;
    }
}

// One iteration writes the whole frame and then collects exactly as many bytes back. The buffers
// are allocated before the loop and are not part of the measured time.
void RoundTrip(benchmark::State& state, TPCACustom& channel, size_t size) {
    std::vector<uint8_t> frame(size, 0x5A), answer(size);
    for (auto _ : state) {
        size_t written = 0;
        if (channel.Write(frame.data(), frame.size(), written) != 0) {
            state.SkipWithError("write");
            break;
        }
        size_t got = 0;
        // The echo may arrive in pieces: for size 1024 and reads of 1000 and 24 bytes, got goes 0,
        // 1000, 1024 and the loop ends.
        while (got < size) {
            size_t read = 0;
            if (channel.Read(answer.data() + got, size - got, 1000, read) != 0) {
                state.SkipWithError("read");
                return;
            }
            got += read;
        }
    }
    // Bytes count once on the way out and once on the way back, so a 25-byte frame adds 50 per
    // iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size * 2));
}

void BM_SerialPtyRoundTrip(benchmark::State& state) {
    TPseudoTerminal pty;
    if (!pty.Open()) {
        state.SkipWithError("pty");
        return;
    }
    TComPortOptions options;
    options.Timings.OpenSettle = 0;
    options.Timings.DisconnectSettle = 0;
    TPCAComPort channel(MakeComPortSettings(pty.SlavePath(), 115200, cpmDirect), options);
    channel.Open();
    TStopToken stop;
    std::thread peer([&] { Echo(pty, stop); });
    RoundTrip(state, channel, static_cast<size_t>(state.range(0)));
    // The stop has to be requested before the join, otherwise Echo keeps looping on timeouts and
    // the join waits for it. The join in turn must come before pty and stop go out of scope,
    // because the thread holds references to both.
    stop.RequestStop();
    peer.join();
}
BENCHMARK(BM_SerialPtyRoundTrip)->Arg(25)->Arg(1024)->Arg(4096);

void BM_TcpLoopbackRoundTrip(benchmark::State& state) {
    TTcpListener listener;
    listener.Listen();
    TEthernetTCPTimings timings;
    timings.BeforeConnect = 0;
    timings.AfterConnect = 0;
    TPCAEthernetTCP channel(MakeTCPSettings("127.0.0.1", listener.Port()), timings);
    if (channel.Open() != 0) {
        state.SkipWithError("connect");
        return;
    }
    // The client connects first; the listener is already listening, so the pending connection is
    // picked up here.
    auto server = listener.Accept(2000);
    TStopToken stop;
    std::thread peer([&] { Echo(*server, stop); });
    RoundTrip(state, channel, static_cast<size_t>(state.range(0)));
    stop.RequestStop();
    peer.join();
}
BENCHMARK(BM_TcpLoopbackRoundTrip)->Arg(25)->Arg(1024)->Arg(4096);

}  // namespace
