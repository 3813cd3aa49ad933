#pragma once
// The command framework: commands, the lists of commands and of bound elements, the shared
// context (firmware version of the connected meter, statistic interval kind).
//
// A command is built in two phases so that its virtual size slots can size the buffers:
//   auto cmd = CreateCommand<TQZCommandNTP>(storage, catalogue);   // construct, then Init()
// Permanent commands live in TQZCommandsCatalogue; temporary ones (Temporary() true) are owned by
// the execution list they are added to.

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/command_fields.h"
#include "model/communication_catalogue.h"
#include "model/driver_storage.h"
#include "model/parameters_list.h"
#include "protocol/firmware_version.h"
#include "protocol/frame.h"
#include "protocol/request_descriptor.h"

namespace kt2 {

class TCustomDriverElementCommands;
class TProtocolCommand;
class TQZProtocolCommand;

// A set of element states 0..7, one bit per state.
using TCommandStateSet = uint8_t;
constexpr TCommandStateSet StateSet(std::initializer_list<uint8_t> states) {
    TCommandStateSet set = 0;
    for (uint8_t s : states) set = static_cast<TCommandStateSet>(set | (1u << s));
    return set;
}
constexpr bool InStateSet(TCommandStateSet set, uint8_t state) { return state < 8 && ((set >> state) & 1u) != 0; }

// Element states.
constexpr uint8_t kStateNotSelected = 0;
constexpr uint8_t kStateRead = 1;
constexpr uint8_t kStateWrite = 2;
constexpr TCommandStateSet kStatesReadWrite = StateSet({0, 1, 2});
constexpr TCommandStateSet kStatesReadOnly = StateSet({0, 1});
constexpr TCommandStateSet kStatesWriteOnly = StateSet({0, 2});

// Ordered commands without duplicates, not owned.
class TProtocolCommandsList {
public:
    // -1 for nullptr or a command already present; else its position.
    int Add(TProtocolCommand* command);
    int IndexOf(const TProtocolCommand* command) const;
    void Remove(const TProtocolCommand* command);
    int Count() const { return static_cast<int>(Items_.size()); }
    bool Empty() const { return Items_.empty(); }
    TProtocolCommand* Items(int position) const { return Items_.at(static_cast<size_t>(position)); }
    void Clear() { Items_.clear(); }
    auto begin() const { return Items_.begin(); }
    auto end() const { return Items_.end(); }

private:
    std::vector<TProtocolCommand*> Items_;
};

// Ordered command elements without duplicates, not owned.
class TElementCommandsList {
public:
    int Add(TCustomDriverElementCommands* element);
    void Remove(const TCustomDriverElementCommands* element);
    int IndexOf(const TCustomDriverElementCommands* element) const;
    int Count() const { return static_cast<int>(Items_.size()); }
    TCustomDriverElementCommands* Items(int position) const { return Items_.at(static_cast<size_t>(position)); }
    auto begin() const { return Items_.begin(); }
    auto end() const { return Items_.end(); }

private:
    std::vector<TCustomDriverElementCommands*> Items_;
};

// The elements bound to one command.
class TProtocolCommandElementsRegistrar {
public:
    explicit TProtocolCommandElementsRegistrar(const TCommunicationCatalogue& catalogue) : Catalogue_(&catalogue) {}

    int Count() const { return Elements_.Count(); }
    const TElementCommandsList& Elements() const { return Elements_; }
    void Add(TCustomDriverElementCommands* element) { Elements_.Add(element); }
    void Remove(const TCustomDriverElementCommands* element) { Elements_.Remove(element); }
    // True when every bound element is in state 2 (also for none).
    bool AllBoundInWriteState() const;
    // Clears the list and adds the catalogue parameter of every bound element whose state is in
    // states, in binding order.
    void ReturnWrittenParams(TParametersList& list, TCommandStateSet states) const;

private:
    const TCommunicationCatalogue* Catalogue_;
    TElementCommandsList Elements_;
};

// What commands need to know of the exchange: the firmware version recorded for the connected meter
// (none until the system data have been checked) and the statistic interval kind of the frames.
// Set by the exchange thread or the main window, read by the commands; each value is atomic.
class TQZCommandContext {
public:
    std::optional<TFirmwareVersion> FirmwareVersion() const;
    void SetFirmwareVersion(std::optional<TFirmwareVersion> version);
    // False: "Текущий" (interval-kind byte 1); true: "Следующий" (11).
    bool NextStatisticInterval() const { return Next_.load(); }
    void SetNextStatisticInterval(bool next) { Next_.store(next); }
    uint8_t IntervalKind() const { return NextStatisticInterval() ? kIntervalKindNext : kIntervalKindCurrent; }

    // The context of commands that were given none: no version known, current interval.
    static TQZCommandContext& Default();

private:
    // Bit 16 set: a version is known; the low 16 bits hold it.
    std::atomic<uint32_t> Version_{0};
    std::atomic<bool> Next_{false};
};

class TProtocolCommand {
public:
    TProtocolCommand(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    // Bound elements forget the command (the driver releases its elements first, so normally none).
    virtual ~TProtocolCommand();
    TProtocolCommand(const TProtocolCommand&) = delete;
    TProtocolCommand& operator=(const TProtocolCommand&) = delete;

    virtual const char* ClassName() const { return "TProtocolCommand"; }

    // Second phase of construction; CreateCommand calls it.
    virtual void Init() {}

    virtual void GatherParameters() = 0;
    virtual void ParseParameters() = 0;

    TProtocolCommandElementsRegistrar& Registrar() { return Registrar_; }
    const TProtocolCommandElementsRegistrar& Registrar() const { return Registrar_; }
    TCustomDriverStorage& Storage() const { return *Storage_; }
    const TCommunicationCatalogue& Catalogue() const { return *Catalogue_; }
    // The command to run for reading before this one writes; nullptr: the command reads itself.
    TProtocolCommand* ReadCommand() const { return ReadCommand_; }
    void SetReadCommand(TProtocolCommand* command) { ReadCommand_ = command; }
    bool Temporary() const { return Temporary_; }

    // "TProtocolCommand.Destroy. Ошибка проектирования. ..." when elements are still bound; called
    // before a command is freed by its owner.
    void CheckNoBoundElements() const;

protected:
    void SetTemporary(bool temporary) { Temporary_ = temporary; }

    // Storage elements of this command's parameters, cast to the class the command expects
    // (EInvalidCast otherwise).
    template <class T>
    T& Element(int32_t index) const {
        return TTypedStorageElements(*Storage_).Get<T>(index);
    }

    [[noreturn]] void RaiseGatherNotAllowed() const;
    [[noreturn]] void RaiseParseNotAllowed() const;

private:
    TProtocolCommandElementsRegistrar Registrar_;
    TCustomDriverStorage* Storage_;
    const TCommunicationCatalogue* Catalogue_;
    TProtocolCommand* ReadCommand_ = nullptr;
    bool Temporary_ = false;
};

// Base of every QZ command: the data block, the extra read-request data, the minimum firmware and
// the request descriptor.
class TQZProtocolCommand : public TProtocolCommand {
public:
    TQZProtocolCommand(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZProtocolCommand"; }

    // Allocates the zero-filled buffers (DataBufferSize, RequestBufferSize) and sets the minimum
    // version.
    void Init() override;

    // The lowest firmware that knows the command (7.00 unless a class says otherwise).
    virtual void InitMinVersion();
    // The common fields; the code comes from the class (Cmd, Cmd1 given at construction).
    virtual void FillRequestDescriptor(TQZRequestDescriptor& descriptor) const;
    TQZRequestDescriptor RequestDescriptor() const {
        TQZRequestDescriptor d;
        FillRequestDescriptor(d);
        return d;
    }
    // The size of the data block; 0 means "as received".
    virtual uint32_t DataSize() const = 0;
    virtual uint32_t RequestDataSize() const { return 0; }
    // DataSize when a data buffer exists, else 0.
    uint32_t CurrentDataSize() const { return Data_.empty() ? 0 : DataSize(); }
    virtual uint32_t DataBufferSize() const { return DataSize(); }
    virtual uint32_t RequestBufferSize() const { return RequestDataSize(); }

    uint8_t* Data() { return Data_.data(); }
    const uint8_t* Data() const { return Data_.data(); }
    size_t DataBufferLength() const { return Data_.size(); }
    const uint8_t* RequestData() const { return RequestData_.data(); }
    uint8_t* RequestData() { return RequestData_.data(); }
    // Replaces the data buffer (a block received for a command of size 0).
    void ReplaceData(TDevByteArray data) { Data_ = std::move(data); }
    // Takes a received data block: with a positive DataSize exactly that many bytes (false
    // otherwise, nothing taken), with size 0 any length, which becomes the buffer.
    bool AcceptResponseData(const uint8_t* data, size_t size);

    uint8_t Cmd() const { return Cmd_; }
    uint8_t Cmd1() const { return Cmd1_; }
    TFirmwareVersion MinVersion() const { return MakeVersion(MinVersionMajor_, MinVersionMinor_); }
    uint8_t MinVersionMajor() const { return MinVersionMajor_; }
    uint8_t MinVersionMinor() const { return MinVersionMinor_; }
    uint16_t PartNumber() const { return PartNumber_; }
    void SetPartNumber(uint16_t part) { PartNumber_ = part; }

    void SetContext(const TQZCommandContext* context) { Context_ = context ? context : &TQZCommandContext::Default(); }
    const TQZCommandContext& Context() const { return *Context_; }
    // The version of the connected meter, when known.
    std::optional<TFirmwareVersion> DeviceVersion() const { return Context_->FirmwareVersion(); }
    // True when the connected meter's version is known and at least major.minor.
    bool DeviceVersionAtLeast(uint8_t major, uint8_t minor) const;

protected:
    void SetCode(uint8_t cmd, uint8_t cmd1) {
        Cmd_ = cmd;
        Cmd1_ = cmd1;
    }
    void SetMinVersion(uint8_t major, uint8_t minor) {
        MinVersionMajor_ = major;
        MinVersionMinor_ = minor;
    }
    TDevByteArray& DataBuffer() { return Data_; }

    // Field copies between the data buffer and storage elements whose value has the wire layout
    // (little-endian numbers, date-time bytes, opaque records). A field outside the buffer raises.
    template <class T>
    void GatherElement(int32_t index, size_t offset) {
        T& element = Element<T>(index);
        CheckField(offset, static_cast<size_t>(element.DataSize()));
        element.ReadValue(Data_.data() + offset);
    }
    template <class T>
    void ParseElement(int32_t index, size_t offset) {
        T& element = Element<T>(index);
        CheckField(offset, static_cast<size_t>(element.DataSize()));
        element.WriteValue(Data_.data() + offset);
    }
    // A received text field of the element's size: up to the first zero byte, the rest zero.
    template <class T>
    void ParseChars(int32_t index, size_t offset) {
        T& element = Element<T>(index);
        const size_t size = static_cast<size_t>(element.DataSize());
        CheckField(offset, size);
        uint8_t text[T::kDataSize];
        CopyBoundedChars(Data_.data() + offset, size, text, sizeof text);
        element.WriteValue(text);
    }
    void ParseBoolean(int32_t index, size_t offset) {
        CheckField(offset, 1);
        Element<TElementStorageBoolean>(index).SetValue(Data_[offset] != 0);
    }
    // Raises unless offset + size lies within the data buffer.
    void CheckField(size_t offset, size_t size) const;

private:
    TDevByteArray Data_;
    TDevByteArray RequestData_;
    uint8_t MinVersionMajor_ = 7;
    uint8_t MinVersionMinor_ = 0;
    uint16_t PartNumber_ = 0;
    uint8_t Cmd_ = 10;
    uint8_t Cmd1_ = 0;
    const TQZCommandContext* Context_ = &TQZCommandContext::Default();
};

// A command created for one exchange and owned by the execution list.
class TQZProtocolCommandSolo : public TQZProtocolCommand {
public:
    TQZProtocolCommandSolo(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue)
        : TQZProtocolCommand(storage, catalogue) {
        SetTemporary(true);
    }
    const char* ClassName() const override { return "TQZProtocolCommandSolo"; }
};

// Constructs T(storage, catalogue, args...) and runs its second phase.
template <class T, class... Args>
std::unique_ptr<T> CreateCommand(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue,
                                 Args&&... args) {
    auto command = std::make_unique<T>(storage, catalogue, std::forward<Args>(args)...);
    command->Init();
    return command;
}

}  // namespace kt2
