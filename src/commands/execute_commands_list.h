#pragma once
// The execution list: the commands of one exchange, each with a direction and a result.
// Entries are processed by position up to the current length, so a command may append follow-up
// entries while the list runs; entries never move once added.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/protocol_command.h"
#include "protocol/custom_device.h"

namespace kt2 {

enum TCommandResult : uint8_t { crNotExecuted = 0, crExecuted = 1, crFailed = 2 };

struct TCommandToExecute {
    TQZProtocolCommand* Command = nullptr;
    TCommandDirection Direction = cdRead;
    TCommandResult Result = crNotExecuted;
    std::string ErrorText;  // set by the exchange when the command failed
    // For a write that needs its group read first: the position of that read entry, else -1.
    int ReadBeforeWrite = -1;
};

class TExecuteCommandsList {
public:
    TExecuteCommandsList() = default;
    ~TExecuteCommandsList() { Clear(); }
    TExecuteCommandsList(const TExecuteCommandsList&) = delete;
    TExecuteCommandsList& operator=(const TExecuteCommandsList&) = delete;

    // A permanent command (owned elsewhere); a temporary one raises, use the owning form.
    int Add(TQZProtocolCommand* command, TCommandDirection direction);
    // A temporary command; the list owns and frees it.
    int Add(std::unique_ptr<TQZProtocolCommand> command, TCommandDirection direction);

    int Count() const { return static_cast<int>(Entries_.size()); }
    bool Empty() const { return Entries_.empty(); }
    TCommandToExecute& Items(int position) { return *Entries_.at(static_cast<size_t>(position)); }
    const TCommandToExecute& Items(int position) const { return *Entries_.at(static_cast<size_t>(position)); }

    // The first entry whose command is a T (or derived) with the direction; -1 if none.
    template <class T>
    int IndexOfClass(TCommandDirection direction) const {
        for (size_t i = 0; i < Entries_.size(); ++i)
            if (Entries_[i]->Direction == direction && dynamic_cast<const T*>(Entries_[i]->Command))
                return static_cast<int>(i);
        return -1;
    }

    // For a write entry: true when it may be sent. A write whose read-before-write entry has not been
    // executed successfully is failed here with the read's error text and must not be sent: it would
    // carry stale values for every parameter the user did not touch.
    bool ReadBeforeWriteSucceeded(int position);

    // Frees every entry holding a temporary command, with the command.
    void RemoveTemporary();
    // Frees every entry and every temporary command.
    void Clear();

private:
    std::vector<std::unique_ptr<TCommandToExecute>> Entries_;
    // Temporary commands, owned here; each is referenced by one entry.
    std::vector<std::unique_ptr<TQZProtocolCommand>> Temporaries_;
};

}  // namespace kt2
