#pragma once
// What the request thread needs of the command layer: the commands of an execution list and the
// list itself. The command layer implements these; the thread never sees parameters or storages.

#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/firmware_version.h"
#include "protocol/frame.h"
#include "protocol/request_descriptor.h"

namespace kt2 {

class IExchangeCommand {
public:
    virtual ~IExchangeCommand() = default;
    virtual const char* ClassName() const = 0;
    virtual TQZRequestDescriptor RequestDescriptor() = 0;
    // The size of the data block; 0 for a block of any length.
    virtual size_t DataSize() = 0;
    // The data block: what is written, or what was read.
    virtual const uint8_t* DataBytes() const = 0;
    virtual size_t DataLength() const = 0;
    // Takes a block received from the meter (its size checked by the exchange) into the data block;
    // a command whose block is larger than the size in use keeps its buffer.
    virtual void TakeData(const TDevByteArray& data) = 0;
    // Extra data sent with a read request (may be empty).
    virtual const uint8_t* RequestBytes() const = 0;
    virtual size_t RequestLength() const = 0;
    virtual TFirmwareVersion MinVersion() const = 0;
    // Storage -> data block; raises on failure.
    virtual void GatherParameters() = 0;
    // Data block -> storage; raises on failure.
    virtual void ParseParameters() = 0;
    // The system-data read, whose data holds the firmware version text at offset 30.
    virtual bool IsSystemDataRead() const { return false; }
};

enum TExecuteDirection : uint8_t { edRead = 0, edWrite = 1 };
enum TExecuteResult : uint8_t { erNotExecuted = 0, erExecuted = 1, erFailed = 2 };

class IExecutionList {
public:
    virtual ~IExecutionList() = default;
    // The current length; entries may be appended while the list runs.
    virtual size_t Count() const = 0;
    virtual IExchangeCommand* Command(size_t index) = 0;
    virtual TExecuteDirection Direction(size_t index) const = 0;
    virtual void SetResult(size_t index, TExecuteResult result, const std::string& errorText) = 0;
    virtual TExecuteResult Result(size_t index) const = 0;
    // For a write entry whose group is read first: the position of that read entry, else -1.
    virtual long ReadBeforeWrite(size_t /*index*/) const { return -1; }
    // The meter's firmware became known: commands whose sizes depend on it follow.
    virtual void SetFirmwareVersion(TFirmwareVersion /*version*/) {}
    // The first read entry of the system-data read, or -1.
    virtual long FindSystemDataRead() = 0;
    // Appends a read entry of a system-data read made for this exchange; returns its position.
    virtual size_t AddTemporarySystemDataRead() = 0;
    virtual void MoveToFront(size_t index) = 0;
    // Before a write entry gathers: its written parameters go from the edit copy (taken on the
    // user-interface thread before the exchange started) into the exchange storage.
    virtual void CopyWrittenParameters(size_t index) = 0;
    // Removes the temporary entries (and their commands).
    virtual void RemoveTemporaryEntries() = 0;
};

}  // namespace kt2
