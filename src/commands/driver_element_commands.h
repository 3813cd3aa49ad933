#pragma once
// Command elements: per parameter, the commands that read and write it and its selection state.

#include <cstdint>
#include <span>

#include "commands/protocol_command.h"
#include "model/driver_commands.h"

namespace kt2 {

// The state and allowed states of one bound parameter; GetCommandList gives the commands that
// serve it in its current state.
class TCustomDriverElementCommands : public TDriverElementCommands {
public:
    using TDriverElementCommands::TDriverElementCommands;
    const char* ClassName() const override { return "TCustomDriverElementCommands"; }

    uint8_t State() const { return State_; }
    // Raises "TDriverElementCommand.SetState. ..." when the state is not allowed.
    void SetState(uint8_t state);
    // Sets state 0 without the check (every preparation starts so).
    void ResetState() { State_ = kStateNotSelected; }
    TCommandStateSet AllowedStates() const { return AllowedStates_; }
    void SetAllowedStates(TCommandStateSet states) { AllowedStates_ = states; }

    // Raises "TDriverElementCommand.GetCommandList. ..." unless the state is 1 or 2.
    const TProtocolCommandsList& GetCommandList() const;

    // Removes the command from this element's lists without touching its registrar (the command is
    // being freed).
    virtual void DropCommand(const TProtocolCommand* command) = 0;

    void CheckCommand(const TProtocolCommand* command) const;
    void CheckCommandsArr(std::span<TProtocolCommand* const> commands) const;
    void CheckCommandsList(const TProtocolCommandsList* list) const;

protected:
    virtual const TProtocolCommandsList& DoGetCommandList() const = 0;
    // True while the command is in any list of this element.
    virtual bool IsBoundTo(const TProtocolCommand* command) const = 0;
    // Adds the command to the list (no duplicates) and this element to the command's registrar.
    void BindTo(TProtocolCommandsList& list, TProtocolCommand* command);
    // Removes this element from every listed command's registrar and empties the list.
    void UnbindAll(TProtocolCommandsList& list);

private:
    TCommandStateSet AllowedStates_ = kStatesReadWrite;
    uint8_t State_ = kStateNotSelected;
};

// The same commands read and write the parameter.
class TDriverElementCommandsSame : public TCustomDriverElementCommands {
public:
    using TCustomDriverElementCommands::TCustomDriverElementCommands;
    ~TDriverElementCommandsSame() override;
    const char* ClassName() const override { return "TDriverElementCommandsSame"; }

    void Bind(TProtocolCommand* command, bool unbindFirst = false);
    void Bind(std::span<TProtocolCommand* const> commands, bool unbindFirst = false);
    void Unbind() { UnbindAll(Commands_); }
    const TProtocolCommandsList& Commands() const { return Commands_; }
    void DropCommand(const TProtocolCommand* command) override { Commands_.Remove(command); }

protected:
    const TProtocolCommandsList& DoGetCommandList() const override { return Commands_; }
    bool IsBoundTo(const TProtocolCommand* command) const override { return Commands_.IndexOf(command) >= 0; }

private:
    TProtocolCommandsList Commands_;
};

// Different commands read and write the parameter: state 1 gives the read list, else the write list.
class TDriverElementCommandsDiff : public TCustomDriverElementCommands {
public:
    using TCustomDriverElementCommands::TCustomDriverElementCommands;
    ~TDriverElementCommandsDiff() override;
    const char* ClassName() const override { return "TDriverElementCommandsDiff"; }

    void BindRead(TProtocolCommand* command, bool unbindFirst = false);
    void BindRead(std::span<TProtocolCommand* const> commands, bool unbindFirst = false);
    void BindWrite(TProtocolCommand* command, bool unbindFirst = false);
    void BindWrite(std::span<TProtocolCommand* const> commands, bool unbindFirst = false);
    const TProtocolCommandsList& ReadCommands() const { return Read_; }
    const TProtocolCommandsList& WriteCommands() const { return Write_; }
    void DropCommand(const TProtocolCommand* command) override {
        Read_.Remove(command);
        Write_.Remove(command);
    }

protected:
    const TProtocolCommandsList& DoGetCommandList() const override {
        return State() == kStateRead ? Read_ : Write_;
    }
    bool IsBoundTo(const TProtocolCommand* command) const override {
        return Read_.IndexOf(command) >= 0 || Write_.IndexOf(command) >= 0;
    }

private:
    TProtocolCommandsList Read_;
    TProtocolCommandsList Write_;
};

}  // namespace kt2
