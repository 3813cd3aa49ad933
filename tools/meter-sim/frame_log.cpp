/*
 * Writes the simulator's traffic to a text file, one line per frame or event, with bytes in hex.
 * Frame, Bytes and Event each start a line with Stamp, finish it and flush it, and all three
 * return at once while no file is open. Frame asks SecretRange which data bytes to hide; Bytes
 * prints what it is given unchanged.
 */
#include "frame_log.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "protocol/frame.h"

namespace kt2::sim {

namespace {

// The data bytes [from, to) of a frame that carry a secret.
bool SecretRange(const uint8_t* frame, size_t size, size_t& from, size_t& to) {
    if (size <= kFrameMinSize || frame[6] != 10) return false;
    const uint8_t cmd1 = frame[7] & 0x7F;
    const bool write = (frame[7] & kWriteFlag) != 0;
    const size_t data = size - kFrameMinSize;
    // These are the commands that TSimMeter::Write hands to Unlock and SetPassword. A new password
    // command must be added here too, or its characters reach the log.
    if (write && (cmd1 == 5 || cmd1 == 43 || cmd1 == 44 || cmd1 == 6 || cmd1 == 45)) {
        from = 0, to = data;
        return true;
    }
    if (cmd1 == 37 && data >= 18) {  // PPP settings: the password field
        from = 9, to = 18;
        return true;
    }
    return false;
}

}  // namespace

TFrameLog::~TFrameLog() {
    if (FFile) std::fclose(FFile);
}

bool TFrameLog::Open(const std::string& path, std::string& error) {
    FFile = std::fopen(path.c_str(), "a");
    if (!FFile) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void TFrameLog::Stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The time_t has whole seconds only, so the milliseconds come from the full count:
    // 1700000000123 gives 123.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    ::localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(FFile, "%s.%03d ", buf, static_cast<int>(ms));
}

void TFrameLog::Frame(const char* direction, const uint8_t* frame, size_t size, const std::string& note) {
    if (!FFile) return;
    Stamp();
    std::fprintf(FFile, "%s %zu:", direction, size);
    size_t from = 0, to = 0;
    const bool secret = SecretRange(frame, size, from, to);
    for (size_t i = 0; i < size; ++i) {
        // The header and the last byte of the frame are printed even when the data is masked.
        if (secret && i >= kFrameHeaderSize && i + 1 < size) {
            const size_t d = i - kFrameHeaderSize;  // index in the data block
            if (d >= from && d < to) {
                // The mark is printed once, at the first hidden byte: the range 9 to 18 gives "<9
                // bytes hidden>".
                if (d == from) std::fprintf(FFile, " <%zu bytes hidden>", to - from);
                continue;
            }
        }
        std::fprintf(FFile, " %02X", frame[i]);
    }
    if (!note.empty()) std::fprintf(FFile, " | %s", note.c_str());
    std::fputc('\n', FFile);
    std::fflush(FFile);
}

void TFrameLog::Bytes(const char* direction, const uint8_t* data, size_t size, const std::string& note) {
    if (!FFile) return;
    Stamp();
    std::fprintf(FFile, "%s %zu:", direction, size);
    for (size_t i = 0; i < size; ++i) std::fprintf(FFile, " %02X", data[i]);
    if (!note.empty()) std::fprintf(FFile, " | %s", note.c_str());
    std::fputc('\n', FFile);
    std::fflush(FFile);
}

void TFrameLog::Event(const std::string& text) {
    if (!FFile) return;
    Stamp();
    std::fprintf(FFile, "-- %s\n", text.c_str());
    std::fflush(FFile);
}

}  // namespace kt2::sim
