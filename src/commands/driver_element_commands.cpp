/*
 * Maintains a two-way link: an element lists its commands, and each command's registrar lists the
 * elements bound to it. Binding and unbinding change both sides together, so a command can find
 * the state of every parameter it carries. The state set on an element decides whether its
 * commands may be asked for and, where reading and writing differ, which list is returned.
 */
#include "commands/driver_element_commands.h"

#include "common/exceptions.h"
#include "common/format.h"

namespace kt2 {

void TCustomDriverElementCommands::SetState(uint8_t state) {
    // The check precedes the assignment, so a refused state leaves the old one in place. With
    // kStatesReadOnly, for example, asking for kStateWrite throws.
    if (!InStateSet(AllowedStates_, state))
        throw Exception(Format("TDriverElementCommand.SetState. Недопустимое значение статуса элемента команд. "
                               "Ошибка в проектировании. Параметр с индексом %d.",
                               {Index()}));
    State_ = state;
}

const TProtocolCommandsList& TCustomDriverElementCommands::GetCommandList() const {
    // Catches a caller that asks for commands after ResetState without selecting the element
    // first.
    if (State_ != kStateRead && State_ != kStateWrite)
        throw Exception(Format("TDriverElementCommand.GetCommandList. Недопустимое значение статуса элемента "
                               "команд. Ошибка в проектировании. Класс %s. Параметр с индексом %d.",
                               {ClassName(), Index()}));
    return DoGetCommandList();
}

void TCustomDriverElementCommands::CheckCommand(const TProtocolCommand* command) const {
    if (!command)
        throw Exception(Format("TDriverElementCommand.CheckCommand. Ошибочные входные данные. Класс %s. "
                               "Параметр с индексом %d.",
                               {ClassName(), Index()}));
}

void TCustomDriverElementCommands::CheckCommandsArr(std::span<TProtocolCommand* const> commands) const {
    if (commands.empty())
        throw Exception(Format("TDriverElementCommand.CheckCommandsArr. Ошибочные входные данные. Класс %s. "
                               "Параметр с индексом %d.",
                               {ClassName(), Index()}));
    for (const TProtocolCommand* command : commands) CheckCommand(command);
}

void TCustomDriverElementCommands::CheckCommandsList(const TProtocolCommandsList* list) const {
    if (!list)
        throw Exception(Format("TDriverElementCommand.CheckCommandsList. Ошибочные входные данные. Класс %s. "
                               "Параметр с индексом %d.",
                               {ClassName(), Index()}));
}

void TCustomDriverElementCommands::BindTo(TProtocolCommandsList& list, TProtocolCommand* command) {
    CheckCommand(command);
    // Add gives a negative result for a command already in the list, and the registrar is then not
    // told again.
    if (list.Add(command) >= 0) command->Registrar().Add(this);
}

void TCustomDriverElementCommands::UnbindAll(TProtocolCommandsList& list) {
    // The list is copied and emptied first because IsBoundTo searches the live lists. If a command
    // sits in both Read_ and Write_, unbinding Read_ still finds it in Write_ and keeps the
    // registration; unbinding Write_ later removes it.
    const TProtocolCommandsList removed = list;
    list.Clear();
    for (TProtocolCommand* command : removed)
        if (!IsBoundTo(command)) command->Registrar().Remove(this);
}

// Unbinding belongs in the derived destructor: by the time the base destructor runs, Commands_ is
// gone and IsBoundTo is pure virtual.
TDriverElementCommandsSame::~TDriverElementCommandsSame() { UnbindAll(Commands_); }

void TDriverElementCommandsSame::Bind(TProtocolCommand* command, bool unbindFirst) {
    // Checked before unbinding, although BindTo checks again, so a null command cannot cost the
    // element its existing bindings.
    CheckCommand(command);
    if (unbindFirst) UnbindAll(Commands_);
    BindTo(Commands_, command);
}

void TDriverElementCommandsSame::Bind(std::span<TProtocolCommand* const> commands, bool unbindFirst) {
    // The whole array is checked up front; an empty array or a null in the middle throws before
    // anything is unbound or added.
    CheckCommandsArr(commands);
    if (unbindFirst) UnbindAll(Commands_);
    for (TProtocolCommand* command : commands) BindTo(Commands_, command);
}

TDriverElementCommandsDiff::~TDriverElementCommandsDiff() {
    UnbindAll(Read_);
    // A command shared by both lists leaves its registrar only in this second pass.
    UnbindAll(Write_);
}

void TDriverElementCommandsDiff::BindRead(TProtocolCommand* command, bool unbindFirst) {
    CheckCommand(command);
    if (unbindFirst) UnbindAll(Read_);
    BindTo(Read_, command);
}

void TDriverElementCommandsDiff::BindRead(std::span<TProtocolCommand* const> commands, bool unbindFirst) {
    CheckCommandsArr(commands);
    // Only the read side is replaced; the write bindings stay, and BindWrite mirrors this.
    if (unbindFirst) UnbindAll(Read_);
    for (TProtocolCommand* command : commands) BindTo(Read_, command);
}

void TDriverElementCommandsDiff::BindWrite(TProtocolCommand* command, bool unbindFirst) {
    CheckCommand(command);
    if (unbindFirst) UnbindAll(Write_);
    BindTo(Write_, command);
}

void TDriverElementCommandsDiff::BindWrite(std::span<TProtocolCommand* const> commands, bool unbindFirst) {
    CheckCommandsArr(commands);
    if (unbindFirst) UnbindAll(Write_);
    for (TProtocolCommand* command : commands) BindTo(Write_, command);
}

}  // namespace kt2
