// The commands driver: binding at start-up and building execution lists (each walks every slot).

#include <benchmark/benchmark.h>

#include "commands/driver_commands_qz.h"
#include "model/communication_catalogue.h"
#include "model/driver_storage.h"

namespace {

// Members are initialised in declaration order, so catalogue must stay above storage, which is
// constructed from it. The storage is filled in the constructor body, once both exist.
struct Model {
    Model() { storage.Fill(); }
    kt2::TCommunicationCatalogue catalogue;
    kt2::TDriverStorage storage{catalogue};
};

// The model is built once, but each iteration constructs, fills and destroys a driver of its own,
// so the time covers all three.
void BM_CommandsDriverFill(benchmark::State& state) {
    Model model;
    for (auto _ : state) {
        kt2::TDriverCommandsQZ driver(model.storage, model.catalogue);
        driver.Fill();
        benchmark::DoNotOptimize(driver.CommandElement(0));
    }
}
BENCHMARK(BM_CommandsDriverFill)->Unit(benchmark::kMicrosecond);

void BM_PrepareWriting(benchmark::State& state) {
    Model model;
    kt2::TDriverCommandsQZ driver(model.storage, model.catalogue);
    driver.Fill();
    kt2::TParametersList list;
    // The list takes addresses of parameters inside the model's catalogue, so the model has to
    // outlive it.
    for (int i : {0, 2, 5, 9, 387, 41420, 41421}) list.Add(&model.catalogue.Parameter(i));
    for (auto _ : state) {
        driver.PrepareWriting(list);
        benchmark::DoNotOptimize(driver.ExecuteList().Count());
    }
}
BENCHMARK(BM_PrepareWriting)->Unit(benchmark::kMicrosecond);

}  // namespace
