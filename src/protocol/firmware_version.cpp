/*
 * Parses, compares and prints firmware versions, and decides whether the meter's version is high
 * enough to work with. CheckFirmwareVersion ties these together: it parses the text, compares the
 * result with the minimum and words the outcome.
 */
#include "protocol/firmware_version.h"

#include "common/format.h"

namespace kt2 {

std::string FormatVersion(TFirmwareVersion version) {
    return Format("%.2d.%.2d", {VersionMajor(version), VersionMinor(version)});
}

namespace {

// One or two decimal digits.
bool ParseNumber(std::string_view s, uint8_t& value) {
    if (s.empty()) return false;
    unsigned v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    // Callers pass at most two characters, so v is at most 99 and fits the byte.
    value = static_cast<uint8_t>(v);
    return true;
}

}  // namespace

bool ParseVersion(std::string_view text, TFirmwareVersion& version) {
    std::string s(text);
    if (auto point = s.find('.'); point != std::string::npos) s.erase(point, 1);
    const std::string_view v(s);
    uint8_t major = 0, minor = 0;
    if (!ParseNumber(v.substr(0, 2), major)) return false;
    // "22.35" becomes "2235" and gives 22 and 35. Text of two digits or fewer has no minor part
    // and is rejected; characters after the fourth are ignored.
    if (!ParseNumber(v.size() > 2 ? v.substr(2, 2) : std::string_view(), minor)) return false;
    version = MakeVersion(major, minor);
    return true;
}

int CompareVersions(TFirmwareVersion a, TFirmwareVersion b) {
    // The raw 16-bit values cannot be compared, as the minor number sits in the high byte: 10.35
    // is 0x230A, yet it is older than 11.00, which is 0x000B.
    if (VersionMajor(a) != VersionMajor(b)) return VersionMajor(a) < VersionMajor(b) ? -1 : 1;
    if (VersionMinor(a) != VersionMinor(b)) return VersionMinor(a) < VersionMinor(b) ? -1 : 1;
    return 0;
}

bool CheckFirmwareVersion(std::string_view text, TFirmwareVersion& version, std::string& message) {
    // Set first, so that a parse failure can return at once with this text.
    message = Format(
        "Не удалось идентифицировать и проверить версию ВПО прибора. Получена строка версии: \"%s\"",
        {text});
    if (!ParseVersion(text, version)) return false;
    if (CompareVersions(version, kMinFirmwareVersion) < 0) {
        message = Format("Версия ВПО прибора: %s. Минимально допустимая версия: %s",
                         {text, FormatVersion(kMinFirmwareVersion)});
        return false;
    }
    message = Format("Работа с ВПО v%s разрешена", {text});
    return true;
}

}  // namespace kt2
