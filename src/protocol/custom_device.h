#pragma once
// Device objects: a channel and the outcome of the last exchange step.

#include <cstdint>
#include <memory>
#include <string>

#include "link/pca_custom.h"
#include "link/pca_settings.h"
#include "protocol/frame.h"

namespace kt2 {

// Owns the channel (which may be absent) and keeps Status: the meter's status byte of the last
// response (0..255) or a local error code below 0.
class TCustomDevice {
public:
    // Status 0; the channel comes from CreateChannel (none for a settings record of kind 0).
    explicit TCustomDevice(const TPCASettings& settings);
    // Takes a channel made elsewhere (may be null).
    explicit TCustomDevice(std::unique_ptr<TPCACustom> channel);
    virtual ~TCustomDevice();
    TCustomDevice(const TCustomDevice&) = delete;
    TCustomDevice& operator=(const TCustomDevice&) = delete;

    TPCACustom* Channel() const { return FChannel.get(); }
    int Status() const { return FStatus; }

    virtual std::string GetErrorText(int code) const = 0;
    std::string StatusText() const { return GetErrorText(FStatus); }

protected:
    std::unique_ptr<TPCACustom> FChannel;
    int FStatus = 0;
};

// Direction of a command for its log name.
enum TCommandDirection : uint8_t { cdRead = 0, cdWrite = 1 };

// A meter addressed by a device address and a meter type code.
class TCustomR9Device : public TCustomDevice {
public:
    using TCustomDevice::TCustomDevice;

    uint8_t DeviceTypeCode = 0;
    uint16_t DeviceAddress = 0;

    // The candidate's part number, Cmd, Cmd1, address and type equal the request's (24 bytes each).
    virtual bool IsResponseHeader(const uint8_t* candidate, const uint8_t* request) const;
    // The log name of a command (cmd1 without the write flag).
    virtual std::string GetCommandName(uint8_t cmd, uint8_t cmd1, uint16_t partNumber,
                                       uint8_t intervalKind, TCommandDirection direction) const = 0;
    // The 25 header bytes (status and reserved bytes 0) with the checksum of bytes 0..23 in byte 24.
    virtual TDevByteArray BuildRequestHeader(uint16_t partNumber, uint16_t dataLength, uint8_t cmd,
                                             uint8_t cmd1, uint8_t intervalKind, uint8_t fixedByte,
                                             const TFrameTimeStamp& timeStamp,
                                             uint16_t fixedWord) const = 0;
};

}  // namespace kt2
