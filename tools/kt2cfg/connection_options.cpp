/*
 * Turns the command line into channel settings, a meter type code and an address, and builds the
 * channel from them. Parsing has two stages: the arguments are first gathered into a name-to-value
 * map, which catches unknown, incomplete and repeated options, and then the map is checked for
 * combinations that make sense together. Anything wrong throws EUsageError, so a returned result
 * has passed every check here. The channel is created separately and later, because an exchange
 * may build it from a stored copy of the options.
 */
#include "connection_options.h"

#include <cstdio>
#include <map>
#include <optional>

#include "file_line_control.h"
#include "link/create_channel.h"
#include "link/pca_com_port.h"

namespace kt2cfg {

namespace {

using kt2::TComPortMode;

// An option missing from this list is treated as unknown even if code below handles it, so a new
// connection option must be added here too. Each name listed takes a value; there are no plain
// flags.
const char* const kKnown[] = {"--tcp",   "--serial", "--baud",     "--mode", "--phone",
                              "--dial",  "--init",   "--callsign", "--meter", "--address",
                              "--lines"};

bool IsKnown(const std::string& name) {
    for (const char* k : kKnown)
        if (name == k) return true;
    return false;
}

// A whole decimal number in [lo, hi].
std::optional<long> ParseNumber(const std::string& text, long lo, long hi) {
    // At most nine digits are accepted, so v can't exceed 999999999 and fits even a 32-bit long.
    // The limit counts characters, so a ten-character "0000000005" is refused as well.
    if (text.empty() || text.size() > 9) return std::nullopt;
    long v = 0;
    for (char c : text) {
        // Digits only: a sign, a space or a decimal point makes the whole text invalid, so "-1"
        // and "+1" both fail.
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

// Returns the value unchanged so that it can be used inside an assignment. It is applied to the
// three texts meant for the modem: the init string, the call sign and the phone number.
std::string CheckedModemString(const std::string& option, const std::string& value) {
    if (!kt2::IsValidModemString(value))
        throw EUsageError("недопустимые символы в значении " + option +
                          " (управляющие символы или символы вне Windows-1251)");
    return value;
}

}  // namespace

TConnectionOptions ParseConnectionOptions(const Args& args, Args* rest) {
    std::map<std::string, std::string> values;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        // Splits at the first '=', so a value may itself contain that sign: "--init=A=1" gives the
        // name "--init" and the value "A=1". An argument without leading dashes is not split.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            inlineValue = true;
        }
        if (!IsKnown(name)) {
            if (rest == nullptr) throw EUsageError("неизвестный параметр " + args[i]);
            // The argument is passed on as written, including any "=value" part. For "--log a.txt"
            // both words land here one after the other, which keeps them adjacent and in order for
            // the next parser.
            rest->push_back(args[i]);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) throw EUsageError("не задано значение параметра " + name);
            value = args[++i];
        }
        // emplace does not overwrite an existing key, so its false result reveals an option given
        // twice, in either spelling.
        if (!values.emplace(name, value).second) throw EUsageError("параметр " + name + " задан дважды");
    }
    // Tells whether an option was given, even with an empty value such as "--phone=". Reading
    // values[...] for a missing key would insert it and make has() true from then on, so each such
    // read below comes after a check that the key exists.
    auto has = [&](const char* n) { return values.count(n) != 0; };

    TConnectionOptions o;
    // The two sides are equal when both options are given and also when neither is, so one
    // comparison covers both errors.
    if (has("--tcp") == has("--serial"))
        throw EUsageError("нужно задать ровно одно из --tcp HOST:PORT и --serial PATH");

    if (has("--tcp")) {
        // These options would have no effect on a TCP connection, so they are refused rather than
        // silently ignored.
        for (const char* n : {"--baud", "--mode", "--phone", "--dial", "--init", "--callsign", "--lines"})
            if (has(n)) throw EUsageError(std::string("параметр ") + n + " допустим только с --serial");
        const std::string& target = values["--tcp"];
        const auto colon = target.rfind(':');
        if (colon == std::string::npos || colon == 0)
            throw EUsageError("--tcp: ожидается АДРЕС:ПОРТ, например 127.0.0.1:5000");
        const auto port = ParseNumber(target.substr(colon + 1), 1, 65535);
        if (!port) throw EUsageError("--tcp: неверный номер порта \"" + target.substr(colon + 1) + "\"");
        o.Settings = kt2::MakeTCPSettings(target.substr(0, colon), static_cast<uint16_t>(*port));
    } else {
        const std::string& path = values["--serial"];
        if (path.empty()) throw EUsageError("--serial: не задано имя порта");
        if (!has("--baud")) throw EUsageError("не задана скорость: --baud N");
        const auto baud = ParseNumber(values["--baud"], 1, 4000000);
        if (!baud) throw EUsageError("--baud: неверная скорость \"" + values["--baud"] + "\"");
        TComPortMode mode = kt2::cpmDirect;
        if (has("--mode")) {
            static const std::map<std::string, TComPortMode> modes = {{"direct", kt2::cpmDirect},
                                                                       {"probe", kt2::cpmOptoProbe},
                                                                       {"phone", kt2::cpmPhoneModem},
                                                                       {"radio", kt2::cpmRadioModem}};
            auto it = modes.find(values["--mode"]);
            if (it == modes.end())
                throw EUsageError("--mode: ожидается direct, probe, phone или radio, получено \"" +
                                  values["--mode"] + "\"");
            mode = it->second;
        }
        const bool phone = mode == kt2::cpmPhoneModem, radio = mode == kt2::cpmRadioModem;
        // The checks tie each modem option to its mode: --phone and --dial to phone, --callsign to
        // radio, --init to either of the two. They run after the mode is known, since without
        // --mode it is direct and all four are refused.
        if (!phone && (has("--phone") || has("--dial")))
            throw EUsageError("параметры --phone и --dial допустимы только с --mode phone");
        if (!radio && has("--callsign"))
            throw EUsageError("параметр --callsign допустим только с --mode radio");
        if (!phone && !radio && has("--init"))
            throw EUsageError("параметр --init допустим только с --mode phone или --mode radio");

        // This assignment replaces the whole settings object, so it has to precede the changes
        // made through c, which refers to a part of it.
        o.Settings = kt2::MakeComPortSettings(path, static_cast<int32_t>(*baud), mode);
        auto& c = o.Settings.ComPort;
        if (has("--lines")) {
            if (values["--lines"].empty()) throw EUsageError("--lines: не задано имя файла");
            // The path is kept beside the settings, not in them, so code that only receives
            // Settings does not see it. CreateConnectionChannel takes the full options for this
            // reason.
            o.LinesPath = values["--lines"];
        }
        if (has("--init")) c.InitString = CheckedModemString("--init", values["--init"]);
        if (radio && has("--callsign")) c.CallSign = CheckedModemString("--callsign", values["--callsign"]);
        if (phone) {
            // Without --dial the method follows from --phone: with a number it is "tone", without
            // one "none". So "--mode phone" alone means a leased line, and "--dial pulse" without
            // a number is an error.
            const std::string dial = has("--dial") ? values["--dial"] : (has("--phone") ? "tone" : "none");
            if (dial != "tone" && dial != "pulse" && dial != "none")
                throw EUsageError("--dial: ожидается tone, pulse или none, получено \"" + dial + "\"");
            c.Dial = dial != "none";
            c.ToneDial = dial == "tone";
            if (c.Dial) {
                if (!has("--phone") || values["--phone"].empty())
                    throw EUsageError("для набора номера нужен --phone НОМЕР (или --dial none)");
                c.PhoneNumber = CheckedModemString("--phone", values["--phone"]);
            } else if (has("--phone")) {
                throw EUsageError("--phone не нужен при --dial none (выделенная линия)");
            }
        }
    }

    // Checked after the connection, so when both are wrong the user sees the connection error
    // first.
    if (!has("--meter")) throw EUsageError("Измеритель не указан: --meter ombra|l1|l2|as");
    static const std::map<std::string, uint8_t> meters = {
        {"ombra", 12}, {"l1", 13}, {"l2", 14}, {"as", 15}};
    auto meter = meters.find(values["--meter"]);
    if (meter == meters.end())
        throw EUsageError("Тип измерителя \"" + values["--meter"] + "\" не поддерживается");
    o.DeviceTypeCode = meter->second;

    // Without the option DeviceAddress keeps its default of 1; an explicit 0 is accepted.
    if (has("--address")) {
        const auto address = ParseNumber(values["--address"], 0, 65535);
        if (!address) throw EUsageError("--address: неверный адрес \"" + values["--address"] + "\"");
        o.DeviceAddress = static_cast<uint16_t>(*address);
    }
    return o;
}

// A line file needs a serial channel with its own line control, so that case is built here by
// hand; every other case goes to the common factory. The line control is shared with the channel
// through a shared_ptr, so it lives as long as the channel holds it.
std::unique_ptr<kt2::TPCACustom> CreateConnectionChannel(const TConnectionOptions& options) {
    if (options.Settings.Kind == kt2::pcaComPort && !options.LinesPath.empty()) {
        kt2::TComPortOptions port;
        port.LineControl = std::make_shared<TFileLineControl>(options.LinesPath);
        return std::make_unique<kt2::TPCAComPort>(options.Settings, std::move(port));
    }
    return kt2::CreateChannel(options.Settings);
}

void PrintConnectionOptionsHelp() {
    std::printf(
        "Подключение (ровно одно из двух):\n"
        "  --tcp АДРЕС:ПОРТ     TCP-соединение; АДРЕС - IPv4 в точечной записи (127.0.0.1)\n"
        "  --serial ПУТЬ        последовательный порт, например /dev/ttyUSB0\n"
        "Для --serial:\n"
        "  --baud N             скорость, бит/с (обязательно)\n"
        "  --mode РЕЖИМ         direct - прямая линия (по умолчанию), probe - оптическая\n"
        "                       приставка, phone - телефонный модем, radio - радиомодем\n"
        "  --phone НОМЕР        phone: номер телефона для набора\n"
        "  --dial СПОСОБ        phone: tone - тоновый набор (по умолчанию при --phone),\n"
        "                       pulse - импульсный, none - выделенная линия без набора\n"
        "  --callsign ИМЯ       radio: позывной удаленной станции\n"
        "  --init СТРОКА        phone, radio: дополнительная команда инициализации модема\n"
        "                       (управляющие символы в --phone, --callsign, --init запрещены)\n"
        "  --lines ФАЙЛ         читать состояние линий модема при каждом опросе из файла\n"
        "                       строк \"CTS 1\", \"DSR 1\", \"DCD 0\"; DTR и RTS не выставляются.\n"
        "                       Для испытательных стендов и имитаторов, где у порта нет линий\n"
        "                       управления (псевдотерминал: meter-sim --lines ФАЙЛ)\n"
        "Прибор:\n"
        "  --meter ТИП          ombra, l1, l2 или as - тип измерителя (коды 12, 13, 14, 15);\n"
        "                       обязательно\n"
        "  --address N          адрес прибора 0..65535 (по умолчанию 1)\n"
        "Значение можно писать и через знак равенства: --baud=9600.\n");
}

}  // namespace kt2cfg
