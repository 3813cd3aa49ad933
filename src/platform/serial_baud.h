#pragma once
// Line speeds outside the system's table of standard rates.

namespace kt2 {

// Sets the input and output speed of an open serial line to any rate in bit/s; false when the driver
// refuses it.
bool SetArbitraryBaudRate(int fd, int baudRate);

}  // namespace kt2
