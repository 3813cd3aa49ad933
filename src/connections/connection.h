#pragma once
// One connection: the meter, its protocol and the connection mode, each owned and optional.

#include <cstdint>
#include <memory>

#include "connections/con_modes.h"
#include "connections/device_protocols.h"
#include "connections/devices.h"

namespace kt2 {

class TccnConnection {
public:
    TccnConnection() = default;
    // Deep copies (see Assign).
    TccnConnection(const TccnConnection& other) { Assign(other); }
    TccnConnection& operator=(const TccnConnection& other) {
        if (this != &other) Assign(other);
        return *this;
    }
    TccnConnection(TccnConnection&&) noexcept = default;
    TccnConnection& operator=(TccnConnection&&) noexcept = default;

    const char* ClassName() const { return "TccnConnection"; }

    // The identifier within its list, -1 while new.
    int32_t ConID = -1;
    // The tick mark of the list window; not stored.
    bool Selected = false;

    TccnCustomDevice* CustomDevice() const { return device_.get(); }
    TccnCustomDeviceProtocol* CustomDeviceProtocol() const { return protocol_.get(); }
    TccnCustomConMode* CustomConMode() const { return conMode_.get(); }
    void SetCustomDevice(std::unique_ptr<TccnCustomDevice> device) { device_ = std::move(device); }
    void SetCustomDeviceProtocol(std::unique_ptr<TccnCustomDeviceProtocol> protocol) { protocol_ = std::move(protocol); }
    void SetCustomConMode(std::unique_ptr<TccnCustomConMode> mode) { conMode_ = std::move(mode); }

    // Copies ConID and, for each part the source has, replaces this connection's part by a new
    // object of the source part's class assigned from it. Parts the source lacks are kept,
    // as the original behaviour has it; Selected is not copied.
    void Assign(const TccnConnection& source);

private:
    std::unique_ptr<TccnCustomDevice> device_;
    std::unique_ptr<TccnCustomDeviceProtocol> protocol_;
    std::unique_ptr<TccnCustomConMode> conMode_;
};

// Whether two connections describe the same meter on the same link: the classes and every
// stored property of the parts are equal (and the ConIDs when compareIDs). Selected is not compared.
// false when either is absent.
bool IsSameConnection(const TccnConnection* a, const TccnConnection* b, bool compareIDs);

// The stored content of a connection (ConID, class names, stored properties) as text; equal
// texts mean equal stored forms.
std::string ConnectionFingerprint(const TccnConnection& connection);

}  // namespace kt2
