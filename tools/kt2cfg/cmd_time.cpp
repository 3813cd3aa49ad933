// kt2cfg time: the meter's date and time; with --set-pc-time the PC's time is written first.

#include <cstdio>
#include <string>

#include "commands/commons.h"
#include "common/date_time.h"
#include "exchange_runner.h"
#include "model/parameter_indexes.h"
#include "model/storage_elements.h"
#include "subcommands.h"

namespace kt2cfg {
namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// With --set-pc-time this makes two exchanges over the same TCliExchange and the same one-item
// list: a write, then a read. Without the flag only the read takes place. A failed write ends the
// command before the read.
int RunTime(const Args& args) {
    TExchangeOptions options;
    bool setPcTime = false;
    try {
        Args rest;
        options = ParseExchangeOptions(args, &rest);
        for (const std::string& a : rest) {
            // The whole argument is compared, so "--set-pc-time=1" is refused like any other
            // unknown argument. Repeating the plain flag does no harm.
            if (a != "--set-pc-time") throw EUsageError("неизвестный параметр " + a);
            setPcTime = true;
        }
    } catch (const EUsageError& e) {
        std::fprintf(stderr, "kt2cfg time: %s\nkt2cfg time --help - описание параметров.\n", e.what());
        return kExitUsage;
    }
    TCliExchange exchange(options);
    kt2::TParameters& parameters = exchange.Commons().Parameters();
    kt2::TParametersList list;
    list.Add(&parameters.Parameter(kt2::pidx::CurrentDateTime));
    // This element is both the source of the value to write and the place from which the read
    // value is printed, so its content depends on which exchange ran last.
    auto& edit = kt2::TTypedStorageElements(*parameters.Drivers().EditStorage())
                     .Get<kt2::TElementStorageDeviceDateTime>(kt2::pidx::CurrentDateTime);

    std::string error;
    if (setPcTime) {
        // Now() is called once and then split, so the fields belong to one moment. Separate calls
        // could mix two days around midnight.
        const kt2::TDateTimeParts now = kt2::DecodeDateTime(kt2::Now());
        kt2::TDeviceDateTime value;
        value.Day = static_cast<uint8_t>(now.day);
        value.Month = static_cast<uint8_t>(now.month);
        // The year is stored as an offset from 2000 in one byte, so 2025 becomes 25.
        value.Year = static_cast<uint8_t>(now.year - 2000);
        value.Hour = static_cast<uint8_t>(now.hour);
        value.Minute = static_cast<uint8_t>(now.minute);
        value.Second = static_cast<uint8_t>(now.second);
        // The value has to be in the edit storage before Run(true, ...) starts.
        edit.SetValue(value);
        const bool written = exchange.Run(true, list, error);
        // EndOfExchange is called after each Run, before the result is tested, so a failed write
        // is also closed off and the following read starts from a finished exchange.
        exchange.Commons().EndOfExchange();
        if (!written) {
            std::fprintf(stderr, "kt2cfg time: время не записано: %s\n", error.c_str());
            return kExitFailed;
        }
        std::printf("Записаны дата и время компьютера: %s\n", edit.ValueAsText().c_str());
    }
    const bool ok = exchange.Run(false, list, error);
    const kt2::TParametersList read = exchange.Commons().EndOfExchange();
    // An exchange can finish without an error and still return no parameter. In that case error is
    // empty and the fixed text is printed instead, so the user never gets a blank message.
    if (!ok || read.Empty()) {
        std::fprintf(stderr, "kt2cfg time: %s\n", error.empty() ? "дата и время не прочитаны" : error.c_str());
        return kExitFailed;
    }
    std::printf("Дата и время прибора: %s\n", edit.ValueAsText().c_str());
    return 0;
}

void HelpTime() {
    std::printf(
        "Использование: kt2cfg time ПОДКЛЮЧЕНИЕ --meter ТИП [--set-pc-time] [--attempts N] [--log FILE]\n\n"
        "Читает текущие дату и время прибора и печатает их (дд.мм.гг чч:мм:сс).\n"
        "  --set-pc-time        сначала записать в прибор дату и время компьютера; прибор принимает\n"
        "                       их только в режиме работы \"Стоп\"\n\n");
    PrintExchangeOptionsHelp();
    std::printf(
        "\nКод возврата: 0 - выполнено; 1 - обмен завершился с ошибкой; 2 - ошибка в параметрах.\n\n"
        "Пример: kt2cfg time --tcp 127.0.0.1:5000 --meter ombra\n");
}

}  // namespace

KT2CFG_SUBCOMMAND(time, "time", "дата и время прибора; запись времени компьютера", RunTime, HelpTime);

}  // namespace kt2cfg
