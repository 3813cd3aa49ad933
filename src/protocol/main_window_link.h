#pragma once
// The core's only way to the main window: ordered asynchronous posts and blocking sends that the
// main window answers on its own thread. The Qt adapter uses queued / blocking-queued invocations;
// tests use a recording fake.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/stop_token.h"

namespace kt2 {

// User-message base 1024 plus the system's offsets.
enum TMainWindowMessage : int {
    WM_USER_BASE = 1024,
    WM_EXCHANGE_STATE = 1109,
    WM_ACTIVE_FRAME_CHANGED = 1110,
    WM_EXCHANGE_LOG = 1111,
    WM_PASSWORD_REQUEST = 1112,
    WM_SHOW_VALUES = 1113,
    WM_START_EXCHANGE = 1121,
    WM_VERIFICATION_FAIL = 1122,
    WM_DEVICE_INFO_CHANGED = 1124,
    WM_IS_EXCHANGE_RUNNING = 1125,
};

// One message: its number, two integer parameters and an optional text (the receiver owns it).
struct TMainWindowMessageData {
    int message = 0;
    int64_t wparam = 0;
    int64_t lparam = 0;
    std::string text;
    bool hasText = false;
};

class IMainWindowLink {
public:
    virtual ~IMainWindowLink() = default;
    // Asynchronous and ordered; callable from any thread.
    virtual void Post(TMainWindowMessageData message) = 0;
    // Blocks until the main window has answered on its own thread; returns the answer. When the stop
    // (if given) is requested first, it returns 0 at once: a stopped exchange never waits for a dialog.
    virtual int64_t Send(TMainWindowMessageData message, const TStopToken* stop) = 0;
};

}  // namespace kt2
