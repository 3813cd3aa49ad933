/*
 * Holds the commands of one exchange in order, pointing to permanent commands and owning temporary
 * ones. Both Add forms return the new entry's position, and a write keeps its required read as
 * such a position, so removing entries means renumbering those links. An entry needs its command
 * alive, which fixes the order of steps when temporaries are added or freed.
 */
#include "commands/execute_commands_list.h"

#include <algorithm>

#include "common/exceptions.h"

namespace kt2 {

int TExecuteCommandsList::Add(TQZProtocolCommand* command, TCommandDirection direction) {
    if (!command || command->Temporary()) throw EArgumentError("TExecuteCommandsList.Add");
    auto entry = std::make_unique<TCommandToExecute>();
    entry->Command = command;
    entry->Direction = direction;
    Entries_.push_back(std::move(entry));
    return Count() - 1;
}

int TExecuteCommandsList::Add(std::unique_ptr<TQZProtocolCommand> command, TCommandDirection direction) {
    if (!command || !command->Temporary()) throw EArgumentError("TExecuteCommandsList.Add");
    auto entry = std::make_unique<TCommandToExecute>();
    entry->Command = command.get();
    entry->Direction = direction;
    // Reserving first keeps the last push_back from failing after the entry is in, which would
    // leave it pointing to a freed command.
    Temporaries_.reserve(Temporaries_.size() + 1);
    Entries_.push_back(std::move(entry));
    Temporaries_.push_back(std::move(command));
    return Count() - 1;
}

bool TExecuteCommandsList::ReadBeforeWriteSucceeded(int position) {
    TCommandToExecute& write = Items(position);
    if (write.Direction != cdWrite || write.ReadBeforeWrite < 0) return true;
    const TCommandToExecute& read = Items(write.ReadBeforeWrite);
    if (read.Result == crExecuted) return true;
    write.Result = crFailed;
    write.ErrorText = read.ErrorText;
    return false;
}

void TExecuteCommandsList::RemoveTemporary() {
    for (auto& command : Temporaries_) command->CheckNoBoundElements();
    // Positions change: the read-before-write links of the remaining entries follow their reads
    // (a link to a removed read is dropped).
    std::vector<int> moved(Entries_.size(), -1);
    int kept = 0;
    // For permanent, temporary, permanent this gives 0, -1, 1: a link to 2 becomes 1.
    for (size_t i = 0; i < Entries_.size(); ++i)
        if (!Entries_[i]->Command->Temporary()) moved[i] = kept++;
    // Must precede the clear of Temporaries_, because the test reads each command.
    std::erase_if(Entries_, [](const std::unique_ptr<TCommandToExecute>& e) { return e->Command->Temporary(); });
    for (auto& entry : Entries_)
        if (entry->ReadBeforeWrite >= 0) entry->ReadBeforeWrite = moved[static_cast<size_t>(entry->ReadBeforeWrite)];
    Temporaries_.clear();
}

void TExecuteCommandsList::Clear() {
    Entries_.clear();
    Temporaries_.clear();
}

}  // namespace kt2
