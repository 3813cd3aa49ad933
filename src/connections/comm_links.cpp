/*
 * Implements the serial port, TCP/IP and modem parameter objects. Each Assign copies only from an
 * object of its own type, CreateParamsList gives label and value lines, and PublishedProperties
 * lists the fields by name with their limits or enum tables. The modem classes extend the property
 * list of their common base.
 */
#include "connections/comm_links.h"

#include <limits>

namespace kt2 {

// Serial port

void TccnComPortInterface::Assign(const TccnCustomCommInterface& source) {
    // A failed cast means the source is another kind of interface. AssignError has to leave by an
    // exception, because the next lines dereference s.
    const auto* s = dynamic_cast<const TccnComPortInterface*>(&source);
    if (!s) AssignError(source);
    portName_ = s->portName_;
    baudrate_ = s->baudrate_;
}

// Each entry is a label, '=' and the value, for example "Ск-ть: =9600".
std::vector<std::string> TccnComPortInterface::CreateParamsList() const {
    return {"Порт: =" + portName_, "Ск-ть: =" + std::to_string(baudrate_)};
}

// The whole unsigned range is allowed for the speed here, but MakeChannelSettings refuses values
// above the signed 32-bit maximum.
std::vector<TPublishedProperty> TccnComPortInterface::PublishedProperties() {
    return {StringProperty("PortName", portName_),
            FieldProperty("Baudrate", baudrate_, 0, std::numeric_limits<uint32_t>::max())};
}

// TCP/IP

void TccnTCPIPInterface::SetIpPort(int32_t value) {
    // 0 is accepted because it means a port not yet set; MakeChannelSettings refuses it when the
    // link settings are built.
    CheckRange("SetIpPort", value, 0, kMaxIpPort);
    ipPort_ = value;
}

void TccnTCPIPInterface::Assign(const TccnCustomCommInterface& source) {
    const auto* s = dynamic_cast<const TccnTCPIPInterface*>(&source);
    if (!s) AssignError(source);
    ipAddress_ = s->ipAddress_;
    ipPort_ = s->ipPort_;
}

std::vector<std::string> TccnTCPIPInterface::CreateParamsList() const {
    return {"IP-адрес: =" + ipAddress_, "IP-порт: =" + std::to_string(ipPort_)};
}

std::vector<TPublishedProperty> TccnTCPIPInterface::PublishedProperties() {
    return {StringProperty("IpAddress", ipAddress_), FieldProperty("IpPort", ipPort_, 0, kMaxIpPort)};
}

// Modems

std::vector<TPublishedProperty> TccnCustomModem::PublishedProperties() {
    return {StringProperty("InitString", initString_)};
}

// AssignModem takes over the part common to modems, then the phone fields follow. The number is
// copied even when the source does not dial, so it is kept if dialling is chosen later.
void TccnPhoneModem::Assign(const TccnCustomCommHardware& source) {
    const auto* s = dynamic_cast<const TccnPhoneModem*>(&source);
    if (!s) AssignError(source);
    AssignModem(*s);
    connectType_ = s->connectType_;
    phoneNumber_ = s->phoneNumber_;
    dialType_ = s->dialType_;
}

std::vector<std::string> TccnPhoneModem::CreateParamsList() const {
    // The number has no meaning unless the modem dials, so the list is then empty.
    if (connectType_ != pmctDialing) return {};
    return {"Номер: =" + phoneNumber_};
}

std::vector<TPublishedProperty> TccnPhoneModem::PublishedProperties() {
    // The qualified name calls the base version; without it the method would call itself. The base
    // entries come first, so InitString leads the list.
    auto list = TccnCustomModem::PublishedProperties();
    list.push_back(EnumProperty("ConnectType", connectType_, PhoneModemConnectTypeInfo()));
    list.push_back(StringProperty("PhoneNumber", phoneNumber_));
    list.push_back(EnumProperty("DialType", dialType_, PhoneModemDialTypeInfo()));
    return list;
}

void TccnRadioModem::Assign(const TccnCustomCommHardware& source) {
    const auto* s = dynamic_cast<const TccnRadioModem*>(&source);
    if (!s) AssignError(source);
    AssignModem(*s);
    callNumber_ = s->callNumber_;
}

std::vector<std::string> TccnRadioModem::CreateParamsList() const { return {"Позывной: =" + callNumber_}; }

std::vector<TPublishedProperty> TccnRadioModem::PublishedProperties() {
    auto list = TccnCustomModem::PublishedProperties();
    list.push_back(StringProperty("CallNumber", callNumber_));
    return list;
}

// There are no fields to copy here, but the type check still rejects other hardware.
void TccnQZOptoAttach::Assign(const TccnCustomCommHardware& source) {
    if (!dynamic_cast<const TccnQZOptoAttach*>(&source)) AssignError(source);
}

}  // namespace kt2
