/*
 * Lets the request thread run the driver's list in an order of its own without moving the entries.
 * Indexes given by the caller are places in FOrder, which holds positions in the driver's list;
 * links between entries and the saved values keep using those positions. Values to be written are
 * copied from the edit storage on construction and put into the exchange storage later, entry by
 * entry. RemoveTemporaryEntries ends the run by dropping the wrappers, the saved values and the
 * order.
 */
#include "commands/exchange_execution_list.h"

#include <algorithm>

#include "commands/identity_clock_service_commands.h"

namespace kt2 {

namespace {

// The system-data read made for one exchange, owned by the execution list.
class TQZCommandSystemDataReadOnce : public TQZCommandSystemDataRead {
public:
    TQZCommandSystemDataReadOnce(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue)
        : TQZCommandSystemDataRead(storage, catalogue) {
        // The mark lets RemoveTemporary tell this command from those of the catalogue.
        SetTemporary(true);
    }
};

}  // namespace

bool TQZExchangeCommand::IsSystemDataRead() const {
    // The cast also matches derived classes, so the one-time read counts as well as the
    // catalogue's own.
    return dynamic_cast<const TQZCommandSystemDataRead*>(FCommand) != nullptr;
}

TQZExecutionList::TQZExecutionList(TDriverCommandsQZ& driver, const TCustomDriverStorage& edit)
    : FDriver(driver), FList(driver.GetExecuteCommandsList()) {
    Sync();
    Snapshot(edit);
}

void TQZExecutionList::Snapshot(const TCustomDriverStorage& edit) {
    for (int p = 0; p < FList.Count(); ++p) {
        const TCommandToExecute& entry = FList.Items(p);
        if (entry.Direction != cdWrite) continue;
        TParametersList written;
        entry.Command->Registrar().ReturnWrittenParams(written, StateSet({kStateWrite}));
        std::vector<TSavedValue>& saved = FWritten[p];
        for (const TIndexedParameter* parameter : written) {
            const TDriverElementStorage* element = edit.ReturnDriverElement(*parameter);
            // A parameter missing from the edit storage is not saved, so the exchange storage
            // keeps its own value for it.
            if (element == nullptr) continue;
            TSavedValue value{parameter->Index(), std::vector<uint8_t>(static_cast<size_t>(element->DataSize()))};
            element->ReadValue(std::span<uint8_t>(value.Bytes));
            saved.push_back(std::move(value));
        }
    }
}

void TQZExecutionList::Sync() const {
    const int count = FList.Count();
    // An equal count is taken as up to date, so this handles growth only. With FOrder {2, 0, 1}
    // and four entries, position 3 is appended, giving {2, 0, 1, 3}; after a removal the order
    // must be cleared first.
    if (static_cast<int>(FOrder.size()) == count) return;
    std::vector<bool> present(static_cast<size_t>(count), false);
    for (int p : FOrder)
        if (p < count) present[static_cast<size_t>(p)] = true;
    for (int p = 0; p < count; ++p)
        if (!present[static_cast<size_t>(p)]) FOrder.push_back(p);
}

int TQZExecutionList::Position(size_t index) const {
    Sync();
    return FOrder.at(index);
}

size_t TQZExecutionList::Count() const {
    Sync();
    return FOrder.size();
}

IExchangeCommand* TQZExecutionList::Command(size_t index) {
    TQZProtocolCommand* command = FList.Items(Position(index)).Command;
    // Wrappers are kept per command, so the read and write entries of one command share a wrapper,
    // and its pointer holds until RemoveTemporaryEntries.
    auto& wrapper = FWrappers[command];
    if (!wrapper) wrapper = std::make_unique<TQZExchangeCommand>(*command);
    return wrapper.get();
}

TExecuteDirection TQZExecutionList::Direction(size_t index) const {
    return FList.Items(Position(index)).Direction == cdWrite ? edWrite : edRead;
}

void TQZExecutionList::SetResult(size_t index, TExecuteResult result, const std::string& errorText) {
    TCommandToExecute& entry = FList.Items(Position(index));
    // The cast requires both result enumerations to keep the same numeric values.
    entry.Result = static_cast<TCommandResult>(result);
    entry.ErrorText = errorText;
}

TExecuteResult TQZExecutionList::Result(size_t index) const {
    return static_cast<TExecuteResult>(FList.Items(Position(index)).Result);
}

long TQZExecutionList::ReadBeforeWrite(size_t index) const {
    const int read = FList.Items(Position(index)).ReadBeforeWrite;
    if (read < 0) return -1;
    // The link is a list position and must become a run index. With FOrder {2, 0, 1}, a write at
    // position 1 linked to read 0 gets 1.
    const auto it = std::find(FOrder.begin(), FOrder.end(), read);
    return it == FOrder.end() ? -1 : static_cast<long>(it - FOrder.begin());
}

void TQZExecutionList::SetFirmwareVersion(TFirmwareVersion version) { FDriver.Context().SetFirmwareVersion(version); }

long TQZExecutionList::FindSystemDataRead() {
    const int p = FList.IndexOfClass<TQZCommandSystemDataRead>(cdRead);
    if (p < 0) return -1;
    // Takes in a newly added entry before the search, which would otherwise miss it.
    Sync();
    const auto it = std::find(FOrder.begin(), FOrder.end(), p);
    return static_cast<long>(it - FOrder.begin());
}

size_t TQZExecutionList::AddTemporarySystemDataRead() {
    const int p = FList.Add(FDriver.CreateTemporaryCommand<TQZCommandSystemDataReadOnce>(), cdRead);
    Sync();
    const auto it = std::find(FOrder.begin(), FOrder.end(), p);
    return static_cast<size_t>(it - FOrder.begin());
}

void TQZExecutionList::MoveToFront(size_t index) {
    Sync();
    // The entries passed over shift back by one and keep their order, so {0, 1, 2} with index 2
    // becomes {2, 0, 1}. The index must be below Count(), as rotate does not check it.
    std::rotate(FOrder.begin(), FOrder.begin() + static_cast<long>(index), FOrder.begin() + static_cast<long>(index) + 1);
}

void TQZExecutionList::CopyWrittenParameters(size_t index) {
    // Saved values are keyed by list position, so MoveToFront does not separate them from their
    // entry. Read entries have none and return here.
    const auto it = FWritten.find(Position(index));
    if (it == FWritten.end()) return;
    TCustomDriverStorage& exchange = FDriver.Storage();
    for (const TSavedValue& value : it->second) {
        if (TDriverElementStorage* element = exchange.ReturnDriverElement(value.Index))
            element->WriteValue(std::span<const uint8_t>(value.Bytes));
    }
}

void TQZExecutionList::RemoveTemporaryEntries() {
    // Wrappers hold raw command pointers, so they go before the list frees its temporary commands.
    // Removal can also shift positions, which makes the saved values and the old order useless.
    FWrappers.clear();
    FWritten.clear();
    FList.RemoveTemporary();
    FOrder.clear();
    Sync();
}

}  // namespace kt2
