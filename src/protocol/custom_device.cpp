/*
 * Chooses where a device's channel comes from, built from settings or handed over, and forwards
 * the default header check to the free function in frame.cpp.
 */
#include "protocol/custom_device.h"

#include "link/create_channel.h"

namespace kt2 {

TCustomDevice::TCustomDevice(const TPCASettings& settings) : FChannel(CreateChannel(settings)) {}

TCustomDevice::TCustomDevice(std::unique_ptr<TPCACustom> channel) : FChannel(std::move(channel)) {}

TCustomDevice::~TCustomDevice() = default;

bool TCustomR9Device::IsResponseHeader(const uint8_t* candidate, const uint8_t* request) const {
    // The kt2:: prefix is essential: unqualified, the name would find this member and recurse
    // without end.
    return kt2::IsResponseHeader(candidate, request);
}

}  // namespace kt2
