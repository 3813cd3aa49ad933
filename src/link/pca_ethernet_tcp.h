#pragma once
// TCP channel: IPv4 address and port.

#include "link/pca_custom.h"
#include "platform/tcp_socket.h"

namespace kt2 {

struct TEthernetTCPTimings {
    int BeforeConnect = 50;
    int AfterConnect = 500;
    int ConnectLimit = 3000;   // a connect never waits longer
    int WriteLimit = 2000;
};

class TPCAEthernetTCP : public TPCACustom {
public:
    // LastError: 0, 4 (another kind), 21 (not a dotted-decimal IPv4 address; no socket), 18.
    explicit TPCAEthernetTCP(const TPCASettings& settings, TEthernetTCPTimings timings = {});
    ~TPCAEthernetTCP() override;

    // A new socket for every attempt; 19 when nothing answers within the limit or on a stop.
    int Connect() override;
    bool IsSameTarget(const TPCASettings& settings) const override;
    bool IsTargetChanged(const TPCASettings& settings) const override;
    int Disconnect() override;
    int GetSettings(TPCASettings& settings) override;
    int ApplySettings(const TPCASettings& settings) override;
    // Nothing is pending between calls: there is nothing to cancel.
    void Purge() override;

    const TPCAEthernetTCPSettings& Settings() const { return FSettings; }

protected:
    int WriteLimitMs(size_t count) const override;

private:
    TEthernetTCPTimings FTimings;
    TPCAEthernetTCPSettings FSettings;
    uint32_t FAddress = 0;
    TTcpSocket FSocket;
};

}  // namespace kt2
