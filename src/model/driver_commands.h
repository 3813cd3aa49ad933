#pragma once
// The base of the commands driver: the binding of parameters to protocol commands. The command layer
// derives the concrete driver (and completes the element) from these.

#include "model/driver.h"
#include "model/parameters_list.h"

namespace kt2 {

class TCustomDriverStorage;
class TExecuteCommandsList;  // the execution list, defined by the command layer

class TDriverElementCommands : public TDriverElement {
public:
    using TDriverElement::TDriverElement;
    const char* ClassName() const override { return "TDriverElementCommands"; }
};

class TCustomDriverCommands : public TDriverOfKind<TDriverElementCommands, TInternalFilledDriver> {
public:
    // storage: the exchange storage that the commands gather from and parse into.
    TCustomDriverCommands(TCustomDriverStorage& storage, TCommunicationCatalogue& catalogue)
        : TDriverOfKind(catalogue), Storage_(&storage) {}
    const char* ClassName() const override { return "TCustomDriverCommands"; }
    const char* ElementClassName() const override { return "TDriverElementCommands"; }

    TCustomDriverStorage& Storage() const { return *Storage_; }

    virtual TExecuteCommandsList& GetExecuteCommandsList() = 0;
    // Mark the bindings of the list for reading / writing and build the execution list.
    virtual void PrepareReading(const TParametersList& list) = 0;
    virtual void PrepareWriting(const TParametersList& list) = 0;
    // Adds (without duplicates) the parameters to be read (state 1) of the command of every execution-list
    // entry that was executed, in each command's binding order.
    virtual void ReturnExecutedReadParams(TParametersList& list) = 0;

private:
    TCustomDriverStorage* Storage_;
};

}  // namespace kt2
