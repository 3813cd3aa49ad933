#pragma once
// From a connection mode to the channel settings record of the link.

#include <cstdint>

#include "connections/con_modes.h"
#include "link/pca_settings.h"

namespace kt2 {

// Fills the channel settings from the mode: the serial line (port, speed, sub-kind, modem strings)
// or the TCP address, the attempt count, the constant 1 and the caller's byte. Strings longer than
// the record's fields are cut. Raises EArgumentError "TccnTCPIPInterface.IpPort. ..." for a TCP port that is
// not set (0).
TPCASettingsEx MakeChannelSettings(const TccnCustomConMode& mode, uint8_t callerFlag = 0);

}  // namespace kt2
