// kt2cfg ping: reads the meter's system data once and reports the outcome.

#include <cstdio>
#include <string>

#include "common/encoding.h"
#include "connection_options.h"
#include "link/pca_errors.h"
#include "protocol/r9.h"
#include "subcommands.h"

namespace kt2cfg {

namespace {

constexpr int kExitMeterError = 1;  // the meter answered with a non-zero status, or no answer
constexpr int kExitUsage = 2;
constexpr int kExitChannel = 3;     // the channel could not be opened or connected

// The version text takes bytes 30 to 34 of the answer, so at least 35 bytes are needed before it
// can be cut out.
constexpr size_t kVersionOffset = 30;
constexpr size_t kVersionSize = 5;

// Returns the exit code as well as printing, so that RunPing can report and leave in one
// statement.
int ChannelError(const char* what, int code) {
    std::fprintf(stderr, "kt2cfg ping: %s: %s (код %d)\n", what, kt2::PCAErrorText(code).c_str(), code);
    return kExitChannel;
}

// Talks to the device directly instead of through TCliExchange, so the exchange options such as
// --attempts and --log are refused here as unknown. The steps run in a fixed order: create the
// channel, check it, open it, send one read command, report, disconnect.
int RunPing(const Args& args) {
    TConnectionOptions options;
    try {
        options = ParseConnectionOptions(args);
    } catch (const EUsageError& e) {
        std::fprintf(stderr, "kt2cfg ping: %s\nkt2cfg ping --help - описание параметров.\n", e.what());
        return kExitUsage;
    }

    kt2::TR9 device(CreateConnectionChannel(options));
    device.DeviceAddress = options.DeviceAddress;
    device.DeviceTypeCode = options.DeviceTypeCode;
    // A borrowed pointer: the channel was handed to device, so it must not be deleted here or used
    // after device is gone.
    kt2::TPCACustom* channel = device.Channel();
    if (channel == nullptr) return ChannelError("канал не создан", kt2::pceInvalidKind);
    // A channel object may exist and still carry an error from its creation, so this is checked
    // before Open. Open then reports its own failure through lastError, and both cases end with
    // exit code 3.
    if (channel->LastError() != kt2::pceOK) return ChannelError("ошибка открытия канала", channel->LastError());
    int lastError = 0;
    if (channel->Open(lastError) != 0) return ChannelError("ошибка соединения", lastError);

    kt2::TQZRequestDescriptor request;
    request.Cmd = 10;
    request.Cmd1 = 2;
    size_t size = 0;
    kt2::TDevByteArray data;
    // The null pointer with length 0 means that the request carries no data of its own. The
    // outcome is taken from Status() afterwards.
    device.ReadCommand(request, nullptr, 0, size, data);
    const int status = device.Status();

    std::printf("Статус: %s (%d)\n", device.StatusText().c_str(), status);
    // Two statuses are treated as carrying data, but only kR9StatusOK leads to exit code 0 at the
    // end. With kR9StatusCurrentPeriod the data is printed and the command still returns 1.
    if (status == kt2::kR9StatusOK || status == kt2::kR9StatusCurrentPeriod) {
        std::printf("Длина данных: %zu\n", size);
        // Guards the iterator arithmetic below: with 34 bytes or fewer the version would reach
        // past the end of the data, so a message is printed instead.
        if (data.size() >= kVersionOffset + kVersionSize) {
            const std::string version(data.begin() + kVersionOffset,
                                      data.begin() + kVersionOffset + kVersionSize);
            std::printf("Версия ПО: %s\n", kt2::Win1251ToUtf8(version).c_str());
        } else {
            std::printf("Версия ПО: нет в ответе (данных меньше %zu байт)\n", kVersionOffset + kVersionSize);
        }
    }
    channel->Disconnect();
    return status == kt2::kR9StatusOK ? 0 : kExitMeterError;
}

void HelpPing() {
    std::printf(
        "Использование: kt2cfg ping ПОДКЛЮЧЕНИЕ --meter ТИП [--address N]\n\n"
        "Проверка связи: читает системные данные прибора (Cmd 10, Cmd1 2, без данных запроса)\n"
        "и печатает статус ответа, длину данных и версию ПО (5 символов со смещения 30).\n\n");
    PrintConnectionOptionsHelp();
    std::printf(
        "\nКод возврата: 0 - прибор ответил со статусом 0; 1 - прибор ответил другим статусом\n"
        "или не ответил; 2 - ошибка в параметрах; 3 - канал не удалось открыть или соединить.\n\n"
        "Пример: kt2cfg ping --tcp 127.0.0.1:5000 --meter ombra --address 1\n");
}

}  // namespace

KT2CFG_SUBCOMMAND(ping, "ping", "проверка связи с прибором (чтение системных данных)", RunPing, HelpPing);

}  // namespace kt2cfg
