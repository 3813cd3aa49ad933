#pragma once
// The catalogue of permanent commands: exactly one instance of each, all built with the exchange
// storage and the parameter catalogue and sharing one command context.

#include <memory>
#include <utility>
#include <vector>

#include "commands/identity_clock_service_commands.h"
#include "commands/protocol_command.h"

namespace kt2 {

// Owns a group of commands; the catalogue and its sub-catalogues are built from these.
class TQZCommandsHolder {
public:
    TQZCommandsHolder(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue,
                      const TQZCommandContext* context)
        : Storage_(&storage), Catalogue_(&catalogue), Context_(context) {}
    virtual ~TQZCommandsHolder();
    TQZCommandsHolder(const TQZCommandsHolder&) = delete;
    TQZCommandsHolder& operator=(const TQZCommandsHolder&) = delete;

    // Every command of the holder, in creation order.
    const std::vector<TQZProtocolCommand*>& Commands() const { return Commands_; }

protected:
    template <class T, class... Args>
    T* Make(Args&&... args) {
        auto command = std::make_unique<T>(*Storage_, *Catalogue_, std::forward<Args>(args)...);
        command->SetContext(Context_);
        command->Init();
        T* raw = command.get();
        Owned_.push_back(std::move(command));
        Commands_.push_back(raw);
        return raw;
    }
    // A sub-holder's commands join this holder's list.
    void Adopt(const TQZCommandsHolder& holder) {
        Commands_.insert(Commands_.end(), holder.Commands().begin(), holder.Commands().end());
    }

    TCustomDriverStorage* Storage_;
    const TCommunicationCatalogue* Catalogue_;
    const TQZCommandContext* Context_;

private:
    std::vector<std::unique_ptr<TQZProtocolCommand>> Owned_;
    std::vector<TQZProtocolCommand*> Commands_;
};

// The set-password commands of levels 1 and 2.
class TQZCommandPasswordsHolder : public TQZCommandsHolder {
public:
    TQZCommandPasswordsHolder(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue,
                              const TQZCommandContext* context);
    TQZCommandPasswordFirstSet* First;
    TQZCommandPasswordSecondSet* Second;
};

// The read/write pair of the seasonal time shift; the write reads first with the read command.
class TQZCommandSeasonTimeShiftHolder : public TQZCommandsHolder {
public:
    TQZCommandSeasonTimeShiftHolder(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue,
                                    const TQZCommandContext* context);
    TQZCommandSeasonTimeShiftRead* Read;
    TQZCommandSeasonTimeShiftWrite* Write;
};

// The IEC 60870-5-101/104 transmission arrays (their family adds them).
class TQZCommandIECCatalogue : public TQZCommandsHolder {
public:
    using TQZCommandsHolder::TQZCommandsHolder;
};

// The emergency recorder commands (their family adds them).
class TQZCommandEmergencyRecorderCatalogue : public TQZCommandsHolder {
public:
    using TQZCommandsHolder::TQZCommandsHolder;
};

class TQZCommandsCatalogue : public TQZCommandsHolder {
public:
    TQZCommandsCatalogue(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue,
                         const TQZCommandContext* context);

    TQZCommandStartStopDateTime* StartStopDateTime;
    TQZCommandSystemDataRead* SystemDataRead;
    TQZCommandDevModificationFull* DevModificationFull;
    TQZCommandDevModificationExt* DevModificationExt;
    TQZCommandDateTimeData* DateTimeData;
    TQZCommandStartMeasuringInterval* StartMeasuringInterval;
    TQZCommandTimeCorrection* TimeCorrection;
    TQZCommandNTP* NTP;
    TQZCommandTrueTimeSourceInfo* TrueTimeSourceInfo;
    TQZCommandTemperatureInsideDevice* TemperatureInsideDevice;
    TQZCommandWorkRegime* WorkRegime;
    TQZCommandCalibrationCoeffs* CalibrationCoeffs;
    TQZCommandFlagDisableCalibration* FlagDisableCalibration;

    TQZCommandPasswordsHolder Passwords;
    TQZCommandSeasonTimeShiftHolder SeasonTimeShift;
    TQZCommandIECCatalogue IEC;
    TQZCommandEmergencyRecorderCatalogue EmergencyRecorder;
};

}  // namespace kt2
