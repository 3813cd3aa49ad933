// Building the names driver (41486 name elements) and composing every name.
#include <benchmark/benchmark.h>

#include "model/communication_catalogue.h"
#include "model/names_driver.h"

namespace {

using namespace kt2;

// The catalogue is shared by all iterations; constructing, filling and destroying the driver are
// timed together.
void BM_NamesDriverFill(benchmark::State& state) {
    TCommunicationCatalogue catalogue;
    for (auto _ : state) {
        TDriverNames names(catalogue);
        names.Fill();
        benchmark::DoNotOptimize(names.ReturnDriverElement(kMaxParameterIndex));
    }
}
BENCHMARK(BM_NamesDriverFill)->Unit(benchmark::kMillisecond);

void BM_AllNamesComposed(benchmark::State& state) {
    TCommunicationCatalogue catalogue;
    TDriverNames names(catalogue);
    names.Fill();
    for (auto _ : state) {
        // Adding up the lengths gives every composed name a use, and the sum is then handed to
        // DoNotOptimize, so the compiler cannot drop the work.
        size_t bytes = 0;
        for (int32_t index = 0; index < kParametersCount; ++index)
            bytes += names.GetName(index).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_AllNamesComposed)->Unit(benchmark::kMillisecond);

}  // namespace
