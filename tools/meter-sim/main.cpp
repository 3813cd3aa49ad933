// meter-sim: a meter that answers the QZ protocol on a pseudo-terminal or on loopback TCP.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "default_memory.h"
#include "fault_script.h"
#include "frame_log.h"
#include "meter.h"
#include "options.h"
#include "session.h"

namespace {

// Set by the signal handler and handed by reference to session.Run. A handler may do very little,
// so it only stores this flag.
std::atomic<bool> gStop{false};

void OnSignal(int) { gStop.store(true); }

}  // namespace

int main(int argc, char** argv) {
    using namespace kt2::sim;
    TSimOptions options;
    std::string error;
    if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "meter-sim: %s\n", error.c_str());
        return 2;
    }
    if (options.Help) {
        std::fputs(HelpText(), stdout);
        return 0;
    }

    TMemoryImage image = MakeFactoryImage(options.Meter.Address);
    if (!options.ImagePath.empty()) {
        // Opening the file first tells a first run from a damaged image: without a file the
        // factory image stays and the save() below writes it, while a file that does not parse
        // ends the program before anything overwrites it.
        if (std::FILE* f = std::fopen(options.ImagePath.c_str(), "r")) {
            std::fclose(f);
            if (!image.Load(options.ImagePath, error)) {
                std::fprintf(stderr, "meter-sim: %s\n", error.c_str());
                return 2;
            }
        }
    }
    // Applied after Load, so passwords from the options replace those of the file and are saved
    // with the image.
    if (options.PasswordsGiven)
        for (size_t i = 0; i < 3; ++i) image.Passwords[i] = options.Passwords[i];

    TFaultScript script;
    if (!options.ScriptPath.empty() && !script.Load(options.ScriptPath, error)) {
        std::fprintf(stderr, "meter-sim: %s\n", error.c_str());
        return 2;
    }
    TFrameLog log;
    if (!options.LogPath.empty() && !log.Open(options.LogPath, error)) {
        std::fprintf(stderr, "meter-sim: %s\n", error.c_str());
        return 2;
    }

    // A failed save is reported, but the meter keeps running on the image in memory.
    auto save = [&]() {
        if (options.ImagePath.empty()) return;
        std::string saveError;
        if (!image.Save(options.ImagePath, saveError)) {
            std::fprintf(stderr, "meter-sim: %s\n", saveError.c_str());
            log.Event("image not saved: " + saveError);
        }
    };
    TSimMeter meter(options.Meter, image, save);
    // The constructor writes the firmware text into the image without calling the callback, so the
    // image is saved here once.
    save();

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Without this, writing to a connection the peer has closed would kill the process instead of
    // returning an error.
    std::signal(SIGPIPE, SIG_IGN);

    TSession session(options, meter, script, log);
    const int rc = session.Run(gStop);
    std::fprintf(stderr, "meter-sim: %u requests, %u bad checksums, %u gated commands\n", session.Requests(),
                 session.BadChecksums(), meter.GatedCount());
    log.Event("stopped: " + std::to_string(session.Requests()) + " requests, " +
              std::to_string(session.BadChecksums()) + " bad checksums, " + std::to_string(meter.GatedCount()) +
              " gated commands");
    return rc;
}
