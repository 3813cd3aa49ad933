#pragma once
// The execution list of the commands driver as the request thread sees it.
//
// Built on the user-interface thread after the list was prepared: the values that write entries
// will send are copied out of the edit storage here, so the request thread never touches it.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "commands/driver_commands_qz.h"
#include "protocol/exchange_commands.h"

namespace kt2 {

// One command of the list behind the thread's interface.
class TQZExchangeCommand : public IExchangeCommand {
public:
    explicit TQZExchangeCommand(TQZProtocolCommand& command) : FCommand(&command) {}
    const char* ClassName() const override { return FCommand->ClassName(); }
    TQZRequestDescriptor RequestDescriptor() override { return FCommand->RequestDescriptor(); }
    size_t DataSize() override { return FCommand->DataSize(); }
    const uint8_t* DataBytes() const override { return FCommand->Data(); }
    size_t DataLength() const override { return FCommand->DataBufferLength(); }
    void TakeData(const TDevByteArray& data) override { FCommand->AcceptResponseData(data.data(), data.size()); }
    const uint8_t* RequestBytes() const override { return FCommand->RequestData(); }
    size_t RequestLength() const override { return FCommand->RequestDataSize(); }
    TFirmwareVersion MinVersion() const override { return FCommand->MinVersion(); }
    void GatherParameters() override { FCommand->GatherParameters(); }
    void ParseParameters() override { FCommand->ParseParameters(); }
    bool IsSystemDataRead() const override;

private:
    TQZProtocolCommand* FCommand;
};

class TQZExecutionList : public IExecutionList {
public:
    // edit: the storage the pages show; the values written by each write entry are taken from it now.
    TQZExecutionList(TDriverCommandsQZ& driver, const TCustomDriverStorage& edit);

    size_t Count() const override;
    IExchangeCommand* Command(size_t index) override;
    TExecuteDirection Direction(size_t index) const override;
    void SetResult(size_t index, TExecuteResult result, const std::string& errorText) override;
    TExecuteResult Result(size_t index) const override;
    long ReadBeforeWrite(size_t index) const override;
    void SetFirmwareVersion(TFirmwareVersion version) override;
    long FindSystemDataRead() override;
    size_t AddTemporarySystemDataRead() override;
    void MoveToFront(size_t index) override;
    void CopyWrittenParameters(size_t index) override;
    void RemoveTemporaryEntries() override;

private:
    struct TSavedValue {
        int32_t Index;
        std::vector<uint8_t> Bytes;
    };
    // Positions of entries in the driver's list, in execution order; entries the list gained since
    // (appended while it runs) are taken in at the end.
    void Sync() const;
    int Position(size_t index) const;
    void Snapshot(const TCustomDriverStorage& edit);

    TDriverCommandsQZ& FDriver;
    TExecuteCommandsList& FList;
    mutable std::vector<int> FOrder;
    std::map<const TQZProtocolCommand*, std::unique_ptr<TQZExchangeCommand>> FWrappers;
    std::map<int, std::vector<TSavedValue>> FWritten;  // by list position
};

}  // namespace kt2
