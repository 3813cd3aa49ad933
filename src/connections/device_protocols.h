/*
 * Models the settings of five protocols as a class hierarchy over TccnPersistent. The base holds a
 * type tag that is set at construction and has no setter, and declares copying, cloning and the
 * parameter lines. Concrete classes pass their tag up, give their fields default values and
 * override NewInstance; the two Modbus variants share an intermediate class that holds their
 * settings. CreateProtocolOfType goes the other way, from a tag to a new object.
 */
#pragma once
// Protocols a meter speaks on its link.

#include <memory>
#include <string>
#include <vector>

#include "connections/connection_types.h"
#include "connections/persistent.h"

namespace kt2 {

// Abstract, because NewInstance is pure. Objects are handed out as unique_ptr, so the caller owns
// what Clone, NewInstance and CreateProtocolOfType return.
class TccnCustomDeviceProtocol : public TccnPersistent {
public:
    const char* ClassName() const override { return "TccnCustomDeviceProtocol"; }
    TDeviceProtocolType ProtocolType() const { return protocolType_; }

    // Copies the published properties; raises when the source is of another protocol class.
    virtual void Assign(const TccnCustomDeviceProtocol& source);
    // Returns an object with default settings. Each concrete class must override it with its own
    // type; an inherited version would make Clone build the parent class.
    virtual std::unique_ptr<TccnCustomDeviceProtocol> NewInstance() const = 0;
    std::unique_ptr<TccnCustomDeviceProtocol> Clone() const;
    // Lines "caption=value" for the connection panels.
    virtual std::vector<std::string> CreateParamsList() const { return {}; }

protected:
    // The derived class supplies the tag, which has to agree with its case in
    // CreateProtocolOfType.
    explicit TccnCustomDeviceProtocol(TDeviceProtocolType type) : protocolType_(type) {}

private:
    TDeviceProtocolType protocolType_;
};

// The attempt counts of a protocol are 1..65535.
inline constexpr int64_t kMinAttemptCount = 1;
inline constexpr int64_t kMaxAttemptCount = 65535;

// The one protocol that CreateProgramConnectionOptions allows for its meters.
class TccnVelmarProtocol : public TccnCustomDeviceProtocol {
public:
    TccnVelmarProtocol() : TccnCustomDeviceProtocol(dptVelmar) {}
    // The literal is also the key in the class registry and part of error texts and fingerprints,
    // so changing it changes the name under which the object is found.
    const char* ClassName() const override { return "TccnVelmarProtocol"; }

    uint16_t DeviceAddress() const { return deviceAddress_; }
    // Needs no check, since uint16_t covers exactly the published range. A wider argument is
    // narrowed at the call: 65536 arrives as 0.
    void SetDeviceAddress(uint16_t value) { deviceAddress_ = value; }
    int32_t MaxAttemptCount() const { return maxAttemptCount_; }
    void SetMaxAttemptCount(int32_t value);  // 1..65535
    int32_t MaxDataCount() const { return maxDataCount_; }
    void SetMaxDataCount(int32_t value) { maxDataCount_ = value; }

    void Assign(const TccnCustomDeviceProtocol& source) override;
    std::unique_ptr<TccnCustomDeviceProtocol> NewInstance() const override {
        return std::make_unique<TccnVelmarProtocol>();
    }
    std::vector<std::string> CreateParamsList() const override;
    std::vector<TPublishedProperty> PublishedProperties() override;

private:
    uint16_t deviceAddress_ = 1;
    // Initialisers bypass CheckRange, so a new default must itself lie in 1..65535.
    int32_t maxAttemptCount_ = 5;
    int32_t maxDataCount_ = 1000;
};

// The settings are public fields and direct writes are limited by their types alone; the bounds
// are tested when a value comes through a published property.
class TccnIEC101Protocol : public TccnCustomDeviceProtocol {
public:
    TccnIEC101Protocol() : TccnCustomDeviceProtocol(dptIEC101) {}
    const char* ClassName() const override { return "TccnIEC101Protocol"; }

    uint16_t LinkAddress = 1;
    uint8_t LinkAddressLength = 1;
    uint16_t ASDUAddress = 1;
    uint8_t ASDUAddressLength = 1;
    uint8_t TransReasonLength = 1;
    uint8_t AOILength = 1;
    uint8_t MaxFrameLength = 255;

    void Assign(const TccnCustomDeviceProtocol& source) override;
    std::unique_ptr<TccnCustomDeviceProtocol> NewInstance() const override {
        return std::make_unique<TccnIEC101Protocol>();
    }
    std::vector<std::string> CreateParamsList() const override;
    std::vector<TPublishedProperty> PublishedProperties() override;
};

// Doesn't override CreateParamsList, so its list of parameter lines is the empty one of the base.
class TccnIEC104Protocol : public TccnCustomDeviceProtocol {
public:
    TccnIEC104Protocol() : TccnCustomDeviceProtocol(dptIEC104) {}
    const char* ClassName() const override { return "TccnIEC104Protocol"; }

    uint16_t ASDUAddress = 1;
    int32_t K = 12;
    int32_t W = 8;
    int32_t t1 = 15;
    int32_t t2 = 10;
    int32_t t3 = 20;
    int32_t t4 = 25;
    uint8_t MaxFrameLength = 255;

    void Assign(const TccnCustomDeviceProtocol& source) override;
    std::unique_ptr<TccnCustomDeviceProtocol> NewInstance() const override {
        return std::make_unique<TccnIEC104Protocol>();
    }
    std::vector<TPublishedProperty> PublishedProperties() override;
};

// Holds everything the RTU and TCP variants have in common. It leaves NewInstance pure and so
// cannot be created itself.
class TccnModbusProtocol : public TccnCustomDeviceProtocol {
public:
    const char* ClassName() const override { return "TccnModbusProtocol"; }

    uint8_t DevAddress() const { return devAddress_; }
    void SetDevAddress(uint8_t value) { devAddress_ = value; }
    int32_t MaxAttemptCount() const { return maxAttemptCount_; }
    void SetMaxAttemptCount(int32_t value);  // 1..65535

    void Assign(const TccnCustomDeviceProtocol& source) override;
    std::vector<std::string> CreateParamsList() const override;
    std::vector<TPublishedProperty> PublishedProperties() override;

protected:
    using TccnCustomDeviceProtocol::TccnCustomDeviceProtocol;

private:
    uint8_t devAddress_ = 1;
    int32_t maxAttemptCount_ = 5;
};

// Differs from the TCP variant in its tag, class name and NewInstance; a setting added to
// TccnModbusProtocol reaches both.
class TccnModbusRTUProtocol : public TccnModbusProtocol {
public:
    TccnModbusRTUProtocol() : TccnModbusProtocol(dptModbusRTU) {}
    const char* ClassName() const override { return "TccnModbusRTUProtocol"; }
    std::unique_ptr<TccnCustomDeviceProtocol> NewInstance() const override {
        return std::make_unique<TccnModbusRTUProtocol>();
    }
};

class TccnModbusTCPProtocol : public TccnModbusProtocol {
public:
    TccnModbusTCPProtocol() : TccnModbusProtocol(dptModbusTCP) {}
    const char* ClassName() const override { return "TccnModbusTCPProtocol"; }
    std::unique_ptr<TccnCustomDeviceProtocol> NewInstance() const override {
        return std::make_unique<TccnModbusTCPProtocol>();
    }
};

// The caller receives a new object with default settings, or nullptr for a value outside the
// enumeration.
std::unique_ptr<TccnCustomDeviceProtocol> CreateProtocolOfType(TDeviceProtocolType type);

}  // namespace kt2
