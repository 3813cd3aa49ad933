#pragma once
// The channel access object: connect and disconnect the link, time-limited writes and reads,
// purge. Operations never throw: each returns 0 or -1 and leaves a channel error code in LastError().

#include <cstddef>
#include <cstdint>

#include "link/pca_errors.h"
#include "link/pca_settings.h"
#include "platform/io_stream.h"
#include "platform/stop_token.h"

namespace kt2 {

class TPCACustom {
public:
    // Stores nothing; LastError 1.
    explicit TPCACustom(const TPCASettings& settings);
    virtual ~TPCACustom();
    TPCACustom(const TPCACustom&) = delete;
    TPCACustom& operator=(const TPCACustom&) = delete;

    // Establishes the link (dial, call, wake the probe, TCP connect).
    virtual int Connect();
    // The settings name the same port, or the same address and port.
    virtual bool IsSameTarget(const TPCASettings& settings) const;
    // Same target, but line parameters that need a new link differ.
    virtual bool IsTargetChanged(const TPCASettings& settings) const;
    virtual int Disconnect();
    virtual int GetSettings(TPCASettings& settings);
    virtual int ApplySettings(const TPCASettings& settings);
    // Writes count bytes; written is what went out (the caller compares it with count).
    virtual int Write(const uint8_t* buffer, size_t count, size_t& written);
    // Reads up to count bytes: what has arrived when the line falls quiet, the count is complete or
    // the limit runs out with some bytes in hand. Nothing within limitMs: -1, LastError 13, purge.
    virtual int Read(uint8_t* buffer, size_t count, int limitMs, size_t& read);
    // A channel error code: 0 when a device answers the line.
    virtual int CheckDevice();
    // Aborts pending input and output and drops buffered bytes.
    virtual void Purge() = 0;

    // Connect; its result, with LastError in lastError.
    int Open(int& lastError);
    int Open();

    int LastError() const { return FLastError; }

    // The stop request that ends every wait of this channel at once (not owned; null for none).
    // A wait ended by it fails as a time-out of its operation would.
    void SetStopToken(const TStopToken* stop) { FStop = stop; }
    const TStopToken* StopToken() const { return FStop; }

protected:
    // The stream of the opened port or socket (not owned; null while none is open).
    void SetStream(TIoStream* stream) { FStream = stream; }
    TIoStream* Stream() const { return FStream; }
    // The code of a read that found the other side gone: a peer that closed the connection (19).
    virtual int ClosedErrorCode() const { return pceServerNotFound; }
    // Inter-byte quiet gap that ends a read once bytes have arrived (0: at once).
    virtual int ReadQuietGapMs() const { return 0; }
    // Limit of a write of count bytes.
    virtual int WriteLimitMs(size_t count) const;
    // Waits ms, or less on a stop; false on the stop.
    bool Wait(int ms) const { return SleepFor(ms, FStop); }

    int FLastError = pceNotImplemented;

private:
    TIoStream* FStream = nullptr;
    const TStopToken* FStop = nullptr;
};

}  // namespace kt2
