/*
 * Models a meter as a type and a set of supported protocols, both set at construction, plus an
 * editable number and comment. A template between the common base and the concrete classes turns a
 * TDeviceType into constructor arguments, so a concrete class adds just its name and NewInstance.
 * A new meter also needs an entry in CreateDeviceOfType, in the class registry and in the table of
 * served types.
 */
#pragma once
// Meter (device) classes of a connection.

#include <memory>
#include <string>

#include "connections/connection_types.h"
#include "connections/persistent.h"

namespace kt2 {

class TccnCustomDevice : public TccnPersistent {
public:
    const char* ClassName() const override { return "TccnCustomDevice"; }
    TDeviceType DeviceType() const { return deviceType_; }
    // A bit set to be read with InSet. CheckConnection doesn't consult it; it goes by the sets in
    // the connection options, which can be narrower.
    TDeviceProtocolTypes SupportedProtocols() const { return supportedProtocols_; }

    int32_t FactoryNum() const { return factoryNum_; }
    // Takes the full int32_t range, negative numbers included, just as the published property
    // does.
    void SetFactoryNum(int32_t value) { factoryNum_ = value; }
    const std::string& Comment() const { return comment_; }
    void SetComment(std::string value) { comment_ = std::move(value); }

    // Copies FactoryNum and Comment.
    virtual void Assign(const TccnCustomDevice& source);
    // A new object of the same class with its defaults.
    virtual std::unique_ptr<TccnCustomDevice> NewInstance() const = 0;
    // Builds the copy through NewInstance, so it has the same concrete class, then Assign carries
    // over the editable fields.
    std::unique_ptr<TccnCustomDevice> Clone() const;

    std::vector<TPublishedProperty> PublishedProperties() override;

protected:
    // Protected, so the type and protocol set come from a derived class and cannot be chosen by
    // outside code.
    TccnCustomDevice(TDeviceType type, TDeviceProtocolTypes supported)
        : deviceType_(type), supportedProtocols_(supported) {}

private:
    TDeviceType deviceType_;
    TDeviceProtocolTypes supportedProtocols_;
    int32_t factoryNum_ = 0;
    std::string comment_;
};

class TccnVelmarDevice : public TccnCustomDevice {
public:
    const char* ClassName() const override { return "TccnVelmarDevice"; }

protected:
    using TccnCustomDevice::TccnCustomDevice;
};

// The four meters of the program; each supports all five protocols.
template <TDeviceType Type>
class TccnVelmarDeviceOf : public TccnVelmarDevice {
public:
    // The mask 0x1F has bits 0 to 4 set, one for each protocol from dptVelmar to dptModbusTCP.
    TccnVelmarDeviceOf() : TccnVelmarDevice(Type, kAllDeviceProtocolTypes) {}
};

class TccnR9AS2020Dev : public TccnVelmarDeviceOf<dtR9AS2020> {
public:
    const char* ClassName() const override { return "TccnR9AS2020Dev"; }
    std::unique_ptr<TccnCustomDevice> NewInstance() const override { return std::make_unique<TccnR9AS2020Dev>(); }
};

class TccnKT2710L12020Dev : public TccnVelmarDeviceOf<dtKT2710L12020> {
public:
    const char* ClassName() const override { return "TccnKT2710L12020Dev"; }
    std::unique_ptr<TccnCustomDevice> NewInstance() const override { return std::make_unique<TccnKT2710L12020Dev>(); }
};

class TccnKT2710L22020Dev : public TccnVelmarDeviceOf<dtKT2710L22020> {
public:
    const char* ClassName() const override { return "TccnKT2710L22020Dev"; }
    std::unique_ptr<TccnCustomDevice> NewInstance() const override { return std::make_unique<TccnKT2710L22020Dev>(); }
};

class TccnKT2710OMBRADev : public TccnVelmarDeviceOf<dtKT2710OMBRA> {
public:
    const char* ClassName() const override { return "TccnKT2710OMBRADev"; }
    std::unique_ptr<TccnCustomDevice> NewInstance() const override { return std::make_unique<TccnKT2710OMBRADev>(); }
};

// The device class of a served meter type; nullptr for a reserved ordinal.
std::unique_ptr<TccnCustomDevice> CreateDeviceOfType(TDeviceType type);

}  // namespace kt2
