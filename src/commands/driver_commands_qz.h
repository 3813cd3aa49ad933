#pragma once
// The commands driver: binds every parameter to the commands that carry it and builds the
// execution lists for reading and for writing.
//
//   drivers.InitCommandsDriver<TDriverCommandsQZ>();
//   auto& qz = static_cast<TDriverCommandsQZ&>(*drivers.Commands());
//   qz.PrepareWriting(list);            // read-before-write where a group is only partly written
//   qz.Context().SetFirmwareVersion(v); // once the system data have been checked

#include <memory>
#include <span>
#include <utility>

#include "commands/driver_element_commands.h"
#include "commands/execute_commands_list.h"
#include "commands/qz_commands_catalogue.h"
#include "model/driver_commands.h"

namespace kt2 {

class TDriverCommandsQZ : public TCustomDriverCommands {
public:
    TDriverCommandsQZ(TCustomDriverStorage& storage, TCommunicationCatalogue& catalogue);
    ~TDriverCommandsQZ() override;
    const char* ClassName() const override { return "TDriverCommandsQZ"; }

    TExecuteCommandsList& GetExecuteCommandsList() override { return ExecuteList_; }
    const TExecuteCommandsList& ExecuteList() const { return ExecuteList_; }
    const TProtocolCommandsList& SelectedCommands() const { return Selected_; }
    void PrepareReading(const TParametersList& list) override;
    void PrepareWriting(const TParametersList& list) override;
    void ReturnExecutedReadParams(TParametersList& list) override;

    // The element of an index, or nullptr when the parameter is bound to no command.
    TCustomDriverElementCommands* CommandElement(int32_t index) const {
        return static_cast<TCustomDriverElementCommands*>(ReturnDriverElement(index));
    }

    TQZCommandsCatalogue& Commands() { return *CommandsCatalogue_; }

    // A temporary command on this driver's storage and context, ready to be added to the list:
    //   list.Add(driver.CreateTemporaryCommand<TQZCommandResetDevice>(), cdWrite);
    template <class T, class... Args>
    std::unique_ptr<T> CreateTemporaryCommand(Args&&... args) {
        auto command = std::make_unique<T>(Storage(), Catalogue(), std::forward<Args>(args)...);
        command->SetContext(Context_.get());
        command->Init();
        return command;
    }
    TQZCommandContext& Context() { return *Context_; }

protected:
    // Binding. Each replaces the element in the parameter's slot; the last binding wins.
    TDriverElementCommandsSame* BindSame(int32_t index, TProtocolCommand* command);
    TDriverElementCommandsSame* BindSame(int32_t index, std::span<TProtocolCommand* const> commands);
    void BindSameRun(int32_t first, int32_t last, TProtocolCommand* command);
    TDriverElementCommandsDiff* BindDiff(int32_t index, TProtocolCommand* read, TProtocolCommand* write);
    TDriverElementCommandsDiff* BindDiff(int32_t index, std::span<TProtocolCommand* const> read,
                                         std::span<TProtocolCommand* const> write);
    void SetAllowedStates(int32_t first, int32_t last, TCommandStateSet states);

    void FillHarmonicsLimits() override {}
    void FillArchiving() override {}
    void FillUnbalanceLimits() override {}
    void FillMeasuringDurations() override {}
    void FillCalibration() override;
    void FillCurrentInput() override;
    void FillDateTime() override;
    void FillDeviationsRecorder() override {}
    void FillDisplayGroups() override {}
    void FillFlickerLimits() override {}
    void FillFrequencyLimits() override {}
    void FillIECChannel1() override {}
    void FillIECChannel2() override {}
    void FillImpulseIO() override {}
    void FillIndication() override {}
    void FillMaxLoadZones() override {}
    void FillStatisticsSettings() override {}
    void FillMeterConstant() override {}
    void FillModbus() override {}
    void FillDeviceInfo() override;
    void FillPasswords() override;
    void FillInterfaces() override {}
    void FillMaxPower() override {}
    void FillSchedules() override {}
    void FillStartStop() override;
    void FillTimeCorrection() override;
    void FillTransformationUsage() override {}
    void FillVoltageInput() override {}
    void FillVoltageLimits() override {}
    void FillWebPages() override {}
    void FillWorkRegime() override;
    void FillNativeAddress() override {}
    void FillNTP() override;
    void FillTemperature() override;
    void FillDeclaredValues() override {}
    void FillTimeSources() override;
    void FillEmergencyRecorder() override {}

private:
    // Steps 1 and 2 of a preparation: reset every element, select the list's elements with the
    // state and collect their commands.
    void SelectCommands(const TParametersList& list, uint8_t state, const char* where);

    std::unique_ptr<TQZCommandContext> Context_;
    std::unique_ptr<TQZCommandsCatalogue> CommandsCatalogue_;
    TExecuteCommandsList ExecuteList_;
    TProtocolCommandsList Selected_;
};

}  // namespace kt2
