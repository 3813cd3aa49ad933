/*
 * Checks which service functions the firmware version and the connected meter together permit.
 * Each table row builds one version and one connection, passes both to the gates object and
 * compares every answer. An unknown version permits everything in the table, while a known one is
 * held to thresholds and to the meter type. The last test covers the refusal that shows a message
 * when no version is known yet.
 */
#include "commands/firmware_gates.h"

#include <gtest/gtest.h>

#include "common/recording_message_boxes.h"
#include "connections/devices.h"

namespace kt2 {
namespace {

TccnConnection With(std::unique_ptr<TccnCustomDevice> device) {
    TccnConnection c;
    c.SetCustomDevice(std::move(device));
    return c;
}

TEST(FirmwareGates, ThresholdsAndMeters) {
    const TccnConnection ombra = With(std::make_unique<TccnKT2710OMBRADev>());
    const TccnConnection l2 = With(std::make_unique<TccnKT2710L22020Dev>());
    const TccnConnection as = With(std::make_unique<TccnR9AS2020Dev>());
    const TccnConnection l1 = With(std::make_unique<TccnKT2710L12020Dev>());
    struct Case {
        const TccnConnection* meter;
        int major, minor;  // 0.0: unknown
        bool restart, secondIEC, iec61850, recorder;
        // Expected results of MonitoringPage(false) and MonitoringPage(true). They differ only in
        // the row with the unknown version, 1 against -1.
        int monitoring, monitoringAsking;
    };
    const Case cases[] = {
        {&ombra, 0, 0, true, true, true, true, 1, -1},      // unknown: allowed
        {&ombra, 11, 29, false, false, false, false, 0, 0},
        {&ombra, 11, 30, true, false, false, false, 0, 0},
        {&ombra, 20, 0, true, true, false, false, 1, 1},
        {&ombra, 22, 35, true, true, true, true, 1, 1},
        {&l2, 22, 35, true, false, false, false, -1, -1},  // no 61850, no second seconds page
        {&as, 22, 35, true, false, true, true, -1, -1},
        {&l1, 22, 35, true, false, true, false, -1, -1},
        {nullptr, 22, 35, true, true, true, true, -1, -1},
    };
    for (const Case& c : cases) {
        TConnectionDevSoftVersionInfo firmware;
        // Major 0 leaves the object without a version, which is how the first row gets its unknown
        // firmware.
        if (c.major != 0) firmware.SetVersion(MakeVersion(static_cast<uint8_t>(c.major), static_cast<uint8_t>(c.minor)));
        const TFirmwareGates gates(firmware, c.meter);
        const std::string what = std::to_string(c.major) + "." + std::to_string(c.minor);
        EXPECT_EQ(gates.RestartAllowed(), c.restart) << what;
        EXPECT_EQ(gates.SecondIECSecondsPageAllowed(), c.secondIEC) << what;
        EXPECT_EQ(gates.IEC61850PageAllowed(), c.iec61850) << what;
        EXPECT_EQ(gates.EmergencyRecorderAllowed(), c.recorder) << what;
        EXPECT_EQ(gates.MonitoringPage(false), c.monitoring) << what;
        EXPECT_EQ(gates.MonitoringPage(true), c.monitoringAsking) << what;
    }
}

TEST(FirmwareGates, UnknownVersionAsksForATestExchange) {
    TRecordingMessageBoxes boxes;
    TScopedMessageBoxes installed(&boxes);
    TConnectionDevSoftVersionInfo firmware;
    const TFirmwareGates gates(firmware, nullptr);
    EXPECT_FALSE(gates.RequireKnownVersion());
    EXPECT_FALSE(gates.RequireKnownVersion(""));
    // Two refusals leave one message, so only one of the two calls above shows a box.
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], kNeedTestExchange);
    // The gates object was built before this call and still sees the new version, so it reads the
    // version when asked, not when constructed.
    firmware.SetVersion(MakeVersion(10, 0));
    EXPECT_TRUE(gates.RequireKnownVersion());
    EXPECT_EQ(boxes.Texts().size(), 1u);
}

}  // namespace
}  // namespace kt2
