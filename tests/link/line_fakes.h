/*
 * Lets a test play the far side of a serial channel: a set of control lines it can switch, and a
 * thread that reads and writes the master end of a pseudo-terminal. The thread works through its
 * rules in order, and a rule's action can raise the carrier before the reply goes out. The test,
 * the channel and the peer may all use this state at once, so it is kept in atomics or under a
 * mutex.
 */
#pragma once
// Test doubles for the serial channel: control lines the test drives, and a modem-like peer on the
// master end of a pseudo-terminal that answers scripted commands.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/pca_com_port.h"
#include "platform/line_control.h"
#include "platform/pseudo_terminal.h"

namespace kt2::test {

// Control lines as a modem drives them; DTR/RTS changes are logged as "DTR+", "RTS-", ...
class FakeLineControl : public ILineControl {
public:
    // CTS starts on so that a modem is found by default; the test for a missing modem turns it
    // off.
    std::atomic<bool> CTS{true};
    std::atomic<bool> DSR{false};
    std::atomic<bool> DCD{false};
    std::atomic<bool> DTR{false};
    std::atomic<bool> RTS{false};

    // Every call is logged, even one that leaves the level as it was, so a test can compare the
    // exact sequence.
    bool SetDTR(bool on) override {
        DTR = on;
        Log(on ? "DTR+" : "DTR-");
        return true;
    }
    bool SetRTS(bool on) override {
        RTS = on;
        Log(on ? "RTS+" : "RTS-");
        return true;
    }
    bool GetModemStatus(TModemStatus& status) override {
        status.CTS = CTS;
        status.DSR = DSR;
        status.DCD = DCD;
        return true;
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(FMutex);
        return FEvents;
    }
    void ClearEvents() {
        std::lock_guard lock(FMutex);
        FEvents.clear();
    }

private:
    void Log(const char* event) {
        std::lock_guard lock(FMutex);
        FEvents.emplace_back(event);
    }
    std::mutex FMutex;
    std::vector<std::string> FEvents;
};

// When the bytes received since the last match contain Expect: run Action, then send Reply.
struct TPeerRule {
    TPeerRule(std::string expect, std::string reply, std::function<void()> action = {})
        : Expect(std::move(expect)), Reply(std::move(reply)), Action(std::move(action)) {}
    std::string Expect;
    std::string Reply;
    std::function<void()> Action;
};

// Takes the rules strictly in order and uses each one once. The pseudo-terminal is held by
// reference and must outlive the peer.
class ScriptedPeer {
public:
    ScriptedPeer(TPseudoTerminal& pty, std::vector<TPeerRule> rules) : FPty(pty), FRules(std::move(rules)) {
        FThread = std::thread([this] { Run(); });
    }
    ~ScriptedPeer() {
        FStop.RequestStop();
        FThread.join();
    }

    std::string Received() {
        std::lock_guard lock(FMutex);
        return FReceived;
    }
    // Waits until the received bytes contain text (bounded).
    bool WaitFor(const std::string& text, int limitMs = 2000) {
        // A limit of 0 gives false without a look at the bytes.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (std::chrono::steady_clock::now() < end) {
            if (Received().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

private:
    void Run() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        size_t rule = 0;
        // The first byte not yet used by a match, so the same bytes can't satisfy two rules.
        size_t from = 0;
        char buffer[512];
        while (!FStop.IsStopRequested() && std::chrono::steady_clock::now() < end) {
            const TIoResult r = FPty.Read(buffer, sizeof buffer, 50, 0, &FStop);
            if (r.Status != TIoStatus::Ok && r.Status != TIoStatus::Timeout) {
                if (r.Status == TIoStatus::Stopped) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::string received;
            {
                std::lock_guard lock(FMutex);
                FReceived.append(buffer, r.Count);
                // The rules work on this copy without the lock, so Received() isn't held up by an
                // action or a slow write.
                received = FReceived;
            }
            // One read can satisfy several rules, and text split between reads is still found
            // because the search covers everything since the last match.
            while (rule < FRules.size()) {
                const size_t at = received.find(FRules[rule].Expect, from);
                if (at == std::string::npos) break;
                from = at + FRules[rule].Expect.size();
                // The action comes before the reply: a carrier it raises is already on when the
                // channel reads the answer.
                if (FRules[rule].Action) FRules[rule].Action();
                const std::string& reply = FRules[rule].Reply;
                if (!reply.empty()) FPty.Write(reply.data(), reply.size(), 1000, nullptr);
                ++rule;
            }
        }
    }

    TPseudoTerminal& FPty;
    std::vector<TPeerRule> FRules;
    TStopToken FStop;
    std::mutex FMutex;
    std::string FReceived;
    std::thread FThread;
};

// Waits short enough for a fast suite.
inline TComPortTimings FastTimings() {
    // Fields not set here, such as WriteMargin, keep their defaults.
    TComPortTimings t;
    t.OpenSettle = 0;
    t.DisconnectSettle = 0;
    t.WakePulse = 1;
    t.WakeGap = 1;
    t.WakeEnd = 1;
    t.ProbeStep = 5;
    t.ModemInitReply = 400;
    t.RadioInitReply = 400;
    t.DialReply = 800;
    t.HangUpReply = 100;
    t.QuietGapDirect = 20;
    t.QuietGapPhone = 20;
    t.QuietGapRadio = 20;
    return t;
}

}  // namespace kt2::test
