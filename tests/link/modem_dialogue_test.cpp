/*
 * Checks the dialogues a TPCAComPort holds with phone modems, radio modems, direct lines and
 * optical probes. A test builds the channel, which may already move the control lines and set an
 * error, then calls Open() and compares the bytes the peer received and the logged line events.
 * The peer's rules raise the carrier through the control lines shared with the channel, and that
 * carrier decides whether a modem call counts as connected. Events are cleared between steps so
 * that a comparison covers one step alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "line_fakes.h"
#include "link/pca_com_port.h"

namespace kt2 {
namespace {

using test::FakeLineControl;
using test::ScriptedPeer;
using test::TPeerRule;
using Events = std::vector<std::string>;

// V0 asks for numeric result codes, so peers below can answer 0 for OK, 1 for CONNECT, 3 for NO
// CARRIER and 4 for ERROR; &C1 makes DCD follow the carrier.
const std::string kInit = "ATV0E0Q0&C1&D2\r";

// A modem or probe behind a pseudo-terminal: the test drives its control lines.
class ModemLine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty.Open()); }

    // Construction does the first part of the work, so tests look at LastError() before they call
    // Open().
    std::unique_ptr<TPCAComPort> Make(const TPCASettings& settings) {
        TComPortOptions options;
        options.Timings = test::FastTimings();
        options.LineControl = lines;
        return std::make_unique<TPCAComPort>(settings, options);
    }
    TPCASettings Phone(const std::string& number, bool tone = true) {
        TPCASettings s = MakeComPortSettings(pty.SlavePath(), 9600, cpmPhoneModem);
        s.ComPort.Dial = !number.empty();
        s.ComPort.PhoneNumber = number;
        s.ComPort.ToneDial = tone;
        return s;
    }
    TPCASettings Radio(const std::string& init, const std::string& callSign) {
        TPCASettings s = MakeComPortSettings(pty.SlavePath(), 9600, cpmRadioModem);
        s.ComPort.InitString = init;
        s.ComPort.CallSign = callSign;
        return s;
    }
    // The returned action runs on the peer's thread while the channel may read DCD, which is why
    // DCD is atomic.
    std::function<void()> Carrier(bool on) {
        return [this, on] { lines->DCD = on; };
    }
    static int Write(TPCAComPort& channel, const std::string& bytes) {
        size_t written = 0;
        return channel.Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), written);
    }
    static int Read(TPCAComPort& channel, std::string& text, int limitMs = 500) {
        uint8_t buffer[256];
        size_t read = 0;
        const int result = channel.Read(buffer, sizeof buffer, limitMs, read);
        text.assign(reinterpret_cast<const char*>(buffer), read);
        return result;
    }

    TPseudoTerminal pty;
    std::shared_ptr<FakeLineControl> lines = std::make_shared<FakeLineControl>();
};

TEST_F(ModemLine, PhoneModemDialsGuardsTheCarrierAndHangsUp) {
    ScriptedPeer modem(pty, {{kInit, "0\r"},
                             {"ATS0=0\r", "0\r"},
                             {"ATdt5551234\r", "1\r", Carrier(true)},
                             {"frame", "answer"},
                             {"+++", "0\r"}});
    TPCASettings settings = Phone("5551234");
    settings.ComPort.InitString = "ATS0=0";
    auto channel = Make(settings);
    ASSERT_EQ(channel->LastError(), pceOK);
    EXPECT_EQ(lines->Events(), (Events{"DTR-", "RTS-", "RTS+", "DTR+"}));
    ASSERT_EQ(channel->Open(), 0);
    EXPECT_EQ(channel->LastError(), pceOK);
    // The channel adds the carriage return to InitString and sends it after its own first command.
    // The peer stores bytes before it replies, so the text is complete once Open() has returned.
    EXPECT_EQ(modem.Received(), kInit + "ATS0=0\rATdt5551234\r");

    ASSERT_EQ(Write(*channel, "frame"), 0);
    std::string text;
    ASSERT_EQ(Read(*channel, text), 0);
    EXPECT_EQ(text, "answer");

    // The pseudo-terminal is still open here; the lost carrier alone makes both calls fail.
    lines->DCD = false;
    EXPECT_EQ(Write(*channel, "frame"), -1);
    EXPECT_EQ(channel->LastError(), pceConnectionLost);
    EXPECT_EQ(Read(*channel, text), -1);
    EXPECT_EQ(channel->LastError(), pceConnectionLost);

    lines->ClearEvents();
    EXPECT_EQ(channel->Disconnect(), 0);
    EXPECT_TRUE(modem.WaitFor("+++"));
    EXPECT_EQ(lines->Events(), (Events{"DTR-", "RTS-"}));
}

// Numeric and worded forms of OK pass, also with text before the word or no line end after it. An
// empty reply keeps the peer silent, so Open() has to give up by its own time limit.
TEST_F(ModemLine, PhoneModemRepliesToTheFirstCommand) {
    struct Case {
        const char* reply;
        int result;
        int error;
    };
    const Case cases[] = {
        {"0\r", 0, pceOK},         {"OK\r\n", 0, pceOK},    {"\r\nOK\r\n", 0, pceOK},
        {"AT OK", 0, pceOK},       {"", -1, pceModemInitFailed}, {"4\r", -1, pceModemInitFailed},
        {"ERROR\r\n", -1, pceModemInitFailed},
    };
    for (const auto& c : cases) {
        TPseudoTerminal line;
        ASSERT_TRUE(line.Open());
        // The previous case may have left the carrier on, and with a carrier present Open() sends
        // no commands at all.
        lines->DCD = false;
        ScriptedPeer modem(line, {{kInit, c.reply}, {"ATd\r", "1\r", Carrier(true)}});
        TPCASettings settings = Phone("");
        settings.ComPort.PortName = line.SlavePath();
        auto channel = Make(settings);
        EXPECT_EQ(channel->Open(), c.result) << c.reply;
        EXPECT_EQ(channel->LastError(), c.error) << c.reply;
        if (c.result == 0) {
            EXPECT_TRUE(modem.WaitFor("ATd\r")) << c.reply;
        }
    }
}

TEST_F(ModemLine, PhoneModemDialForms) {
    const std::pair<TPCASettings, std::string> cases[] = {
        {Phone("123", true), "ATdt123\r"},
        {Phone("123", false), "ATdp123\r"},
        {Phone(""), "ATd\r"},
    };
    // ToneDial picks t or p after ATd; without a number neither is sent, so the last case is ATd
    // and a carriage return.
    for (const auto& [settings, dial] : cases) {
        TPseudoTerminal line;
        ASSERT_TRUE(line.Open());
        lines->DCD = false;
        ScriptedPeer modem(line, {{kInit, "0\r"}, {dial, "1\r", Carrier(true)}});
        TPCASettings s = settings;
        s.ComPort.PortName = line.SlavePath();
        auto channel = Make(s);
        EXPECT_EQ(channel->Open(), 0) << dial;
        EXPECT_EQ(modem.Received(), kInit + dial);
    }
}

TEST_F(ModemLine, PhoneModemThatHoldsACarrierIsTakenAsConnected) {
    lines->DCD = true;
    ScriptedPeer modem(pty, {});
    auto channel = Make(Phone("1"));
    EXPECT_EQ(channel->Open(), 0);
    // Gives the peer's thread time to pick up bytes that should not have been sent; without the
    // wait the check could pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(modem.Received(), "");
}

TEST_F(ModemLine, PhoneModemWithoutCarrierAfterDiallingHangsUp) {
    // The peer answers the dialling with 3 and leaves DCD off, so Open() fails and hangs up by
    // itself, without a Disconnect() call.
    ScriptedPeer modem(pty, {{kInit, "0\r"}, {"ATdt77\r", "3\r"}});
    auto channel = Make(Phone("77"));
    lines->ClearEvents();
    EXPECT_EQ(channel->Open(), -1);
    EXPECT_EQ(channel->LastError(), pceModemConnectFailed);
    EXPECT_TRUE(modem.WaitFor("ATdt77\r+++"));
    EXPECT_EQ(lines->Events(), (Events{"DTR-", "RTS-"}));
}

TEST_F(ModemLine, ModemWithoutCTSIsNotFound) {
    lines->CTS = false;
    EXPECT_EQ(Make(Phone("1"))->LastError(), pceModemNotFound);
    EXPECT_EQ(Make(Radio("", "B"))->LastError(), pceModemNotFound);
}

TEST_F(ModemLine, ControlCharactersInModemStringsAreRefusedBeforeAnythingIsSent) {
    ScriptedPeer modem(pty, {});
    TPCASettings injected = Phone("5551234\rATH1");
    TPCASettings badInit = Phone("1");
    badInit.ComPort.InitString = "ATZ\nAT&F";
    // The strings hold a carriage return, a line feed, ESC, DEL and a character outside ASCII. The
    // last one is valid UTF-8 and still refused, while the Cyrillic word further down is accepted.
    const TPCASettings cases[] = {injected, badInit, Radio("", "BASE\x1b"), Radio("AT\x7f", "BASE"),
                                  Radio("", "\xe6\x97\xa5")};
    for (const auto& settings : cases) {
        lines->ClearEvents();
        auto channel = Make(settings);
        EXPECT_EQ(channel->LastError(), pceBadModemString);
        EXPECT_EQ(channel->Open(), -1);
        EXPECT_EQ(channel->LastError(), pceBadModemString);
        // No logged event means the strings are checked before the lines are touched.
        EXPECT_TRUE(lines->Events().empty());
    }
    // A clean channel refuses the same strings in new settings.
    lines->DCD = true;
    auto channel = Make(Phone("1"));
    ASSERT_EQ(channel->LastError(), pceOK);
    EXPECT_EQ(channel->ApplySettings(injected), -1);
    EXPECT_EQ(channel->LastError(), pceBadModemString);
    TPCASettings got;
    // The refused settings must not replace the old ones, so the number is still 1.
    channel->GetSettings(got);
    EXPECT_EQ(got.ComPort.PhoneNumber, "1");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(modem.Received(), "");

    EXPECT_TRUE(IsValidModemString("ATS0=0 &K0 +7(495)123-45-67,,#*"));
    EXPECT_TRUE(IsValidModemString("Позывной"));
    // The length of 3 keeps the zero byte in the string; without it the text would end after A.
    EXPECT_FALSE(IsValidModemString(std::string("A\0B", 3)));
    EXPECT_FALSE(IsValidModemString("\xff"));
}

TEST_F(ModemLine, RadioModemCallsAndHangsUp) {
    // Hanging up takes two steps: three 0x03 bytes, answered here with the cmd: prompt, and then D
    // with a carriage return.
    ScriptedPeer modem(pty, {{"ATR1\r", "\r\ncmd:"},
                             {"c BASE7\r", "CONNECTED\r", Carrier(true)},
                             {"\x03\x03\x03", "\r\ncmd:"},
                             {"D\r", "\r\n"}});
    auto channel = Make(Radio("ATR1", "BASE7"));
    ASSERT_EQ(channel->LastError(), pceOK);
    ASSERT_EQ(channel->Open(), 0);
    EXPECT_EQ(modem.Received(), "ATR1\rc BASE7\r");
    lines->ClearEvents();
    EXPECT_EQ(channel->Disconnect(), 0);
    // The literal is split before D because D is a hex digit and would be read as part of the
    // escape.
    EXPECT_TRUE(modem.WaitFor("c BASE7\r\x03\x03\x03" "D\r"));
    EXPECT_EQ(lines->Events(), (Events{"DTR-", "RTS-"}));
}

TEST_F(ModemLine, RadioModemWithoutInitStringIsCalledAtOnce) {
    ScriptedPeer modem(pty, {{"c FAR\r", "CONNECTED\r", Carrier(true)}});
    auto channel = Make(Radio("", "FAR"));
    EXPECT_EQ(channel->Open(), 0);
    EXPECT_EQ(modem.Received(), "c FAR\r");
}

TEST_F(ModemLine, RadioModemRefusesInitWithoutPrompt) {
    // The reply lacks the cmd: prompt, so Open() ends with an init error and the call sign is
    // never sent.
    ScriptedPeer modem(pty, {{"ATR1\r", "ERROR\r\n"}});
    auto channel = Make(Radio("ATR1", "FAR"));
    EXPECT_EQ(channel->Open(), -1);
    EXPECT_EQ(channel->LastError(), pceModemInitFailed);
    EXPECT_EQ(modem.Received(), "ATR1\r");
}

TEST_F(ModemLine, RadioModemWithoutCarrierAfterTheCallHangsUp) {
    // The call is answered but DCD stays off, which counts as a failed connection; the channel
    // then sends the same hang-up bytes as Disconnect().
    ScriptedPeer modem(pty, {{"c FAR\r", "NO ANSWER\r"}});
    auto channel = Make(Radio("", "FAR"));
    EXPECT_EQ(channel->Open(), -1);
    EXPECT_EQ(channel->LastError(), pceModemConnectFailed);
    EXPECT_TRUE(modem.WaitFor("c FAR\r\x03\x03\x03" "D\r"));
}

TEST_F(ModemLine, DirectLineWakeUpSequenceAndRelease) {
    auto channel = Make(MakeComPortSettings(pty.SlavePath(), 9600, cpmDirect));
    ASSERT_EQ(channel->LastError(), pceOK);
    EXPECT_EQ(lines->Events(), (Events{"DTR-", "RTS-"}));
    lines->ClearEvents();
    ASSERT_EQ(channel->Open(), 0);
    // Open() raises, lowers and raises both lines, RTS before DTR each time.
    EXPECT_EQ(lines->Events(), (Events{"RTS+", "DTR+", "RTS-", "DTR-", "RTS+", "DTR+"}));

    // A direct line ignores the carrier.
    lines->DCD = false;
    ScriptedPeer meter(pty, {{"request", "response"}});
    ASSERT_EQ(Write(*channel, "request"), 0);
    std::string text;
    ASSERT_EQ(Read(*channel, text), 0);
    EXPECT_EQ(text, "response");

    lines->ClearEvents();
    EXPECT_EQ(channel->Disconnect(), 0);
    EXPECT_EQ(lines->Events(), (Events{"DTR-", "RTS-"}));
    lines->ClearEvents();
    channel.reset();
    EXPECT_TRUE(lines->Events().empty());  // released once only

    TPCASettings quiet = MakeComPortSettings(pty.SlavePath(), 9600, cpmDirect);
    quiet.ComPort.LineControl = false;
    channel = Make(quiet);
    lines->ClearEvents();
    EXPECT_EQ(channel->Open(), 0);
    EXPECT_TRUE(lines->Events().empty());
}

TEST_F(ModemLine, CheckDeviceReadsDSR) {
    auto channel = Make(MakeComPortSettings(pty.SlavePath(), 9600, cpmDirect));
    EXPECT_EQ(channel->CheckDevice(), pceDeviceUndefined);
    lines->DSR = true;
    EXPECT_EQ(channel->CheckDevice(), pceOK);
}

TEST_F(ModemLine, OpticalProbeSwitchesToTheRequestedRate) {
    ScriptedPeer probe(pty, {});
    auto channel = Make(MakeComPortSettings(pty.SlavePath(), 38400, cpmOptoProbe));
    ASSERT_EQ(channel->LastError(), pceOK);
    EXPECT_EQ(lines->Events(), (Events{"DTR+", "RTS+"}));  // the probe is fed from the lines
    lines->ClearEvents();
    ASSERT_EQ(channel->Open(), 0);
    EXPECT_EQ(channel->LastError(), pceOK);
    // The first six events match the wake-up of a direct line; the probe gets one more pulse on
    // RTS.
    EXPECT_EQ(lines->Events(), (Events{"RTS+", "DTR+", "RTS-", "DTR-", "RTS+", "DTR+", "RTS-", "RTS+"}));
    EXPECT_TRUE(probe.WaitFor("\x16"));
    // 38400 has the speed code 22, which is 0x16, and that single byte is all the probe receives.
    EXPECT_EQ(probe.Received(), "\x16");
}

TEST(OptoProbe, SpeedCodes) {
    // The rates 4800, 38400 and 0 give 22, the same code as 9600.
    const std::pair<int, int> cases[] = {{2400, 26},  {9600, 22},  {19200, 19}, {57600, 17},
                                         {115200, 16}, {38400, 22}, {4800, 22}, {0, 22}};
    for (const auto& [baud, code] : cases) EXPECT_EQ(OptoProbeSpeedCode(baud), code) << baud;
}

TEST(OptoProbe, WithoutControlLinesThePulsesAreSkipped) {
    TPseudoTerminal pty;
    ASSERT_TRUE(pty.Open());
    TComPortOptions options;
    options.Timings = test::FastTimings();
    // LineControl isn't set in the options, so no line can be moved, yet Open() succeeds and the
    // code for 19200, which is 19, still goes out.
    TPCAComPort channel(MakeComPortSettings(pty.SlavePath(), 19200, cpmOptoProbe), options);
    ASSERT_EQ(channel.LastError(), pceOK);
    EXPECT_EQ(channel.Open(), 0);
    char code = 0;
    EXPECT_EQ(pty.Read(&code, 1, 1000, 0, nullptr).Count, 1u);
    EXPECT_EQ(code, 19);
}

}  // namespace
}  // namespace kt2
