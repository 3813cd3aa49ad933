#pragma once
// A pseudo-terminal pair: the master end is this stream, the slave path is opened by a serial
// client (TSerialPort). The helper keeps one slave descriptor open in raw mode, so the master sees
// no hang-up while the client closes and reopens the slave.

#include <string>

#include "platform/io_stream.h"

namespace kt2 {

class TPseudoTerminal : public TIoStream {
public:
    TPseudoTerminal() = default;
    ~TPseudoTerminal() override;

    bool Open();
    const std::string& SlavePath() const { return FSlavePath; }
    // Releases the helper's own slave descriptor: once the client closes too, the master reads EOF.
    void CloseSlave();

    void DiscardInput() override;

private:
    std::string FSlavePath;
    intptr_t FSlave = -1;
};

}  // namespace kt2
