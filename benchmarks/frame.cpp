// Frame build, checksum and header search.

#include <benchmark/benchmark.h>

#include "protocol/frame.h"

namespace {

using namespace kt2;

// The throughput counts the payload plus 25 bytes for each frame: an argument of 105 gives 130
// bytes per iteration, an argument of 0 gives 25.
void BM_BuildFrame(benchmark::State& state) {
    const TDevByteArray data(static_cast<size_t>(state.range(0)), 0x5A);
    const TFrameHeader h = MakeRequestHeader(10, 50, true, 1, kMeterTypeOmbra);
    for (auto _ : state) {
        TDevByteArray frame = BuildFrame(h, data);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (state.range(0) + 25));
}
BENCHMARK(BM_BuildFrame)->Arg(0)->Arg(105)->Arg(5920)->Arg(65535);

// The largest argument, 65560, equals the largest payload of BM_BuildFrame plus the 25 bytes
// counted there (65535 + 25).
void BM_Checksum(benchmark::State& state) {
    const TDevByteArray data(static_cast<size_t>(state.range(0)), 0xA5);
    for (auto _ : state) benchmark::DoNotOptimize(CalcChecksum(data.data(), data.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Checksum)->Arg(25)->Arg(5920)->Arg(65560);

// The answer after range(0) stray bytes.
void BM_FindResponseHeader(benchmark::State& state) {
    // Request and answer are built from the same header, since the search is given the request to
    // find the answer that belongs to it.
    const TFrameHeader h = MakeRequestHeader(10, 2, false, 1, kMeterTypeOmbra);
    const TDevByteArray request = BuildFrame(h, nullptr, 0);
    // The stream is range(0) zero bytes followed by the answer; with an argument of 3 the answer
    // starts at offset 3.
    TDevByteArray stream(static_cast<size_t>(state.range(0)), 0x00);
    const TDevByteArray answer = BuildResponse(h, 0, nullptr, 0);
    stream.insert(stream.end(), answer.begin(), answer.end());
    for (auto _ : state) {
        auto pos = FindResponseHeader(stream.data(), stream.size(), request.data());
        benchmark::DoNotOptimize(pos);
    }
    // Only the stray bytes are counted, not the answer, so the argument 0 reports no throughput
    // and only its time is meaningful.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FindResponseHeader)->Arg(0)->Arg(3)->Arg(1024)->Arg(65535);

}  // namespace
