// Building the parameter model (storages, commands, GUI and names drivers) and copying between its
// storages.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <unistd.h>

#include "commands/driver_commands_qz.h"
#include "model/driver_storage.h"
#include "model/gui_driver.h"
#include "model/names_driver.h"
#include "model/parameters.h"

namespace {

using namespace kt2;

// Installs the same drivers in the same order as the TCommons constructor, so the figures apply to
// the model the program itself builds.
std::unique_ptr<TParameters> BuildModel() {
    auto parameters = std::make_unique<TParameters>();
    TDrivers& drivers = parameters->Drivers();
    drivers.InitStorageDrivers<TDriverStorage>();
    drivers.InitCommandsDriver<TDriverCommandsQZ>();
    drivers.InitGUIDriver<TDriverGUI>();
    drivers.InitNamesDriver<TDriverNames>();
    return parameters;
}

// Resident set of the process in bytes.
double ResidentBytes() {
    // The first two numbers of statm are the total and the resident size in pages, hence the
    // multiplication by the page size. If the file cannot be opened or parsed, the result is 0.
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void BM_BuildParameters(benchmark::State& state) {
    for (auto _ : state) {
        auto parameters = BuildModel();
        benchmark::DoNotOptimize(parameters.get());
        // The model is destroyed while the clock is stopped; left to the end of the scope, its
        // destruction would be counted as build time.
        state.PauseTiming();
        parameters.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildParameters)->Unit(benchmark::kMillisecond);

// The result is in the counters, not in the time: the loop body does no work and one iteration is
// enough. Memory that the process already held and the allocator reuses does not show in the
// difference, so earlier benchmarks in the same run can lower model_MB.
void BM_ModelResidentMemory(benchmark::State& state) {
    const double before = ResidentBytes();
    auto parameters = BuildModel();
    const double after = ResidentBytes();
    for (auto _ : state) benchmark::DoNotOptimize(parameters.get());
    state.counters["model_MB"] = (after - before) / (1024.0 * 1024.0);
    state.counters["process_MB"] = after / (1024.0 * 1024.0);
}
BENCHMARK(BM_ModelResidentMemory)->Iterations(1);

// Every value of the exchange storage into the edit storage (the end of a whole read).
void BM_CopyAllValues(benchmark::State& state) {
    auto parameters = BuildModel();
    TParametersList all;
    // The list is built before the timed loop and points to parameters owned by the model, which
    // lives until the function returns.
    for (int32_t i = 0; i < kParametersCount; ++i) all.Add(&parameters->Parameter(i));
    TDrivers& drivers = parameters->Drivers();
    for (auto _ : state) drivers.EditStorage()->GetValuesFromStorage(all, *drivers.ExchangeStorage());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParametersCount);
}
BENCHMARK(BM_CopyAllValues)->Unit(benchmark::kMicrosecond);

}  // namespace
