/*
 * Claims a serial device, configures it for raw traffic and lists the ports present. Open has to
 * succeed before SetLine, because the line operations work on the handle kept by TIoStream. Open
 * clears the stored rate and SetLine records it; WaitSent then uses it to pace its polling.
 * ListSerialPorts collects device names and passes them to SortPortNames, which filters and orders
 * them by the keys that ParsePortName builds.
 */
#include "platform/serial_port.h"

#include "platform/serial_baud.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/poll_wait.h"

namespace kt2 {

namespace {

struct TBaudEntry {
    int Rate;
    speed_t Speed;
};

// Keep the rows ascending: SupportedBaudRates copies the rates in this order without sorting.
const TBaudEntry kBaudTable[] = {
    {300, B300},         {600, B600},         {1200, B1200},       {2400, B2400},
    {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},
    {500000, B500000},   {576000, B576000},   {921600, B921600},   {1000000, B1000000},
    {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000}, {3000000, B3000000},
    {4000000, B4000000},
};

bool SpeedOf(int rate, speed_t& speed) {
    for (const auto& entry : kBaudTable) {
        if (entry.Rate == rate) {
            speed = entry.Speed;
            return true;
        }
    }
    return false;
}

int Fd(const TIoStream& stream) { return static_cast<int>(stream.Handle()); }

}  // namespace

const std::vector<int>& SupportedBaudRates() {
    static const std::vector<int> rates = [] {
        std::vector<int> result;
        for (const auto& entry : kBaudTable) result.push_back(entry.Rate);
        return result;
    }();
    return rates;
}

TSerialPort::~TSerialPort() = default;

TSerialOpenResult TSerialPort::Open(const std::string& path) {
    Close();
    // Until SetLine succeeds on the new device no rate is known, and WaitSent falls back to steps
    // of 5 ms.
    FBaudRate = 0;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return (errno == EACCES || errno == EBUSY || errno == EPERM) ? TSerialOpenResult::Busy
                                                                     : TSerialOpenResult::NotFound;
    }
    // From here on the base owns the descriptor, so the failure paths below only need Close, which
    // also drops a lock taken on it.
    SetHandle(fd);
    if (!::isatty(fd)) {
        Close();
        return TSerialOpenResult::Invalid;
    }
    // Exclusive: TIOCEXCL keeps other openers out, the lock also those with privileges.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        Close();
        return TSerialOpenResult::Busy;
    }
    ::ioctl(fd, TIOCEXCL);
    return TSerialOpenResult::Ok;
}

bool TSerialPort::SetLine(int baudRate) {
    if (!IsOpen()) return false;
    // A rate outside the table (14400, 56000, 128000, ...) is set after the line as a whole.
    speed_t speed;
    const bool standard = SpeedOf(baudRate, speed);
    if (!standard) {
        if (baudRate <= 0) return false;
        speed = B38400;
    }
    termios tio{};
    if (::tcgetattr(Fd(*this), &tio) != 0) return false;
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // CLOCAL makes the line ignore carrier, so a cable without that signal still works; CREAD
    // enables the receiver.
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // cfmakeraw does not clear IXOFF, and with it set the driver could insert its own stop and
    // start bytes into the outgoing data.
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
    tio.c_cc[VMIN] = 1;  // with O_NONBLOCK: EAGAIN when empty, 0 only at hang-up
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0) return false;
    if (::tcsetattr(Fd(*this), TCSANOW, &tio) != 0) return false;
    // This has to follow tcsetattr, which would otherwise put the line back to the speed held in
    // tio.
    if (!standard && !SetArbitraryBaudRate(Fd(*this), baudRate)) return false;
    FBaudRate = baudRate;
    return true;
}

void TSerialPort::Purge() {
    if (IsOpen()) ::tcflush(Fd(*this), TCIOFLUSH);
}

void TSerialPort::DiscardInput() {
    if (IsOpen()) ::tcflush(Fd(*this), TCIFLUSH);
}

bool TSerialPort::WaitSent(int limitMs, const TStopToken* stop) {
    if (!IsOpen()) return false;
    const auto deadline = posix::DeadlineAfter(limitMs);
    for (;;) {
        int queued = 0;
        // The queue is examined before the clock, so an empty queue counts as success even with a
        // limit of 0.
        if (::ioctl(Fd(*this), TIOCOUTQ, &queued) != 0 || queued <= 0) return true;
        const int remaining = posix::RemainingMs(deadline);
        if (remaining == 0) return false;
        // Poll about as often as the queue takes to go out, between 1 and 20 ms.
        int step = FBaudRate > 0 ? static_cast<int>(static_cast<long long>(queued) * 10000 / FBaudRate) : 5;
        // At 10 bits per byte, 12 queued bytes at 9600 bit/s give 12 * 10000 / 9600 = 12 ms, used
        // as it is; 96 bytes give 100 ms, cut to 20 so that the queue is looked at again soon.
        step = std::clamp(step, 1, 20);
        if (!SleepFor(std::min(step, remaining), stop)) return false;
    }
}

namespace {

// TIOCMBIS and TIOCMBIC touch only the bits in the mask, so changing DTR leaves RTS as it was and
// the other way round.
bool ChangeLine(int fd, int line, bool on) {
    if (fd < 0) return false;
    int bits = line;
    return ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

}  // namespace

bool TSerialPort::SetDTR(bool on) { return ChangeLine(Fd(*this), TIOCM_DTR, on); }

bool TSerialPort::SetRTS(bool on) { return ChangeLine(Fd(*this), TIOCM_RTS, on); }

bool TSerialPort::GetModemStatus(TModemStatus& status) {
    // Cleared first, so a failed call does not leave an earlier reading in the caller's structure.
    status = {};
    int bits = 0;
    if (!IsOpen() || ::ioctl(Fd(*this), TIOCMGET, &bits) != 0) return false;
    status.CTS = (bits & TIOCM_CTS) != 0;
    status.DSR = (bits & TIOCM_DSR) != 0;
    status.DCD = (bits & TIOCM_CAR) != 0;
    return true;
}

namespace {

struct TPortKey {
    std::string Prefix;  // lower case
    unsigned long long Number = 0;
};

// Splits the last path component at its trailing digits: "/dev/ttyUSB10" gives prefix "ttyusb" and
// number 10. The key is written only when the name is accepted.
bool ParsePortName(const std::string& name, TPortKey& key) {
    const auto slash = name.find_last_of('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t digits = base.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(base[digits - 1]))) --digits;
    // Both parts are required: "ttyS" has no number and "12" has no prefix.
    if (digits == 0 || digits == base.size()) return false;
    const std::string prefix = base.substr(0, digits);
    std::string lower = prefix;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    unsigned long long number = 0;
    for (size_t i = digits; i < base.size(); ++i) {
        const unsigned digit = static_cast<unsigned>(base[i] - '0');
        // A number too large for the type sticks at the maximum instead of wrapping to a small
        // one, so such names sort last within their prefix.
        number = number > (~0ull - digit) / 10 ? ~0ull : number * 10 + digit;
    }
    const bool com = lower == "com";
    // Something must follow "tty" before the digits, so "ttyS0" passes while the virtual terminal
    // "tty1" does not. This test and the one for rfcomm are case-sensitive, unlike the one for
    // COM.
    const bool tty = prefix.size() > 3 && prefix.compare(0, 3, "tty") == 0;
    if (com ? number == 0 : !(tty || prefix == "rfcomm")) return false;
    key.Prefix = lower;
    key.Number = number;
    return true;
}

}  // namespace

std::vector<std::string> SortPortNames(const std::vector<std::string>& names) {
    std::vector<std::pair<TPortKey, std::string>> kept;
    for (const auto& name : names) {
        TPortKey key;
        if (ParsePortName(name, key)) kept.emplace_back(std::move(key), name);
    }
    // Comparing numbers puts ttyUSB2 before ttyUSB10, which a plain text order would reverse. The
    // full name settles ties such as "COM1" and "COM01", so the result does not depend on the
    // input order; duplicates are kept.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        if (a.first.Prefix != b.first.Prefix) return a.first.Prefix < b.first.Prefix;
        if (a.first.Number != b.first.Number) return a.first.Number < b.first.Number;
        return a.second < b.second;
    });
    std::vector<std::string> result;
    result.reserve(kept.size());
    for (auto& entry : kept) result.push_back(std::move(entry.second));
    return result;
}

std::vector<std::string> ListSerialPorts(const std::string& sysClassTty) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms do not throw on file system errors: a directory that cannot be opened
    // gives an empty list, and an error on the way ends the scan with the names found so far.
    for (fs::directory_iterator it(sysClassTty, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        std::error_code e;
        if (!fs::exists(entry / "device", e)) continue;  // virtual terminals have no device
        // Placeholder ports of the legacy 8250 driver that no hardware backs.
        const fs::path driver = fs::read_symlink(entry / "device" / "driver", e);
        // An entry whose driver link cannot be read is kept; only a link that names this driver
        // excludes it.
        if (!e && driver.filename() == "serial8250") continue;
        names.push_back("/dev/" + entry.filename().string());
    }
    return SortPortNames(names);
}

}  // namespace kt2
