/*
 * Builds the connection modes and copies them. Each concrete constructor hands the base class its
 * type tag together with the matching interface and hardware objects, and that pairing is what the
 * typed accessors rely on. CreateConModeOfType goes from a tag to a new mode with default
 * settings, while Clone goes from an existing mode to an independent one with the same settings.
 */
#include "connections/con_modes.h"

namespace kt2 {

TccnCustomConMode::TccnCustomConMode(TConModeType type, std::unique_ptr<TccnCustomCommInterface> interface,
                                     std::unique_ptr<TccnCustomCommHardware> hardware)
    : conModeType_(type), interface_(std::move(interface)), hardware_(std::move(hardware)) {}

void TccnCustomConMode::SetMaxAttemptCountOnConnect(int32_t value) {
    // Checked before the store, so a value that raises, such as 0 or 65536, leaves the previous
    // count in place.
    CheckRange("SetMaxAttemptCountOnConnect", value, 1, 65535);
    maxAttemptCountOnConnect_ = value;
}

void TccnCustomConMode::Assign(const TccnCustomConMode& source) {
    maxAttemptCountOnConnect_ = source.maxAttemptCountOnConnect_;
    // Both sides are tested because a direct mode has no hardware. Two interfaces of different
    // classes, say TCP/IP into COM port, make the inner Assign raise.
    if (source.interface_ && interface_) interface_->Assign(*source.interface_);
    if (source.hardware_ && hardware_) hardware_->Assign(*source.hardware_);
}

std::unique_ptr<TccnCustomConMode> TccnCustomConMode::Clone() const {
    // NewInstance yields the same class as this mode, so the part classes match and Assign meets
    // no mismatch.
    auto copy = NewInstance();
    copy->Assign(*this);
    return copy;
}

std::vector<TPublishedProperty> TccnCustomConMode::PublishedProperties() {
    // The object getters look the part up when called and give null for absent hardware; they
    // capture this, so the list must not outlive the mode.
    return {FieldProperty("MaxAttemptCountOnConnect", maxAttemptCountOnConnect_, 1, 65535),
            ObjectProperty("CustomCommInterface", [this] { return static_cast<TccnPersistent*>(interface_.get()); }),
            ObjectProperty("CustomCommHardware", [this] { return static_cast<TccnPersistent*>(hardware_.get()); })};
}

TccnDirect232ConMode::TccnDirect232ConMode()
    : TccnCustomConMode(cmtDirect232, std::make_unique<TccnComPortInterface>(), nullptr) {}

TccnPhoneModem232ConMode::TccnPhoneModem232ConMode()
    : TccnCustomConMode(cmtPhoneModem232, std::make_unique<TccnComPortInterface>(), std::make_unique<TccnPhoneModem>()) {}

TccnRadioModem232ConMode::TccnRadioModem232ConMode()
    : TccnCustomConMode(cmtRadioModem232, std::make_unique<TccnComPortInterface>(), std::make_unique<TccnRadioModem>()) {}

TccnDirectTCPIPConMode::TccnDirectTCPIPConMode()
    : TccnCustomConMode(cmtDirectTCPIP, std::make_unique<TccnTCPIPInterface>(), nullptr) {}

TccnQZOptoAttach232ConMode::TccnQZOptoAttach232ConMode()
    : TccnCustomConMode(cmtQZOptoAttach232, std::make_unique<TccnComPortInterface>(),
                        std::make_unique<TccnQZOptoAttach>()) {}

std::unique_ptr<TccnCustomConMode> CreateConModeOfType(TConModeType type) {
    switch (type) {
        case cmtDirect232: return std::make_unique<TccnDirect232ConMode>();
        case cmtPhoneModem232: return std::make_unique<TccnPhoneModem232ConMode>();
        case cmtRadioModem232: return std::make_unique<TccnRadioModem232ConMode>();
        case cmtDirectTCPIP: return std::make_unique<TccnDirectTCPIPConMode>();
        case cmtQZOptoAttach232: return std::make_unique<TccnQZOptoAttach232ConMode>();
    }
    // Reached for a value outside the enumeration, for instance one cast from an integer, so
    // callers must test for null.
    return nullptr;
}

}  // namespace kt2
