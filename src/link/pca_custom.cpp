/*
 * Base behaviour of a channel: the connection and settings calls refuse with pceNotImplemented
 * until a descendant overrides them, while Write and Read already work over whichever stream the
 * descendant passed to SetStream. Both clear FLastError, refuse a null or closed stream, then turn
 * the stream's status into 0 or -1 with a code. The stop token goes along with each transfer.
 */
#include "link/pca_custom.h"

namespace kt2 {

TPCACustom::TPCACustom(const TPCASettings&) {}

TPCACustom::~TPCACustom() = default;

int TPCACustom::Connect() {
    FLastError = pceNotImplemented;
    return -1;
}

bool TPCACustom::IsSameTarget(const TPCASettings&) const { return false; }

bool TPCACustom::IsTargetChanged(const TPCASettings&) const { return true; }

int TPCACustom::Disconnect() {
    FLastError = pceNotImplemented;
    return -1;
}

int TPCACustom::GetSettings(TPCASettings&) {
    FLastError = pceNotImplemented;
    return -1;
}

int TPCACustom::ApplySettings(const TPCASettings&) {
    FLastError = pceNotImplemented;
    return -1;
}

int TPCACustom::WriteLimitMs(size_t) const { return 2000; }

int TPCACustom::Write(const uint8_t* buffer, size_t count, size_t& written) {
    written = 0;
    FLastError = pceOK;
    if (FStream == nullptr || !FStream->IsOpen()) {
        FLastError = pceConnectionLost;
        return -1;
    }
    const TIoResult result = FStream->Write(buffer, count, WriteLimitMs(count), FStop);
    switch (result.Status) {
        case TIoStatus::Ok:
            written = result.Count;
            return 0;
        // The byte count picks the code: a failure with Count 0 gives 22, one with Count 3 gives
        // 12.
        case TIoStatus::Failed:
            // Refused outright, or failed after part of the frame went out.
            FLastError = result.Count == 0 ? pceConnectionLost : pceWriteError;
            return -1;
        // Statuses without a case of their own, Closed included, count as an unfinished write.
        default:
            FLastError = pceWriteError;
            Purge();
            return -1;
    }
}

int TPCACustom::Read(uint8_t* buffer, size_t count, int limitMs, size_t& read) {
    read = 0;
    FLastError = pceOK;
    if (FStream == nullptr || !FStream->IsOpen()) {
        FLastError = pceConnectionLost;
        return -1;
    }
    // An empty read succeeds without waiting, but only on an open stream.
    if (count == 0) return 0;
    const TIoResult result = FStream->Read(buffer, count, limitMs, ReadQuietGapMs(), FStop);
    switch (result.Status) {
        case TIoStatus::Ok:
            read = result.Count;
            return 0;
        case TIoStatus::Closed:
            FLastError = ClosedErrorCode();
            return -1;
        case TIoStatus::Failed:
            FLastError = pceConnectionLost;
            return -1;
        default:
            Purge();
            // Set after Purge, so an override of Purge that changes FLastError cannot hide code
            // 13.
            FLastError = pceReadError;
            return -1;
    }
}

// The code is the return value itself; FLastError keeps its earlier value.
int TPCACustom::CheckDevice() { return pceDeviceUndefined; }

int TPCACustom::Open(int& lastError) {
    const int result = Connect();
    lastError = FLastError;
    return result;
}

int TPCACustom::Open() {
    int lastError = 0;
    return Open(lastError);
}

}  // namespace kt2
