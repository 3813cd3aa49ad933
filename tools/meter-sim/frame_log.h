#pragma once
// The frame log: every frame received and sent, and the events of the line, one a line with a
// time stamp. Passwords never appear in it: the data of the password commands and the PPP
// password field are replaced by a mark.

#include <cstdint>
#include <cstdio>
#include <string>

namespace kt2::sim {

class TFrameLog {
public:
    ~TFrameLog();
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return FFile != nullptr; }

    // direction: "RX" or "TX". request: the frame the TX answers (for masking), or null for RX.
    void Frame(const char* direction, const uint8_t* frame, size_t size, const std::string& note = {});
    void Event(const std::string& text);
    void Bytes(const char* direction, const uint8_t* data, size_t size, const std::string& note);

private:
    void Stamp();
    std::FILE* FFile = nullptr;
};

}  // namespace kt2::sim
