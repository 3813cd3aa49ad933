#pragma once
// TR9: single exchanges with a meter over its channel (read, write, password), the status texts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "protocol/custom_device.h"
#include "protocol/request_descriptor.h"

namespace kt2 {

// Local status codes (the meter's own codes are 0..255).
enum TR9LocalStatus : int {
    r9sReadError = -1,          // read failed or the length differs from the expected one
    r9sWriteError = -2,
    r9sNoAnswer = -3,
    r9sNotHeader = -4,          // no response header within the stray-byte bound
    r9sPasswordTooLong = -5,
    r9sPasswordChars = -6,
    r9sReadArguments = -7,      // expected size and response buffer disagree
    r9sPasswordCancelled = -8,  // set by the exchange process
    r9sResponseChecksum = -20   // the response's checksum is wrong
};

// Meter status codes the exchange logic looks at.
constexpr int kR9StatusOK = 0;
constexpr int kR9StatusBusy = 7;
constexpr int kR9StatusPasswordNotRemoved = 15;
constexpr int kR9StatusWrongPassword = 17;
constexpr int kR9StatusCurrentPeriod = 26;  // success for reads of variable length
constexpr int kR9StatusLogicError = 100;

constexpr size_t kR9MaxPasswordLength = 8;

// The text of a status code; for -1 the counts follow when either is not 0.
std::string R9StatusText(int code, size_t expectedBytes = 0, size_t receivedBytes = 0);

// Limits of each Read while the 25 header bytes are collected and while the rest arrives.
struct TR9TimeLimits {
    int HeaderMs;
    int DataMs;
    bool operator==(const TR9TimeLimits&) const = default;
};
// By the channel's class: serial direct or probe (and no channel) 1000/5000, phone modem
// 2000/10000, radio modem 15000/30000, TCP 3000/5000; 15000/30000 when the lookup fails.
TR9TimeLimits R9TimeLimits(TPCACustom* channel);

// The log name of a command without the trailing " [Cmd, Cmd1]"; empty when unknown to it.
using TCommandNameProvider = std::string (*)(uint8_t cmd, uint8_t cmd1, uint16_t partNumber,
                                             uint8_t intervalKind, TCommandDirection direction);

class TR9 : public TCustomR9Device {
public:
    using TCustomR9Device::TCustomR9Device;

    // Installed once at start-up by the command layer; null restores the plain "Cmd %d/%d".
    static void SetCommandNameProvider(TCommandNameProvider provider);

    std::string GetErrorText(int code) const override;
    std::string GetCommandName(uint8_t cmd, uint8_t cmd1, uint16_t partNumber, uint8_t intervalKind,
                               TCommandDirection direction) const override;
    TDevByteArray BuildRequestHeader(uint16_t partNumber, uint16_t dataLength, uint8_t cmd,
                                     uint8_t cmd1, uint8_t intervalKind, uint8_t fixedByte,
                                     const TFrameTimeStamp& timeStamp,
                                     uint16_t fixedWord) const override;

    // One read exchange. expectedSize 0 means any length, and then buffer must be empty; a
    // non-empty buffer must hold expectedSize bytes at least (else -7). On success expectedSize is
    // the received length and its bytes are in buffer (created when it was empty).
    bool ReadCommand(const TQZRequestDescriptor& descriptor, const uint8_t* requestData,
                     size_t requestSize, size_t& expectedSize, TDevByteArray& buffer);
    // One write exchange of size data bytes (which must equal the descriptor's data length).
    bool WriteCommand(const TQZRequestDescriptor& descriptor, const uint8_t* data, size_t size);
    // One unlock or password-setting exchange. selector: 0..2 remove the password of level 1..3,
    // 3..5 set the password of level 1..3.
    bool SendPassword(int selector, std::string_view password);

    // The header, the data and the checksum: 25 + N bytes, or nothing when no header was found.
    // Returns the data length (the response is in Response()).
    int SendReceive(const TDevByteArray& header, const uint8_t* requestData, size_t requestSize);
    int ReceiveResponse(const uint8_t* requestHeader);
    // The response header after at most kMaxStrayBytes stray bytes: its data length, or -1.
    int ReceiveHeader(const uint8_t* requestHeader);

    const TDevByteArray& Response() const { return FResponse; }
    size_t ExpectedBytes() const { return FExpectedBytes; }
    size_t ReceivedBytes() const { return FReceivedBytes; }

private:
    bool SendFrame(const TDevByteArray& frame);
    bool ReadExact(uint8_t* buffer, size_t count, int limitMs);

    TDevByteArray FResponse;
    size_t FExpectedBytes = 0;
    size_t FReceivedBytes = 0;
};

}  // namespace kt2
