/*
 * Copies, describes and creates the protocol settings objects. Clone asks NewInstance for a fresh
 * object of the same class and fills it through Assign. PublishedProperties exposes the same
 * fields by name, with bounds, for generic reading and writing. A new field therefore has to be
 * added to both Assign and PublishedProperties, or it is lost in copies or in the published view.
 */
#include "connections/device_protocols.h"

#include <limits>
#include <typeinfo>

namespace kt2 {

namespace {

// Held as int64_t, the type of the property bounds. A field published with this full range refuses
// just the values that an int32_t cannot hold.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

}  // namespace

void TccnCustomDeviceProtocol::Assign(const TccnCustomDeviceProtocol& source) {
    // The base has no settings to copy, so it only compares the exact classes. The overrides below
    // do their own cast and don't call this version.
    if (typeid(source) != typeid(*this)) AssignError(source);
}

std::unique_ptr<TccnCustomDeviceProtocol> TccnCustomDeviceProtocol::Clone() const {
    // NewInstance is virtual, so the copy has the dynamic class of this object and the cast inside
    // Assign succeeds. The protocol type comes from the constructor, not from Assign.
    auto copy = NewInstance();
    copy->Assign(*this);
    return copy;
}

// Velmar

void TccnVelmarProtocol::SetMaxAttemptCount(int32_t value) {
    // The check throws before the assignment, so a refused value such as 0 or 65536 leaves the
    // previous count in place.
    CheckRange("SetMaxAttemptCount", value, kMinAttemptCount, kMaxAttemptCount);
    maxAttemptCount_ = value;
}

void TccnVelmarProtocol::Assign(const TccnCustomDeviceProtocol& source) {
    const auto* s = dynamic_cast<const TccnVelmarProtocol*>(&source);
    // AssignError does not return, so s is not null below, and a failed call has changed no field.
    if (!s) AssignError(source);
    deviceAddress_ = s->deviceAddress_;
    maxAttemptCount_ = s->maxAttemptCount_;
    maxDataCount_ = s->maxDataCount_;
}

std::vector<std::string> TccnVelmarProtocol::CreateParamsList() const {
    // With the default address the line is "Адрес: =1"; the caption is what stands before the
    // equals sign.
    return {"Адрес: =" + std::to_string(deviceAddress_)};
}

std::vector<TPublishedProperty> TccnVelmarProtocol::PublishedProperties() {
    // These accessors write the fields directly and bypass SetMaxAttemptCount, so its limits are
    // repeated here and the two must stay in step. The bounds 0..65535 are those of uint16_t,
    // which keeps the cast in FieldProperty from truncating.
    return {FieldProperty("DeviceAddress", deviceAddress_, 0, 65535),
            FieldProperty("MaxAttemptCount", maxAttemptCount_, kMinAttemptCount, kMaxAttemptCount),
            FieldProperty("MaxDataCount", maxDataCount_, kInt32Min, kInt32Max)};
}

// IEC 60870-5-101

void TccnIEC101Protocol::Assign(const TccnCustomDeviceProtocol& source) {
    const auto* s = dynamic_cast<const TccnIEC101Protocol*>(&source);
    if (!s) AssignError(source);
    LinkAddress = s->LinkAddress;
    LinkAddressLength = s->LinkAddressLength;
    ASDUAddress = s->ASDUAddress;
    ASDUAddressLength = s->ASDUAddressLength;
    TransReasonLength = s->TransReasonLength;
    AOILength = s->AOILength;
    MaxFrameLength = s->MaxFrameLength;
}

std::vector<std::string> TccnIEC101Protocol::CreateParamsList() const {
    return {"Адрес: =" + std::to_string(LinkAddress)};
}

std::vector<TPublishedProperty> TccnIEC101Protocol::PublishedProperties() {
    // The upper bounds follow the field widths. If a uint8_t field were published with a wider
    // range, 256 would pass the check and be stored as 0.
    return {FieldProperty("LinkAddress", LinkAddress, 0, 65535),
            FieldProperty("LinkAddressLength", LinkAddressLength, 0, 255),
            FieldProperty("ASDUAddress", ASDUAddress, 0, 65535),
            FieldProperty("ASDUAddressLength", ASDUAddressLength, 0, 255),
            FieldProperty("TransReasonLength", TransReasonLength, 0, 255),
            FieldProperty("AOILength", AOILength, 0, 255),
            FieldProperty("MaxFrameLength", MaxFrameLength, 0, 255)};
}

// IEC 60870-5-104

void TccnIEC104Protocol::Assign(const TccnCustomDeviceProtocol& source) {
    const auto* s = dynamic_cast<const TccnIEC104Protocol*>(&source);
    if (!s) AssignError(source);
    ASDUAddress = s->ASDUAddress;
    K = s->K;
    W = s->W;
    t1 = s->t1;
    t2 = s->t2;
    t3 = s->t3;
    t4 = s->t4;
    MaxFrameLength = s->MaxFrameLength;
}

std::vector<TPublishedProperty> TccnIEC104Protocol::PublishedProperties() {
    return {FieldProperty("ASDUAddress", ASDUAddress, 0, 65535), FieldProperty("K", K, kInt32Min, kInt32Max),
            FieldProperty("W", W, kInt32Min, kInt32Max),         FieldProperty("t1", t1, kInt32Min, kInt32Max),
            FieldProperty("t2", t2, kInt32Min, kInt32Max),       FieldProperty("t3", t3, kInt32Min, kInt32Max),
            FieldProperty("t4", t4, kInt32Min, kInt32Max),       FieldProperty("MaxFrameLength", MaxFrameLength, 0, 255)};
}

// Modbus

void TccnModbusProtocol::SetMaxAttemptCount(int32_t value) {
    CheckRange("SetMaxAttemptCount", value, kMinAttemptCount, kMaxAttemptCount);
    maxAttemptCount_ = value;
}

void TccnModbusProtocol::Assign(const TccnCustomDeviceProtocol& source) {
    // The cast is to the shared Modbus base, so an RTU object accepts settings from a TCP one and
    // the reverse. The target keeps its own protocol type.
    const auto* s = dynamic_cast<const TccnModbusProtocol*>(&source);
    if (!s) AssignError(source);
    devAddress_ = s->devAddress_;
    maxAttemptCount_ = s->maxAttemptCount_;
}

std::vector<std::string> TccnModbusProtocol::CreateParamsList() const {
    return {"Адрес: =" + std::to_string(devAddress_)};
}

std::vector<TPublishedProperty> TccnModbusProtocol::PublishedProperties() {
    return {FieldProperty("DevAddress", devAddress_, 0, 255),
            FieldProperty("MaxAttemptCount", maxAttemptCount_, kMinAttemptCount, kMaxAttemptCount)};
}

std::unique_ptr<TccnCustomDeviceProtocol> CreateProtocolOfType(TDeviceProtocolType type) {
    switch (type) {
        case dptVelmar: return std::make_unique<TccnVelmarProtocol>();
        case dptIEC101: return std::make_unique<TccnIEC101Protocol>();
        case dptIEC104: return std::make_unique<TccnIEC104Protocol>();
        case dptModbusRTU: return std::make_unique<TccnModbusRTUProtocol>();
        case dptModbusTCP: return std::make_unique<TccnModbusTCPProtocol>();
    }
    // Reached when the value is none of the five enumerators, for example a cast from 9. Callers
    // have to test for null.
    return nullptr;
}

}  // namespace kt2
