/*
 * Models the settings of a link as two parallel class trees, the interface side and the hardware
 * side; nothing here opens a port or dials. Each tree has an abstract root whose polymorphic
 * Assign copies settings between objects of one class. CreateParamsList turns the settings into
 * text lines, and PublishedProperties exposes the fields to be stored. A connection mode holds one
 * object from the interface tree and, where the link needs it, one from the hardware tree, and
 * handles both through the roots.
 */
#pragma once
// The link of a connection mode: its interface (serial port or TCP/IP) and its hardware (modems,
// optical probe).

#include <memory>
#include <string>
#include <vector>

#include "connections/connection_types.h"
#include "connections/persistent.h"

namespace kt2 {

// Assign takes the root type so that a mode can copy its interface without knowing the concrete
// class; the class check therefore happens at run time.
class TccnCustomCommInterface : public TccnPersistent {
public:
    const char* ClassName() const override { return "TccnCustomCommInterface"; }
    // Raises when the source is of another interface class.
    virtual void Assign(const TccnCustomCommInterface& source) = 0;
    virtual std::vector<std::string> CreateParamsList() const { return {}; }
};

class TccnComPortInterface : public TccnCustomCommInterface {
public:
    const char* ClassName() const override { return "TccnComPortInterface"; }
    const std::string& PortName() const { return portName_; }
    void SetPortName(std::string value) { portName_ = std::move(value); }
    uint32_t Baudrate() const { return baudrate_; }
    void SetBaudrate(uint32_t value) { baudrate_ = value; }

    void Assign(const TccnCustomCommInterface& source) override;
    std::vector<std::string> CreateParamsList() const override;
    std::vector<TPublishedProperty> PublishedProperties() override;

private:
    std::string portName_ = "COM1";
    uint32_t baudrate_ = 115200;
};

// A TCP port is 1..65535; 0 means "not set yet" (the default of a new connection).
inline constexpr int64_t kMaxIpPort = 65535;

class TccnTCPIPInterface : public TccnCustomCommInterface {
public:
    const char* ClassName() const override { return "TccnTCPIPInterface"; }
    const std::string& IpAddress() const { return ipAddress_; }
    void SetIpAddress(std::string value) { ipAddress_ = std::move(value); }
    int32_t IpPort() const { return ipPort_; }
    // The parameter is wider than a port number so that a bad value reaches the range check
    // unchanged: 70000 is refused here, whereas a 16-bit parameter would already have turned it
    // into 4464.
    void SetIpPort(int32_t value);  // 0..65535, raises otherwise

    void Assign(const TccnCustomCommInterface& source) override;
    std::vector<std::string> CreateParamsList() const override;
    std::vector<TPublishedProperty> PublishedProperties() override;

private:
    std::string ipAddress_;
    int32_t ipPort_ = 0;
};

class TccnCustomCommHardware : public TccnPersistent {
public:
    const char* ClassName() const override { return "TccnCustomCommHardware"; }
    // Raises when the source is of another hardware class.
    virtual void Assign(const TccnCustomCommHardware& source) = 0;
    // An empty list is a valid answer: TccnQZOptoAttach keeps this default because it has no
    // settings to show.
    virtual std::vector<std::string> CreateParamsList() const { return {}; }
};

// Still abstract, since Assign stays pure; the phone and radio modems supply it.
class TccnCustomModem : public TccnCustomCommHardware {
public:
    const char* ClassName() const override { return "TccnCustomModem"; }
    // The modem initialisation command.
    const std::string& InitString() const { return initString_; }
    void SetInitString(std::string value) { initString_ = std::move(value); }

    std::vector<TPublishedProperty> PublishedProperties() override;

protected:
    // Copies the part both modem kinds share, so a derived Assign has to add just its own fields.
    // A new field of this class must be copied here too.
    void AssignModem(const TccnCustomModem& source) { initString_ = source.initString_; }

private:
    std::string initString_;
};

class TccnPhoneModem : public TccnCustomModem {
public:
    const char* ClassName() const override { return "TccnPhoneModem"; }
    TPhoneModemConnectType ConnectType() const { return connectType_; }
    void SetConnectType(TPhoneModemConnectType value) { connectType_ = value; }
    const std::string& PhoneNumber() const { return phoneNumber_; }
    void SetPhoneNumber(std::string value) { phoneNumber_ = std::move(value); }
    TPhoneModemDialType DialType() const { return dialType_; }
    void SetDialType(TPhoneModemDialType value) { dialType_ = value; }

    void Assign(const TccnCustomCommHardware& source) override;
    // "Номер: =<number>", only for a dialled line.
    std::vector<std::string> CreateParamsList() const override;
    std::vector<TPublishedProperty> PublishedProperties() override;

private:
    // The setter does not clear the phone number when the connect type changes, so the number is
    // still there if the type goes back to dialling.
    TPhoneModemConnectType connectType_ = pmctDialing;
    std::string phoneNumber_;
    TPhoneModemDialType dialType_ = pmdtTone;
};

class TccnRadioModem : public TccnCustomModem {
public:
    const char* ClassName() const override { return "TccnRadioModem"; }
    // The radio call sign of the far station.
    const std::string& CallNumber() const { return callNumber_; }
    void SetCallNumber(std::string value) { callNumber_ = std::move(value); }

    void Assign(const TccnCustomCommHardware& source) override;
    std::vector<std::string> CreateParamsList() const override;
    std::vector<TPublishedProperty> PublishedProperties() override;

private:
    std::string callNumber_;
};

// The optical probe: no properties.
class TccnQZOptoAttach : public TccnCustomCommHardware {
public:
    const char* ClassName() const override { return "TccnQZOptoAttach"; }
    // There are no fields to copy, but the override is needed to make the class concrete, and the
    // rule about a source of another class still applies.
    void Assign(const TccnCustomCommHardware& source) override;
};

}  // namespace kt2
