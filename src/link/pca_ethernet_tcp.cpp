/*
 * Runs a channel over one TCP socket that the object owns and lends to the base class, whose Write
 * and Read do the transfers. The target is fixed at construction: ApplySettings only confirms it
 * and stores nothing. Connect reuses an open socket or creates one, and a failed attempt or
 * Disconnect closes it.
 */
#include "link/pca_ethernet_tcp.h"

namespace kt2 {

TPCAEthernetTCP::TPCAEthernetTCP(const TPCASettings& settings, TEthernetTCPTimings timings)
    : TPCACustom(settings), FTimings(timings) {
    // Either early return leaves FSettings at its defaults and the stream null, so Write and Read
    // report 22.
    if (settings.Kind != pcaEthernetTCP) {
        FLastError = pceInvalidKind;
        return;
    }
    if (!ParseIPv4(settings.TCP.IPAddress, FAddress)) {
        FLastError = pceWrongAddress;
        return;
    }
    FSettings = settings.TCP;
    SetStream(&FSocket);
    FLastError = FSocket.Create() ? pceOK : pceSocketCreateFailed;
}

// The base class outlives FSocket during destruction, so its pointer is dropped first.
TPCAEthernetTCP::~TPCAEthernetTCP() { SetStream(nullptr); }

int TPCAEthernetTCP::Connect() {
    if (!ParseIPv4(FSettings.IPAddress, FAddress)) {
        FLastError = pceWrongAddress;
        return -1;
    }
    SetStream(&FSocket);
    if (!FSocket.IsOpen() && !FSocket.Create()) {
        FLastError = pceSocketCreateFailed;
        return -1;
    }
    FLastError = pceOK;
    // A stop cuts this pause short; the result is ignored because the connect below gets the same
    // token. With the default timings a failing attempt takes up to about 50 + 3000 ms.
    Wait(FTimings.BeforeConnect);
    if (FSocket.Connect(FAddress, FSettings.Port, FTimings.ConnectLimit, StopToken()) != TConnectResult::Ok) {
        // A socket whose connect failed is spent: the next attempt takes a new one.
        FSocket.Close();
        FLastError = pceServerNotFound;
        return -1;
    }
    Wait(FTimings.AfterConnect);
    return 0;
}

bool TPCAEthernetTCP::IsSameTarget(const TPCASettings& settings) const {
    return settings.Kind == pcaEthernetTCP && settings.TCP.IPAddress == FSettings.IPAddress &&
           settings.TCP.Port == FSettings.Port;
}

bool TPCAEthernetTCP::IsTargetChanged(const TPCASettings& settings) const { return !IsSameTarget(settings); }

int TPCAEthernetTCP::Disconnect() {
    if (FSocket.IsOpen()) {
        FSocket.Shutdown();
        FSocket.Close();
    }
    // Disconnecting a closed channel also succeeds. The stream pointer stays set, and the IsOpen
    // test in Write and Read rejects later transfers.
    FLastError = pceOK;
    return 0;
}

int TPCAEthernetTCP::GetSettings(TPCASettings& settings) {
    settings = TPCASettings{};
    settings.Kind = pcaEthernetTCP;
    settings.TCP = FSettings;
    FLastError = pceOK;
    return 0;
}

int TPCAEthernetTCP::ApplySettings(const TPCASettings& settings) {
    // Tested before the target, because IsSameTarget is false for another kind too and would turn
    // code 4 into 20.
    if (settings.Kind != pcaEthernetTCP) {
        FLastError = pceInvalidKind;
        return -1;
    }
    if (!IsSameTarget(settings)) {
        FLastError = pceWrongIPAndPort;
        return -1;
    }
    FLastError = pceOK;
    return 0;
}

void TPCAEthernetTCP::Purge() {}

int TPCAEthernetTCP::WriteLimitMs(size_t) const { return FTimings.WriteLimit; }

}  // namespace kt2
