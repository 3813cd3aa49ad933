/*
 * Answers a modem status query by reading a small text file afresh and parsing it whole.
 * GetModemStatus clears the caller's result, bounds the read and passes the text to
 * ParseModemLines. One malformed line makes the query fail with every signal off.
 */
#include "file_line_control.h"

#include <fstream>
#include <sstream>

namespace kt2cfg {

namespace {

constexpr std::streamsize kMaxFileSize = 4096;

// "NAME 0|1" lines of CTS, DSR and DCD; a signal not named is off.
bool ParseModemLines(const std::string& text, kt2::TModemStatus& status) {
    // The result is cleared first and filled from a separate copy at the end, so a bad third line
    // can't leave the first two signals set. A repeated name takes its last value, and a line of
    // spaces alone counts as malformed.
    status = {};
    kt2::TModemStatus parsed;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string name, value, extra;
        if (!(fields >> name >> value) || (fields >> extra)) return false;
        if (value != "0" && value != "1") return false;
        const bool on = value == "1";
        if (name == "CTS") {
            parsed.CTS = on;
        } else if (name == "DSR") {
            parsed.DSR = on;
        } else if (name == "DCD") {
            parsed.DCD = on;
        } else {
            return false;
        }
    }
    status = parsed;
    return true;
}

}  // namespace

bool TFileLineControl::GetModemStatus(kt2::TModemStatus& status) {
    status = {};
    std::ifstream file(FPath, std::ios::binary);
    if (!file) return false;
    // One byte beyond the limit is requested so that an oversized file shows itself: 4096 bytes
    // pass, 4097 are refused. A shorter file ends the read with eof and fail set, which is normal
    // here, so only bad() is tested.
    std::string text(static_cast<size_t>(kMaxFileSize) + 1, '\0');
    file.read(text.data(), kMaxFileSize + 1);
    const std::streamsize got = file.gcount();
    if (got > kMaxFileSize || file.bad()) return false;
    text.resize(static_cast<size_t>(got));
    return ParseModemLines(text, status);
}

}  // namespace kt2cfg
