/*
 * Converts the meter image to and from its text form. Load parses line by line into a separate
 * image and moves it into place only after the closing "end", which is how a failure leaves the
 * old content alone. Save builds the whole text in memory first, then writes, syncs and renames
 * it. The two must be changed together, since Load refuses any line it does not know.
 */
#include "memory_image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace kt2::sim {

namespace {

constexpr const char* kMagic = "kt2-meter-image 1";
// Used by Save only. Load takes hex lines of other lengths too, as long as they are not empty and
// do not run past the block size.
constexpr size_t kBytesPerLine = 64;
constexpr size_t kMaxBlockSize = 65535;

std::string ToHex(const uint8_t* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends to out and may leave some bytes there on failure, so callers pass a fresh vector. An
// empty string succeeds with no bytes, which an empty password depends on. Example: "1f" gives 1
// << 4 | 15 = 31.
bool FromHex(const std::string& s, TBytes& out) {
    if (s.size() % 2 != 0) return false;
    for (size_t i = 0; i < s.size(); i += 2) {
        const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return true;
}

// Takes plain digits only, without sign or spaces. The limit of 10 digits keeps the sum from
// overflowing a 64-bit unsigned long before it is compared with max.
bool ParseUnsigned(const std::string& s, unsigned long max, unsigned long& value) {
    if (s.empty() || s.size() > 10) return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    return value <= max;
}

}  // namespace

// The pointer leads into the map and stays valid while other blocks are added, but not after a
// Load.
TBytes* TMemoryImage::Find(const TBlockKey& key) {
    auto it = Blocks.find(key);
    return it == Blocks.end() ? nullptr : &it->second;
}

bool TMemoryImage::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    TMemoryImage loaded;
    std::string line;
    size_t lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = path + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    if (!std::getline(in, line) || (++lineNo, line != kMagic)) return fail("not a meter image");
    bool ended = false;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        if (ended) return fail("text after \"end\"");
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "end") {
            ended = true;
        } else if (word == "clock-offset") {
            long long v = 0;
            // The eof test refuses anything after the number, even a trailing space.
            if (!(words >> v) || !words.eof()) return fail("bad clock offset");
            loaded.ClockOffsetSeconds = v;
        } else if (word == "password") {
            std::string level, hex;
            words >> level >> hex;
            unsigned long n = 0;
            TBytes chars;
            // Level 0 must be refused because n - 1 is the array index. A missing hex word reads
            // as an empty password.
            if (!ParseUnsigned(level, 3, n) || n == 0 || !FromHex(hex, chars) || chars.size() > 8)
                return fail("bad password line");
            loaded.Passwords[n - 1].assign(chars.begin(), chars.end());
        } else if (word == "block") {
            std::string f[4];
            words >> f[0] >> f[1] >> f[2] >> f[3];
            unsigned long cmd, cmd1, kind, size;
            if (!ParseUnsigned(f[0], 255, cmd) || !ParseUnsigned(f[1], 127, cmd1) ||
                !ParseUnsigned(f[2], 255, kind) || !ParseUnsigned(f[3], kMaxBlockSize, size))
                return fail("bad block header");
            const TBlockKey key{static_cast<uint8_t>(cmd), static_cast<uint8_t>(cmd1),
                                static_cast<uint8_t>(kind)};
            if (loaded.Blocks.count(key)) return fail("block given twice");
            TBytes data;
            data.reserve(size);
            // A block of size 0 has no data lines. A block of 130 bytes is saved as lines of 64,
            // 64 and 2 bytes; a line that would pass the announced size is an error, as is a blank
            // one.
            while (data.size() < size) {
                if (!std::getline(in, line)) return fail("block cut short");
                ++lineNo;
                TBytes chunk;
                if (!FromHex(line, chunk) || chunk.empty() || data.size() + chunk.size() > size)
                    return fail("bad block data");
                data.insert(data.end(), chunk.begin(), chunk.end());
            }
            loaded.Blocks[key] = std::move(data);
        } else {
            return fail("unknown line \"" + word + "\"");
        }
    }
    // Catches a file cut off between two records, which would otherwise look complete.
    if (!ended) return fail("no \"end\": the file is cut short");
    *this = std::move(loaded);
    return true;
}

bool TMemoryImage::Save(const std::string& path, std::string& error) const {
    std::ostringstream out;
    out << kMagic << '\n' << "clock-offset " << ClockOffsetSeconds << '\n';
    for (size_t i = 0; i < Passwords.size(); ++i)
        out << "password " << i + 1 << ' '
            << ToHex(reinterpret_cast<const uint8_t*>(Passwords[i].data()), Passwords[i].size()) << '\n';
    for (const auto& [key, data] : Blocks) {
        out << "block " << int(key.Cmd) << ' ' << int(key.Cmd1) << ' ' << int(key.Kind) << ' '
            << data.size() << '\n';
        for (size_t i = 0; i < data.size(); i += kBytesPerLine)
            out << ToHex(data.data() + i, std::min(kBytesPerLine, data.size() - i)) << '\n';
    }
    out << "end\n";
    const std::string text = out.str();

    const std::string temp = path + ".tmp";
    // The mode given to open counts only when the file is created. The fchmod below also covers a
    // temporary file left by an earlier run.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = temp + ": " + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0600);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        // An interrupted write is repeated, and a partial one continues from done.
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            error = temp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(w);
    }
    // The sync comes before the rename so that the new name never points to data not yet on disk.
    // The close runs even if the sync failed, so the descriptor is released either way.
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace kt2::sim
