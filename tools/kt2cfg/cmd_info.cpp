// kt2cfg info: the connection test of the configurator - the meter's identity through the real
// exchange process.

#include <cstdio>
#include <string>

#include "commands/commons.h"
#include "domain/string_with_indexes_draw.h"
#include "exchange_runner.h"
#include "model/names_driver.h"
#include "model/parameter_indexes.h"
#include "subcommands.h"

namespace kt2cfg {
namespace {

// The process exit codes of this command. The values 0, 1 and 2 are also spelled out in HelpInfo,
// so a change here has to be made in that text too.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The identity parameters the connection test reads.
constexpr int32_t kIdentity[] = {
    kt2::pidx::FirmwareVersion,   kt2::pidx::DspFirmwareVersion,     kt2::pidx::FirmwareBuildTime,
    kt2::pidx::FirmwareBuildDate, kt2::pidx::DspFirmwareBuildDate,   kt2::pidx::DeviceModification,
    kt2::pidx::DesignVariant,     kt2::pidx::DeviceModificationFull, kt2::pidx::CurrentInput,
};

// Queues the identity parameters in one list, reads them in a single exchange and prints one line
// per parameter, even after a failure. Values go to stdout and errors to stderr, so a partly
// failed run still shows what was received.
int RunInfo(const Args& args) {
    TExchangeOptions options;
    try {
        // No rest list is passed, so an argument that neither parser knows throws EUsageError and
        // ends here with exit code 2.
        options = ParseExchangeOptions(args);
    } catch (const EUsageError& e) {
        std::fprintf(stderr, "kt2cfg info: %s\nkt2cfg info --help - описание параметров.\n", e.what());
        return kExitUsage;
    }
    TCliExchange exchange(options);
    // The reference points into the commons owned by exchange, so exchange has to outlive every
    // use of parameters and drivers below.
    kt2::TParameters& parameters = exchange.Commons().Parameters();
    kt2::TParametersList list;
    for (int32_t index : kIdentity) list.Add(&parameters.Parameter(index));

    std::string error;
    const bool ok = exchange.Run(false, list, error);
    const kt2::TParametersList read = exchange.Commons().EndOfExchange();

    const kt2::TDrivers& drivers = parameters.Drivers();
    for (int32_t index : kIdentity) {
        const std::string name = kt2::IndexedStringToPlainText(drivers.Names()->GetName(index));
        std::string value = "нет данных";
        // The list from EndOfExchange decides whether a value is shown. The storage element exists
        // either way, so without this test a parameter absent from the list would print its stored
        // content as if it came from the meter.
        if (read.IndexOf(&parameters.Parameter(index)) >= 0)
            value = drivers.EditStorage()->ReturnDriverElement(index)->ValueAsText();
        std::printf("%s: %s\n", name.c_str(), value.c_str());
    }
    // The exit code is decided after the printing loop, so exit code 1 can follow lines that carry
    // real values.
    if (!ok) {
        std::fprintf(stderr, "kt2cfg info: %s\n", error.c_str());
        return kExitFailed;
    }
    return 0;
}

void HelpInfo() {
    std::printf(
        "Использование: kt2cfg info ПОДКЛЮЧЕНИЕ --meter ТИП [--address N] [--attempts N] [--log FILE]\n\n"
        "Проверка связи, как в окне конфигуратора: читает версии и даты ПО, модификацию,\n"
        "конструктивное исполнение и вход тока через процесс обмена данными (системные данные,\n"
        "проверка версии ВПО, повторы, запрос пароля) и печатает имя и значение каждого параметра.\n\n");
    PrintExchangeOptionsHelp();
    std::printf(
        "\nКод возврата: 0 - обмен выполнен без ошибок; 1 - обмен завершился с ошибкой (текст ошибки\n"
        "в стандартном потоке ошибок); 2 - ошибка в параметрах.\n\n"
        "Пример: kt2cfg info --tcp 127.0.0.1:5000 --meter ombra --log обмен.txt\n");
}

}  // namespace

KT2CFG_SUBCOMMAND(info, "info", "проверка связи: версии ПО и модификация прибора", RunInfo, HelpInfo);

}  // namespace kt2cfg
