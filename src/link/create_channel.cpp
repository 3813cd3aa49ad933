/*
 * Switches on the settings' kind to construct the matching channel, which the caller then owns
 * alone; callers must handle null.
 */
#include "link/create_channel.h"

#include "link/pca_com_port.h"
#include "link/pca_ethernet_tcp.h"

namespace kt2 {

std::unique_ptr<TPCACustom> CreateChannel(const TPCASettings& settings) {
    switch (settings.Kind) {
        case pcaComPort: return std::make_unique<TPCAComPort>(settings);
        case pcaEthernetTCP: return std::make_unique<TPCAEthernetTCP>(settings);
        default: return nullptr;
    }
}

}  // namespace kt2
