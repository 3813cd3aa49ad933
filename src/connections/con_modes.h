/*
 * Ties a type tag and a limit on connect attempts to the link objects that a mode owns. Code that
 * does not know the concrete mode works through the base class, where the hardware pointer can be
 * null. Code that does know it uses the typed accessors, which cast without a run-time check.
 * Those casts hold because the constructors choose the part classes and no setter replaces a part;
 * only the settings inside the parts change.
 */
#pragma once
// Connection modes: how the link to the meter is made. Each mode creates its interface and
// hardware in its constructor; they never change class afterwards.

#include <memory>

#include "connections/comm_links.h"
#include "connections/connection_types.h"
#include "connections/persistent.h"

namespace kt2 {

// The unique_ptr members rule out plain copying, so a mode held by a base pointer is duplicated
// with Clone.
class TccnCustomConMode : public TccnPersistent {
public:
    const char* ClassName() const override { return "TccnCustomConMode"; }
    TConModeType ConModeType() const { return conModeType_; }

    // 1..65535, 5 by default.
    int32_t MaxAttemptCountOnConnect() const { return maxAttemptCountOnConnect_; }
    void SetMaxAttemptCountOnConnect(int32_t value);

    // The mode keeps ownership and the pointer dies with it. A const mode still hands out a part
    // that can be modified.
    TccnCustomCommInterface* CustomCommInterface() const { return interface_.get(); }
    // Null for TccnDirect232ConMode and TccnDirectTCPIPConMode.
    TccnCustomCommHardware* CustomCommHardware() const { return hardware_.get(); }

    // Copies MaxAttemptCountOnConnect and assigns the source's interface and hardware into this
    // mode's own (a part this mode does not have is skipped).
    void Assign(const TccnCustomConMode& source);
    // Returns a mode of the same class with default settings, not a copy. Every new concrete mode
    // must override it with its own class, or Clone would build the wrong one.
    virtual std::unique_ptr<TccnCustomConMode> NewInstance() const = 0;
    std::unique_ptr<TccnCustomConMode> Clone() const;

    std::vector<TPublishedProperty> PublishedProperties() override;

protected:
    // Takes ownership of both parts. The tag and the part classes must agree, as nothing checks
    // them against each other later.
    TccnCustomConMode(TConModeType type, std::unique_ptr<TccnCustomCommInterface> interface,
                      std::unique_ptr<TccnCustomCommHardware> hardware);

private:
    // Fixed at construction; Assign leaves it alone because it describes the class rather than a
    // setting.
    TConModeType conModeType_;
    int32_t maxAttemptCountOnConnect_ = 5;
    std::unique_ptr<TccnCustomCommInterface> interface_;
    std::unique_ptr<TccnCustomCommHardware> hardware_;
};

class TccnDirect232ConMode : public TccnCustomConMode {
public:
    TccnDirect232ConMode();
    const char* ClassName() const override { return "TccnDirect232ConMode"; }
    // The cast is valid because the constructor creates exactly this interface class; changing one
    // without the other would be undefined behaviour.
    TccnComPortInterface& ComPortInterface() const { return static_cast<TccnComPortInterface&>(*CustomCommInterface()); }
    std::unique_ptr<TccnCustomConMode> NewInstance() const override { return std::make_unique<TccnDirect232ConMode>(); }
};

class TccnPhoneModem232ConMode : public TccnCustomConMode {
public:
    TccnPhoneModem232ConMode();
    const char* ClassName() const override { return "TccnPhoneModem232ConMode"; }
    TccnComPortInterface& ComPortInterface() const { return static_cast<TccnComPortInterface&>(*CustomCommInterface()); }
    // Dereferencing needs no null test here, since this mode's constructor supplies the modem.
    TccnPhoneModem& PhoneModem() const { return static_cast<TccnPhoneModem&>(*CustomCommHardware()); }
    std::unique_ptr<TccnCustomConMode> NewInstance() const override { return std::make_unique<TccnPhoneModem232ConMode>(); }
};

class TccnRadioModem232ConMode : public TccnCustomConMode {
public:
    TccnRadioModem232ConMode();
    const char* ClassName() const override { return "TccnRadioModem232ConMode"; }
    TccnComPortInterface& ComPortInterface() const { return static_cast<TccnComPortInterface&>(*CustomCommInterface()); }
    TccnRadioModem& RadioModem() const { return static_cast<TccnRadioModem&>(*CustomCommHardware()); }
    std::unique_ptr<TccnCustomConMode> NewInstance() const override { return std::make_unique<TccnRadioModem232ConMode>(); }
};

class TccnDirectTCPIPConMode : public TccnCustomConMode {
public:
    TccnDirectTCPIPConMode();
    const char* ClassName() const override { return "TccnDirectTCPIPConMode"; }
    TccnTCPIPInterface& TCPIPInterface() const { return static_cast<TccnTCPIPInterface&>(*CustomCommInterface()); }
    std::unique_ptr<TccnCustomConMode> NewInstance() const override { return std::make_unique<TccnDirectTCPIPConMode>(); }
};

class TccnQZOptoAttach232ConMode : public TccnCustomConMode {
public:
    TccnQZOptoAttach232ConMode();
    const char* ClassName() const override { return "TccnQZOptoAttach232ConMode"; }
    TccnComPortInterface& ComPortInterface() const { return static_cast<TccnComPortInterface&>(*CustomCommInterface()); }
    TccnQZOptoAttach& OptoAttach() const { return static_cast<TccnQZOptoAttach&>(*CustomCommHardware()); }
    std::unique_ptr<TccnCustomConMode> NewInstance() const override {
        return std::make_unique<TccnQZOptoAttach232ConMode>();
    }
};

std::unique_ptr<TccnCustomConMode> CreateConModeOfType(TConModeType type);

}  // namespace kt2
