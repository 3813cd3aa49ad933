/*
 * Tears the driver set down newest first and forwards control transfers to the GUI driver once
 * there is one.
 */
#include "model/drivers.h"

namespace kt2 {

// std::vector promises no destruction order, so the loop pops from the back: later drivers go
// before those they refer to.
TDrivers::~TDrivers() {
    SetValuesIntoControls_ = nullptr;
    GetValuesFromControls_ = nullptr;
    while (!Owned_.empty()) Owned_.pop_back();
}

void TDrivers::RefuseReinitialisation(bool initialised, const char* what) {
    if (initialised) throw Exception(std::string("TDrivers. Недопустимая повторная инициализация ") + what + ".");
}

void TDrivers::GetValuesFromControls(const TParametersList& list) const {
    if (GetValuesFromControls_) GetValuesFromControls_(list);
}

void TDrivers::SetValuesIntoControls(const TParametersList& list) const {
    if (SetValuesIntoControls_) SetValuesIntoControls_(list);
}

}  // namespace kt2
