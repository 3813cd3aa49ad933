#pragma once
// The parameter catalogue of the program with its driver set and driver manager.

#include "model/communication_catalogue.h"
#include "model/drivers.h"
#include "model/drivers_manager.h"

namespace kt2 {

class TParameters : public TCommunicationCatalogue {
public:
    TParameters() : Drivers_(*this), Manager_(Drivers_) {}
    const char* ClassName() const override { return "TParameters"; }

    TDrivers& Drivers() { return Drivers_; }
    const TDrivers& Drivers() const { return Drivers_; }
    TDriversManager& DriversManager() { return Manager_; }

private:
    TDrivers Drivers_;
    TDriversManager Manager_;
};

}  // namespace kt2
