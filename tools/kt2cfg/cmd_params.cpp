// kt2cfg params: every parameter of the model with its storage class, size, default value and name.

#include <cstdio>
#include <string>

#include "common/format.h"
#include "model/communication_catalogue.h"
#include "model/driver_storage.h"
#include "model/names_driver.h"
#include "subcommands.h"

namespace kt2cfg {
namespace {

// The range is checked on the 64-bit value before narrowing, so a huge number can't wrap round
// into a valid index. On failure index is left unchanged.
bool ParseIndex(const std::string& text, int32_t& index) {
    int64_t value = 0;
    if (!kt2::TryStrToInt(text, value) || !kt2::IsValidParameterIndex(value)) return false;
    index = static_cast<int32_t>(value);
    return true;
}

void HelpParams() {
    std::printf(
        "Использование: kt2cfg params [--index N | --range A..B]\n\n"
        "Печатает параметры прибора, по одной строке на параметр, поля через табуляцию:\n"
        "индекс, класс хранилища, размер данных в байтах, значение по умолчанию, наименование\n"
        "(с разметкой индексов: ~ нижний, ^ верхний индекс, @ греческая буква).\n"
        "Без ключей печатаются все %d параметров; N, A и B от 0 до %d.\n"
        "Составные записи по умолчанию печатаются как 0 (все байты нулевые) или шестнадцатеричными байтами.\n",
        static_cast<int>(kt2::kParametersCount), static_cast<int>(kt2::kMaxParameterIndex));
}

// Works without a meter: it builds the catalogue, the storage and the names in memory and prints
// what they hold after Fill. Options are applied from left to right and the last one wins, so
// --index 5 --range 1..3 prints 1 to 3.
int RunParams(const Args& args) {
    int32_t first = 0, last = kt2::kMaxParameterIndex;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Both options read args[++i] further down. This check has to come first, or an option at
        // the end of the line would read past the arguments.
        if ((a == "--index" || a == "--range") && i + 1 >= args.size()) {
            std::fprintf(stderr, "kt2cfg params: после %s нужно значение\n", a.c_str());
            return 2;
        }
        if (a == "--index") {
            if (!ParseIndex(args[++i], first)) {
                std::fprintf(stderr, "kt2cfg params: неверный индекс \"%s\"\n", args[i].c_str());
                return 2;
            }
            // A single index is handled as a range of one, so the printing loop needs no special
            // case.
            last = first;
        } else if (a == "--range") {
            const std::string& range = args[++i];
            const size_t dots = range.find("..");
            // For "5..9" dots is 1, so the parts are "5" and "9", the latter starting at dots + 2.
            // Both bounds are inclusive: "5..5" gives one line, while "9..5" is refused. The order
            // of the tests matters, since substr must not run with npos.
            if (dots == std::string::npos || !ParseIndex(range.substr(0, dots), first) ||
                !ParseIndex(range.substr(dots + 2), last) || first > last) {
                std::fprintf(stderr, "kt2cfg params: неверный диапазон \"%s\"\n", range.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "kt2cfg params: неизвестный ключ \"%s\"\n", a.c_str());
            return 2;
        }
    }

    // The storage and the names are both constructed from this catalogue, so it is declared first
    // and destroyed last.
    kt2::TCommunicationCatalogue catalogue;
    kt2::TDriverStorage storage(catalogue);
    storage.Fill();
    kt2::TDriverNames names(catalogue);
    names.Fill();

    std::string out;
    // Reserves 96 bytes per line as an estimate, for example 960 for 10..19. It only saves
    // reallocations; longer lines still fit because the string grows.
    out.reserve(static_cast<size_t>(last - first + 1) * 96);
    for (int32_t index = first; index <= last; ++index) {
        const kt2::TDriverElementStorage& element = *storage.ReturnDriverElement(index);
        out += std::to_string(index);
        out += '\t';
        out += element.ClassName();
        out += '\t';
        out += std::to_string(element.DataSize());
        out += '\t';
        out += element.ValueAsText();
        out += '\t';
        // The name keeps its index markup here, as the help text says, whereas kt2cfg info turns
        // it into plain text.
        out += names.GetName(index);
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Output is buffered, so a write error such as a full disk may only surface at the flush; a
    // failed flush gives exit code 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

KT2CFG_SUBCOMMAND(params, "params", "параметры прибора: индекс, класс, размер, умолчание, наименование", RunParams,
                  HelpParams);

}  // namespace kt2cfg
