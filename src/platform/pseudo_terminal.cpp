/*
 * Creates the pair in a fixed order: the master is opened, granted and unlocked before the slave
 * can be opened by name. The master lives in the TIoStream base and the slave in FSlave, so each
 * has its own close.
 */
#include "platform/pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace kt2 {

// Only the slave needs closing here; the base destructor closes the master afterwards.
TPseudoTerminal::~TPseudoTerminal() { CloseSlave(); }

bool TPseudoTerminal::Open() {
    CloseSlave();
    Close();
    FSlavePath.clear();
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) return false;
    // Handing the master to the base at once lets each later failure path release it with Close.
    SetHandle(master);
    char name[128];
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        Close();
        return false;
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) {
        Close();
        return false;
    }
    termios tio{};
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    FSlave = slave;
    FSlavePath = name;
    return true;
}

void TPseudoTerminal::CloseSlave() {
    if (FSlave >= 0) {
        ::close(static_cast<int>(FSlave));
        FSlave = -1;
    }
}

void TPseudoTerminal::DiscardInput() {
    if (IsOpen()) ::tcflush(static_cast<int>(Handle()), TCIFLUSH);
}

}  // namespace kt2
