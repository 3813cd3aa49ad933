/*
 * Runs the request and answer exchange of TR9 against a channel that plays back prepared chunks
 * instead of a real line. A test first queues the answer, then calls a read, write or password
 * method, and finally compares the returned flag, the status code with its text, the frames
 * written and the time limits used for reading. Codes from 0 up come from the status byte of the
 * meter, while negative ones are set locally. Prepared answers must carry the address, type code
 * and command of the request, or the device does not take them as its own.
 */
#include "protocol/r9.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "common/exceptions.h"

namespace kt2 {
namespace {

// A channel that plays back a script: each Read takes what it can of the first chunk; an empty
// chunk, or the end of the script, is silence (the time-out of the real channels).
class TScriptedChannel : public TPCACustom {
public:
    // The settings are also kept in a copy that GetSettings hands out, because the time limits of
    // an exchange depend on them.
    explicit TScriptedChannel(const TPCASettings& settings) : TPCACustom(settings), FSettings(settings) {
        FLastError = pceOK;
    }

    int GetSettings(TPCASettings& settings) override {
        settings = FSettings;
        FLastError = pceOK;
        return 0;
    }
    int Write(const uint8_t* buffer, size_t count, size_t& written) override {
        // The whole buffer is recorded even when WriteLimit cuts the write short, so Writes shows
        // what the device tried to send.
        Writes.emplace_back(buffer, buffer + count);
        written = count > WriteLimit ? WriteLimit : count;
        FLastError = written == count ? pceOK : pceWriteError;
        return written == count ? 0 : -1;
    }
    int Read(uint8_t* buffer, size_t count, int limitMs, size_t& read) override {
        // Recorded before the outcome is known, so a read that ends in silence counts too.
        Limits.push_back(limitMs);
        read = 0;
        if (Chunks.empty() || Chunks.front().empty()) {
            // An empty chunk is used up by one silent read and the next Read goes on with the
            // chunk after it. A finished script stays silent.
            if (!Chunks.empty()) Chunks.pop_front();
            FLastError = pceReadError;
            return -1;
        }
        const TDevByteArray& chunk = Chunks.front();
        // A read does not cross a chunk border: asked for 25 bytes with 9 left in the chunk, it
        // returns 9 and the caller has to ask again for the other 16.
        const size_t left = chunk.size() - FOffset;
        read = count < left ? count : left;
        std::copy(chunk.begin() + static_cast<long>(FOffset),
                  chunk.begin() + static_cast<long>(FOffset + read), buffer);
        FOffset += read;
        if (FOffset == chunk.size()) {
            Chunks.pop_front();
            FOffset = 0;
        }
        FLastError = pceOK;
        return 0;
    }
    // Does nothing, so a purge cannot throw away the answer that was queued before the request.
    void Purge() override {}

    std::deque<TDevByteArray> Chunks;
    std::vector<TDevByteArray> Writes;
    std::vector<int> Limits;
    // The default means no limit; a smaller value makes longer writes fail after that many bytes.
    size_t WriteLimit = SIZE_MAX;

private:
    TPCASettings FSettings;
    // Bytes already taken from the front chunk; it must return to 0 whenever that chunk is
    // dropped, or the next one would start in the middle.
    size_t FOffset = 0;
};

TPCASettings DirectLine() {
    TPCASettings s;
    s.Kind = pcaComPort;
    s.ComPort.PortName = "/dev/ttyS0";
    s.ComPort.BaudRate = 9600;
    s.ComPort.Mode = cpmDirect;
    return s;
}

// The device takes over the channel, and the plain pointer is kept only to fill the script and
// look at the records. It is valid no longer than the device is.
struct TFixture {
    TScriptedChannel* channel;
    std::unique_ptr<TR9> device;

    explicit TFixture(const TPCASettings& settings = DirectLine()) {
        auto ch = std::make_unique<TScriptedChannel>(settings);
        channel = ch.get();
        device = std::make_unique<TR9>(std::move(ch));
        device->DeviceAddress = 1;
        device->DeviceTypeCode = 12;
    }
};

TQZRequestDescriptor SystemData() {
    TQZRequestDescriptor d;
    d.Cmd = 10;
    d.Cmd1 = 2;
    return d;
}

// Address 1 and type code 12 repeat what TFixture sets on the device; an answer with another value
// in these fields would not match the request.
TFrameHeader RequestHeader(uint8_t cmd1, bool write, uint16_t address = 1) {
    return MakeRequestHeader(10, cmd1, write, address, 12);
}

TDevByteArray Answer(uint8_t status, size_t size, uint8_t cmd1 = 2, bool write = false,
                     uint16_t address = 1) {
    TDevByteArray data(size);
    // The step of 7 gives neighbouring bytes different values, so shifted or swapped data is
    // noticed. The value wraps at 256: index 36 gives 253, index 37 gives 260 - 256 = 4.
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 7 + 1);
    return BuildResponse(RequestHeader(cmd1, write, address), status, data.data(), data.size());
}

// Joins the parts into one chunk, so stray bytes and the answer can arrive in a single read; as
// separate chunks they would need at least two.
TDevByteArray Cat(std::initializer_list<TDevByteArray> parts) {
    TDevByteArray r;
    for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}

enum class TOp { Read105, ReadAny, Write, Password };

// One row of the exchange table. The script is a function, so its frames are built when the case
// runs and not while the table itself is initialised.
struct TExchangeCase {
    const char* name;
    TOp op;
    std::function<std::deque<TDevByteArray>()> script;
    bool ok;
    int status;
    const char* text;        // expected status text (empty: not checked)
    size_t received = 0;     // data length handed back by a successful read
};

// gtest finds this by its name and prints the case name in messages instead of the raw bytes of
// the structure.
void PrintTo(const TExchangeCase& c, std::ostream* os) { *os << c.name; }

class TR9Exchange : public testing::TestWithParam<TExchangeCase> {};

// Plays one script against one command and checks everything the caller can see afterwards. The
// buffer is compared only for reads, since the other commands return no data.
TEST_P(TR9Exchange, Outcome) {
    const TExchangeCase& c = GetParam();
    TFixture f;
    f.channel->Chunks = c.script();
    bool ok = false;
    TDevByteArray buffer;
    size_t expected = 0;
    switch (c.op) {
        case TOp::Read105:
            expected = 105;
            buffer.assign(105, 0xEE);
            ok = f.device->ReadCommand(SystemData(), nullptr, 0, expected, buffer);
            break;
        case TOp::ReadAny:
            // A zero size with an empty buffer asks for data of any length; the call then resizes
            // the buffer and stores the length in expected.
            ok = f.device->ReadCommand(SystemData(), nullptr, 0, expected, buffer);
            break;
        case TOp::Write: {
            const TDevByteArray data(7, 0x31);
            TQZRequestDescriptor d;
            // Cmd keeps its default here, and the prepared answers are built for command 10, so
            // that default has to be 10 for the answer to match.
            d.Cmd1 = 50;
            d.DataLength = 7;
            ok = f.device->WriteCommand(d, data.data(), data.size());
            break;
        }
        case TOp::Password:
            ok = f.device->SendPassword(0, "Abc123");
            break;
    }
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(f.device->Status(), c.status);
    if (*c.text) {
        EXPECT_EQ(f.device->StatusText(), c.text);
    }
    // One frame goes out whatever the outcome, so the device does not repeat a request on its own.
    ASSERT_EQ(f.channel->Writes.size(), 1u);
    if (ok && (c.op == TOp::Read105 || c.op == TOp::ReadAny)) {
        EXPECT_EQ(expected, c.received);
        const TDevByteArray& r = f.device->Response();
        // Response starts at the header even if stray bytes came first, so the data lies between
        // byte 24 and the closing checksum byte.
        EXPECT_EQ(buffer, TDevByteArray(r.begin() + 24, r.end() - 1));
    }
    if (!ok && (c.op == TOp::Read105)) {
        // A failed fixed-size read leaves the caller's buffer alone.
        EXPECT_EQ(buffer, TDevByteArray(105, 0xEE));
    }
}

// Rows differ in what arrives and in how much of it is accepted. The two kMaxStrayBytes rows mark
// the exact bound: that many bytes before the header are skipped, one more ends in -4. For -1 the
// text gives the expected and received counts when a complete answer has the wrong length, as in
// 105 against 40, but not when the data breaks off.
const TExchangeCase kExchangeCases[] = {
    {"SystemDataRead", TOp::Read105, [] { return std::deque<TDevByteArray>{Answer(0, 105)}; }, true, 0,
     "ошибки нет", 105},
    {"ThreeStrayBytes", TOp::Read105,
     [] { return std::deque<TDevByteArray>{{0xFF, 0x00, 0x7E}, Answer(0, 105)}; }, true, 0, "", 105},
    {"StrayBytesThenBusy", TOp::Read105,
     [] { return std::deque<TDevByteArray>{Cat({{1, 2, 3}, Answer(7, 0)})}; }, false, 7, "прибор занят"},
    {"Silence", TOp::Read105, [] { return std::deque<TDevByteArray>{}; }, false, -3,
     "нет ответа от прибора"},
    {"HeaderOf24BytesThenSilence", TOp::Read105,
     [] {
         TDevByteArray a = Answer(0, 105);
         // The header is complete but its checksum byte is missing. The first stage wants 25
         // bytes, so this still counts as no answer.
         a.resize(24);
         return std::deque<TDevByteArray>{a};
     },
     false, -3, "нет ответа от прибора"},
    {"ShortData", TOp::Read105, [] { return std::deque<TDevByteArray>{Answer(0, 40)}; }, false, -1,
     "ошибка чтения из порта / количество прочитанных данных несоответствует ожидаемому. "
     "Ожидалось, байт: 105, Прочитано, байт: 40"},
    {"DataStopsHalfWay", TOp::Read105,
     [] {
         TDevByteArray a = Answer(0, 105);
         // 70 of 130 bytes: the first 25 arrive, then 45 of the remaining 105. Silence after that
         // is a read error, not a missing answer.
         a.resize(70);
         return std::deque<TDevByteArray>{a};
     },
     false, -1,
     "ошибка чтения из порта / количество прочитанных данных несоответствует ожидаемому"},
    {"DataInPieces", TOp::Read105,
     [] {
         const TDevByteArray a = Answer(0, 105);
         std::deque<TDevByteArray> chunks;
         // 130 bytes make fourteen chunks of 9 and a last one of 4, which is why the end is
         // clamped. The first 25 bytes end inside the third chunk, so its last 2 bytes have to be
         // kept for the data stage.
         for (size_t i = 0; i < a.size(); i += 9)
             chunks.emplace_back(a.begin() + static_cast<long>(i),
                                 a.begin() + static_cast<long>(std::min(a.size(), i + 9)));
         return chunks;
     },
     true, 0, "", 105},
    {"AnyLengthWithStatus26", TOp::ReadAny, [] { return std::deque<TDevByteArray>{Answer(26, 17)}; },
     true, 26, "данные за текущий период", 17},
    {"AnyLengthEmpty", TOp::ReadAny, [] { return std::deque<TDevByteArray>{Answer(0, 0)}; }, true, 0,
     "", 0},
    {"AnyLengthWithErrorStatus", TOp::ReadAny, [] { return std::deque<TDevByteArray>{Answer(4, 0)}; },
     false, 4, "нет данных"},
    // A fixed-size read answered with a non-zero status is not data, even at the right length.
    {"FixedSizeWithStatus26", TOp::Read105, [] { return std::deque<TDevByteArray>{Answer(26, 105)}; },
     false, 26, "данные за текущий период"},
    {"FixedSizeWithStatus1", TOp::Read105, [] { return std::deque<TDevByteArray>{Answer(1, 105)}; },
     false, 1, "данные не готовы"},
    // Meter bytes that would be local codes as a signed byte stay meter codes.
    {"StatusByte253", TOp::Read105, [] { return std::deque<TDevByteArray>{Answer(253, 0)}; }, false,
     253, "неизвестная ошибка (253)"},
    {"StatusByte255", TOp::ReadAny, [] { return std::deque<TDevByteArray>{Answer(255, 0)}; }, false,
     255, "неизвестная ошибка (255)"},
    {"CorruptData", TOp::Read105,
     [] {
         TDevByteArray a = Answer(0, 105);
         // Byte 60 is data byte 36. The length and header still fit, so only the checksum can
         // reveal the change.
         a[60] ^= 0x04;
         return std::deque<TDevByteArray>{a};
     },
     false, -20, "неверная контрольная сумма ответа"},
    {"CorruptHeaderOnlyAnswer", TOp::ReadAny,
     [] {
         TDevByteArray a = Answer(0, 0);
         // With no data the checksum directly follows the header, at index 24.
         a[24] ^= 0xFF;
         return std::deque<TDevByteArray>{a};
     },
     false, -20, "неверная контрольная сумма ответа"},
    {"AnswerForAnotherAddress", TOp::Read105,
     [] { return std::deque<TDevByteArray>{Answer(0, 0, 2, false, 2)}; }, false, -4,
     "был получен не заголовок посылки ответа"},
    {"EndlessStrayBytes", TOp::Read105,
     [] { return std::deque<TDevByteArray>{Cat({TDevByteArray(kMaxStrayBytes + 1, 0x55), Answer(0, 105)})}; },
     false, -4, "был получен не заголовок посылки ответа"},
    {"StrayBytesUpToTheBound", TOp::Read105,
     [] { return std::deque<TDevByteArray>{Cat({TDevByteArray(kMaxStrayBytes, 0x55), Answer(0, 105)})}; },
     true, 0, "", 105},
    {"WriteAccepted", TOp::Write,
     [] { return std::deque<TDevByteArray>{Answer(0, 0, 50, true)}; }, true, 0, ""},
    {"WriteAnsweredWithData", TOp::Write,
     [] { return std::deque<TDevByteArray>{Answer(0, 3, 50, true)}; }, false, -1,
     "ошибка чтения из порта / количество прочитанных данных несоответствует ожидаемому. "
     "Ожидалось, байт: 0, Прочитано, байт: 3"},
    {"WriteRefused", TOp::Write, [] { return std::deque<TDevByteArray>{Answer(15, 0, 50, true)}; },
     false, 15, "пароль не снят, посылка отклонена"},
    {"PasswordAccepted", TOp::Password, [] { return std::deque<TDevByteArray>{Answer(0, 0, 5, true)}; },
     true, 0, ""},
    {"PasswordWrong", TOp::Password, [] { return std::deque<TDevByteArray>{Answer(17, 0, 5, true)}; },
     false, 17, "неверный пароль"},
    {"PasswordAnsweredWithData", TOp::Password,
     [] { return std::deque<TDevByteArray>{Answer(0, 4, 5, true)}; }, false, -1, ""},
};

// The case names become part of the test names, so they must be unique and contain only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Cases, TR9Exchange, testing::ValuesIn(kExchangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TR9, RequestFramesOnTheWire) {
    TFixture f;
    f.channel->Chunks = {Answer(0, 105)};
    size_t expected = 105;
    TDevByteArray buffer(105);
    ASSERT_TRUE(f.device->ReadCommand(SystemData(), nullptr, 0, expected, buffer));
    EXPECT_EQ(f.channel->Writes[0],
              (TDevByteArray{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x02, 0x01, 0x00, 0x0C, 0x00, 0x01,
                             0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x07, 0x01, 0x00, 0x00, 0x00, 0x74}));
    // Header limit for the 25 header bytes, data limit for the rest (direct line).
    EXPECT_EQ(f.channel->Limits, (std::vector<int>{1000, 5000}));

    TQZRequestDescriptor d;
    d.Cmd1 = 15;
    d.DataLength = 3;
    d.IntervalKind = kIntervalKindNext;
    const TDevByteArray data = {9, 8, 7};
    // The answer carries the default interval kind although the request asks for another one; that
    // field is not compared when an answer is matched.
    f.channel->Chunks = {BuildResponse(MakeRequestHeader(10, 15, true, 1, 12), 0, nullptr, 0)};
    ASSERT_TRUE(f.device->WriteCommand(d, data.data(), data.size()));
    EXPECT_EQ(f.channel->Writes[1], BuildFrame(MakeRequestHeader(10, 15, true, 1, 12, 11), data));
    // 15 + 128 = 143, the second command byte with the write bit set.
    EXPECT_EQ(f.channel->Writes[1][7], 143);

    // A read with request data.
    TQZRequestDescriptor r;
    r.Cmd1 = 79;
    // The part number is echoed by the meter and compared, so the answer below has to carry 3 as
    // well.
    r.PartNumber = 3;
    const TDevByteArray request = {1, 2, 3, 4};
    // The temporary data array lives until the end of this statement, long enough for
    // BuildResponse to put its bytes into the frame.
    f.channel->Chunks = {BuildResponse(MakeRequestHeader(10, 79, false, 1, 12, 1, 3), 0,
                                       TDevByteArray(10, 5).data(), 10)};
    TDevByteArray any;
    expected = 0;
    ASSERT_TRUE(f.device->ReadCommand(r, request.data(), request.size(), expected, any));
    EXPECT_EQ(f.channel->Writes[2], BuildFrame(MakeRequestHeader(10, 79, false, 1, 12, 1, 3), request));
    EXPECT_EQ(any, TDevByteArray(10, 5));

    // A size that differs from DataLength, here 2 against 3, throws instead of setting a status.
    EXPECT_THROW(f.device->WriteCommand(d, data.data(), 2), Exception);
}

TEST(TR9, SilenceWaitsOneHeaderLimitPerChannelClass) {
    struct {
        TPCASettings settings;
        int limit;
    } cases[] = {{DirectLine(), 1000}, {{}, 3000}, {{}, 2000}, {{}, 15000}};
    // Each row needs its own kind or mode because the time limit follows from the channel settings
    // alone.
    cases[1].settings.Kind = pcaEthernetTCP;
    cases[2].settings = DirectLine();
    cases[2].settings.ComPort.Mode = cpmPhoneModem;
    cases[3].settings = DirectLine();
    cases[3].settings.ComPort.Mode = cpmRadioModem;
    for (const auto& c : cases) {
        TFixture f(c.settings);
        size_t expected = 105;
        TDevByteArray buffer(105);
        EXPECT_FALSE(f.device->ReadCommand(SystemData(), nullptr, 0, expected, buffer));
        EXPECT_EQ(f.device->Status(), -3);
        // Exactly one read: after a silent header stage the data limit is not waited for as well,
        // so a dead line costs a radio modem 15 seconds and no more.
        EXPECT_EQ(f.channel->Limits, std::vector<int>{c.limit});
    }
    // Without a channel the limits are those of a direct line.
    EXPECT_EQ(R9TimeLimits(nullptr), (TR9TimeLimits{1000, 5000}));
    TPCASettings probe = DirectLine();
    probe.ComPort.Mode = cpmOptoProbe;
    // The temporary fixture is destroyed only after the comparison, so its channel still exists
    // while the limits are looked up.
    EXPECT_EQ(R9TimeLimits(TFixture(probe).channel), (TR9TimeLimits{1000, 5000}));
}

TEST(TR9, BadArgumentsSendNothing) {
    TFixture f;
    TDevByteArray buffer;
    size_t expected = 105;  // a size without a buffer
    EXPECT_FALSE(f.device->ReadCommand(SystemData(), nullptr, 0, expected, buffer));
    EXPECT_EQ(f.device->Status(), -7);
    EXPECT_EQ(f.device->StatusText(), "ошибка при задании параметров функции чтения данных");
    // A refused call also clears the size. The next call relies on this: it passes a buffer of 10
    // bytes together with a size of 0.
    EXPECT_EQ(expected, 0u);
    buffer.assign(10, 0);
    EXPECT_FALSE(f.device->ReadCommand(SystemData(), nullptr, 0, expected, buffer));  // buffer, no size
    EXPECT_EQ(f.device->Status(), -7);

    // Length is counted in characters, not bytes: six Cyrillic letters take 12 bytes in UTF-8 and
    // still get -6, not -5. It is also tested before the characters are, so nine Cyrillic letters
    // give -5 although they are not permitted either.
    struct {
        const char* password;
        int status;
        const char* text;
    } passwords[] = {{"123456789", -5, "пароль должен содержать максимум 8 символов"},
                     {"pass_1", -6, "недопустимые символы в пароле"},
                     {"пароль", -6, "недопустимые символы в пароле"},
                     {"парольпар", -5, "пароль должен содержать максимум 8 символов"}};
    for (const auto& p : passwords) {
        EXPECT_FALSE(f.device->SendPassword(0, p.password));
        EXPECT_EQ(f.device->Status(), p.status) << p.password;
        EXPECT_EQ(f.device->StatusText(), p.text);
    }
    EXPECT_TRUE(f.channel->Writes.empty());
}

TEST(TR9, PartialWriteIsAWriteError) {
    TFixture f;
    // The request has 25 bytes, so the write stops after 10 and reports an error.
    f.channel->WriteLimit = 10;
    f.channel->Chunks = {Answer(0, 105)};
    size_t expected = 105;
    TDevByteArray buffer(105);
    EXPECT_FALSE(f.device->ReadCommand(SystemData(), nullptr, 0, expected, buffer));
    EXPECT_EQ(f.device->Status(), -2);
    EXPECT_EQ(f.device->StatusText(), "ошибка записи в порт / записаны не все необходимые данные");
    // No read was tried, although an answer was waiting in the script.
    EXPECT_TRUE(f.channel->Limits.empty());
}

TEST(TR9, PasswordFrames) {
    // The selector does not map to a run of consecutive commands, so each pair is spelled out.
    // Selector 6 gives command 0.
    const struct {
        int selector;
        uint8_t cmd1;
    } cases[] = {{0, 5}, {1, 43}, {2, 44}, {3, 6}, {4, 45}, {5, 46}, {6, 0}};
    for (const auto& c : cases) {
        // A new fixture for each row keeps Writes.at(0) the frame of that row.
        TFixture f;
        f.channel->Chunks = {BuildResponse(MakeRequestHeader(10, c.cmd1, true, 1, 12), 0, nullptr, 0)};
        EXPECT_TRUE(f.device->SendPassword(c.selector, "12345678"));
        // The password is sent with a closing zero byte, so 8 characters make 9 data bytes.
        const TDevByteArray data = {'1', '2', '3', '4', '5', '6', '7', '8', 0};
        EXPECT_EQ(f.channel->Writes.at(0), BuildFrame(MakeRequestHeader(10, c.cmd1, true, 1, 12), data))
            << c.selector;
    }
    TFixture f;
    f.channel->Chunks = {BuildResponse(MakeRequestHeader(10, 5, true, 1, 12), 0, nullptr, 0)};
    EXPECT_TRUE(f.device->SendPassword(0, ""));
    // Even an empty password sends its zero byte: 24 + 1 + 1 = 26.
    EXPECT_EQ(f.channel->Writes.at(0).size(), 26u);
}

TEST(TR9, StatusTexts) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "ошибки нет"},
        {11, "запись коэффициентов возможна только после установки прибора в режим \"Калибровка\""},
        {37, "Регистрация уже запущена по команде оператора"},
        {38, "неизвестная ошибка (38)"},
        {99, "неизвестная ошибка (99)"},
        {100, "нарушение логики работы прибора"},
        {-2, "ошибка записи в порт / записаны не все необходимые данные"},
        {-8, "Отмена ввода пароля"},
        {-9, "неизвестная ошибка (-9)"},
        {-20, "неверная контрольная сумма ответа"},
    };
    // The codes around the ends of the known ranges matter most: 37 has a text and 38 does not, -8
    // has one and -9 does not.
    for (const auto& c : cases) EXPECT_EQ(R9StatusText(c.code), c.text) << c.code;
    EXPECT_EQ(R9StatusText(-1, 105, 40),
              "ошибка чтения из порта / количество прочитанных данных несоответствует ожидаемому. "
              "Ожидалось, байт: 105, Прочитано, байт: 40");
}

// Knows a single command. The empty result for others makes GetCommandName fall back to its
// generic name.
std::string TestNames(uint8_t cmd, uint8_t cmd1, uint16_t, uint8_t, TCommandDirection) {
    return cmd == 10 && cmd1 == 2 ? "Системные данные" : "";
}

TEST(TR9, CommandNames) {
    TFixture f;
    EXPECT_EQ(f.device->GetCommandName(10, 2, 0, 1, cdRead), "Cmd 10/2 [10, 2]");
    // The provider is set on the class, not on the object, so it also affects devices that exist
    // already, such as this one.
    TR9::SetCommandNameProvider(&TestNames);
    EXPECT_EQ(f.device->GetCommandName(10, 2, 0, 1, cdRead), "Системные данные [10, 2]");
    EXPECT_EQ(f.device->GetCommandName(5, 1, 0, 1, cdWrite), "Cmd 5/1 [5, 1]");
    // Without this reset the provider would stay in force for tests that run later in the same
    // process.
    TR9::SetCommandNameProvider(nullptr);
}

}  // namespace
}  // namespace kt2
