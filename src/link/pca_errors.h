#pragma once
// Channel error codes and their texts for the exchange log.

#include <string>

namespace kt2 {

enum TPCAError : int {
    pceOK = 0,
    pceNotImplemented = 1,         // "Действие не реализовано." (also the initial value)
    pceNotInitialized = 2,
    pceInvalidHandle = 3,
    pceInvalidKind = 4,            // settings of another kind
    pceTimeout = 5,
    pcePortBusy = 10,              // port open elsewhere / access denied
    pcePortNotFound = 11,
    pceWriteError = 12,            // write did not complete within its limit
    pceReadError = 13,             // read received nothing within its limit
    pceModemNotFound = 14,         // no CTS
    pceWrongPortName = 15,         // ApplySettings with another port
    pceModemConnectFailed = 16,    // no carrier after dialling or calling
    pceModemInitFailed = 17,       // modem refused an initialisation command
    pceSocketCreateFailed = 18,
    pceServerNotFound = 19,        // TCP connect failed, or the peer closed the connection
    pceWrongIPAndPort = 20,        // ApplySettings with another address or port
    pceWrongAddress = 21,          // IP text is not dotted-decimal IPv4
    pceConnectionLost = 22,        // the system refused a read or write, or the carrier dropped
    pcePortInitFailed = 23,        // line parameters cannot be set
    pceDeviceUndefined = 24,       // CheckDevice found no device
    pceNoOptoProbe = 25,           // held while the optical probe is woken
    pceBadModemString = 30         // phone number, call sign or init string holds control characters
};

// The Russian text of a code; empty for 0, "Неизвестный код ошибки." for a code without text.
std::string PCAErrorText(int code);
inline void PCAErrorText(int code, std::string& text) { text = PCAErrorText(code); }

}  // namespace kt2
