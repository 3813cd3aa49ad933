/*
 * Copies and publishes the two editable fields of a meter object, and creates the object that
 * belongs to a meter type.
 */
#include "connections/devices.h"

#include <limits>

namespace kt2 {

void TccnCustomDevice::Assign(const TccnCustomDevice& source) {
    // The type and the supported protocols stay as constructed, so a source of another meter type
    // is accepted and passes on these two fields alone.
    factoryNum_ = source.factoryNum_;
    comment_ = source.comment_;
}

std::unique_ptr<TccnCustomDevice> TccnCustomDevice::Clone() const {
    auto copy = NewInstance();
    copy->Assign(*this);
    return copy;
}

std::vector<TPublishedProperty> TccnCustomDevice::PublishedProperties() {
    return {FieldProperty("FactoryNum", factoryNum_, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max()),
            StringProperty("Comment", comment_)};
}

std::unique_ptr<TccnCustomDevice> CreateDeviceOfType(TDeviceType type) {
    switch (type) {
        case dtR9AS2020: return std::make_unique<TccnR9AS2020Dev>();
        case dtKT2710L12020: return std::make_unique<TccnKT2710L12020Dev>();
        case dtKT2710L22020: return std::make_unique<TccnKT2710L22020Dev>();
        case dtKT2710OMBRA: return std::make_unique<TccnKT2710OMBRADev>();
    }
    // Reserved ordinals such as 13 match no case and end here.
    return nullptr;
}

}  // namespace kt2
