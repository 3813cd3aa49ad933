#pragma once
// Builds the channel for a settings record: a TPCAComPort for pcaComPort, a TPCAEthernetTCP for
// pcaEthernetTCP, none for any other kind. The constructors already open the port or create the
// socket: check LastError() before connecting.

#include <memory>

#include "link/pca_custom.h"

namespace kt2 {

std::unique_ptr<TPCACustom> CreateChannel(const TPCASettings& settings);

}  // namespace kt2
