/*
 * Runs single exchanges with a meter: it builds a request frame, writes it to the channel,
 * searches the incoming bytes for the matching header and reads the rest of the answer.
 * ReadCommand, WriteCommand and SendPassword share this path through SendFrame and
 * ReceiveResponse. The outcome is left in FStatus, negative for local failures and 0..255 for the
 * meter's own code, and the answer in FResponse. The next exchange reuses both, so a caller has to
 * fetch them before starting it.
 */
#include "protocol/r9.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>

#include "common/exceptions.h"
#include "common/format.h"

namespace kt2 {

namespace {

// Texts of the meter's codes 0..37.
const char* const kMeterStatusTexts[] = {
    "ошибки нет",
    "данные не готовы",
    "неверно поле Cmd",
    "неверно поле Cmd1",
    "нет данных",
    "протокол провалов и перенапряжений пуст",
    "неверное время начала (больше текущего времени прибора)",
    "прибор занят",
    "нет данных с запрашиваемым интервалом усреднения",
    "команда только на чтение",
    "команда только на запись",
    "запись коэффициентов возможна только после установки прибора в режим \"Калибровка\"",
    "в данных о протоколе содержится последнее сообщение",
    "данных в протоколе за запрашиваемый интервал нет",
    "полученные настройки эквиваленты имеющимся",
    "пароль не снят, посылка отклонена",
    "неверный формат данных",
    "неверный пароль",
    "запись данных возможна только после установки режима \"Стоп\"",
    "прибор уже запущен",
    "неверный номер модуля",
    "запрашиваемые данные не соответствуют версии прибора",
    "недопустимый интервал времени",
    "посылка содержит последние данные",
    "данные не найдены",
    "данных в архиве с полученного времени нет",
    "данные за текущий период",
    "недопустимая смена режима работы",
    "повторная коррекция времени в текущих сутках недопустима",
    "В режиме работы \"Стоп\" запись настроек к применению (на следующий стат. интервал) запрещена",
    "Ответ на данную посылку был передан",
    "Время не было записано в прибор",
    "Параметр не может быть записан на следующий интервал",
    "В данных содержится часть передаваемого массива",
    "Неверные настройки границ срабатывания регистратора аварийных событий",
    "Неверные настройки уровней или фронтов импульсных входов для регистатора аварийных событий",
    "Неверные настройки значений гистерезисов для регистатора аварийных событий",
    "Регистрация уже запущена по команде оператора",
};
// The array index is the status code, so a text inserted in the middle shifts all later ones. The
// count follows the table: 37 finds the last text, 38 goes on to the switch in R9StatusText.
constexpr int kMeterStatusCount = static_cast<int>(sizeof kMeterStatusTexts / sizeof *kMeterStatusTexts);

std::atomic<TCommandNameProvider> gCommandNameProvider{nullptr};

// Characters of a UTF-8 text.
size_t Utf8Length(std::string_view s) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so a Cyrillic letter of
    // two bytes adds 1.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool IsPasswordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string R9StatusText(int code, size_t expectedBytes, size_t receivedBytes) {
    if (code >= 0 && code < kMeterStatusCount) return kMeterStatusTexts[code];
    switch (code) {
        case kR9StatusLogicError:
            return "нарушение логики работы прибора";
        case r9sReadError: {
            std::string text =
                "ошибка чтения из порта / количество прочитанных данных несоответствует ожидаемому";
            if (expectedBytes != 0 || receivedBytes != 0)
                text += Format(". Ожидалось, байт: %d, Прочитано, байт: %d",
                               {static_cast<unsigned long long>(expectedBytes),
                                static_cast<unsigned long long>(receivedBytes)});
            return text;
        }
        case r9sWriteError:
            return "ошибка записи в порт / записаны не все необходимые данные";
        case r9sNoAnswer:
            return "нет ответа от прибора";
        case r9sNotHeader:
            return "был получен не заголовок посылки ответа";
        case r9sPasswordTooLong:
            return "пароль должен содержать максимум " + std::to_string(kR9MaxPasswordLength) + " символов";
        case r9sPasswordChars:
            return "недопустимые символы в пароле";
        case r9sReadArguments:
            return "ошибка при задании параметров функции чтения данных";
        case r9sPasswordCancelled:
            return "Отмена ввода пароля";
        case r9sResponseChecksum:
            return "неверная контрольная сумма ответа";
        default:
            return "неизвестная ошибка (" + std::to_string(code) + ")";
    }
}

TR9TimeLimits R9TimeLimits(TPCACustom* channel) {
    if (channel == nullptr) return {1000, 5000};
    TPCASettings settings;
    // Without settings the kind of line is unknown, so the longest limits apply, as for a radio
    // modem; a shorter limit could cut off a slow answer.
    if (channel->GetSettings(settings) != 0) return {15000, 30000};
    switch (settings.Kind) {
        case pcaComPort:
            switch (settings.ComPort.Mode) {
                case cpmDirect:
                case cpmOptoProbe:
                    return {1000, 5000};
                case cpmPhoneModem:
                    return {2000, 10000};
                case cpmRadioModem:
                    return {15000, 30000};
            }
            break;
        case pcaEthernetTCP:
            return {3000, 5000};
        case pcaNone:
            return {1000, 5000};
    }
    return {15000, 30000};
}

void TR9::SetCommandNameProvider(TCommandNameProvider provider) { gCommandNameProvider = provider; }

std::string TR9::GetErrorText(int code) const {
    return R9StatusText(code, FExpectedBytes, FReceivedBytes);
}

std::string TR9::GetCommandName(uint8_t cmd, uint8_t cmd1, uint16_t partNumber, uint8_t intervalKind,
                                TCommandDirection direction) const {
    std::string name;
    // The pointer is loaded once, so the one tested is the one called. With no name found, Cmd 10
    // and Cmd1 2 give "Cmd 10/2 [10, 2]".
    if (TCommandNameProvider provider = gCommandNameProvider.load())
        name = provider(cmd, cmd1, partNumber, intervalKind, direction);
    if (name.empty()) name = Format("Cmd %d/%d", {cmd, cmd1});
    return name + Format(" [%d, %d]", {cmd, cmd1});
}

// Returns 25 bytes, the header and its checksum, already a complete frame when there is no data.
// With data the last byte is not sent: the callers decode the header and let BuildFrame compute
// the checksum over everything.
TDevByteArray TR9::BuildRequestHeader(uint16_t partNumber, uint16_t dataLength, uint8_t cmd,
                                      uint8_t cmd1, uint8_t intervalKind, uint8_t fixedByte,
                                      const TFrameTimeStamp& timeStamp, uint16_t fixedWord) const {
    TFrameHeader h;
    h.PartNumber = partNumber;
    h.DataLength = dataLength;
    h.Cmd = cmd;
    h.Cmd1 = cmd1;
    h.DeviceAddress = DeviceAddress;
    h.DeviceTypeCode = DeviceTypeCode;
    h.IntervalKind = intervalKind;
    h.FixedByte = fixedByte;
    h.TimeStamp = timeStamp;
    h.FixedWord = fixedWord;
    TDevByteArray header(kFrameMinSize);
    EncodeHeader(h, header.data());
    header[kFrameHeaderSize] = CalcChecksum(header.data(), kFrameHeaderSize);
    return header;
}

// Read may deliver fewer bytes than asked, so the loop gathers the parts. limitMs is passed to
// each Read anew, so the whole wait can last longer; an error or a Read without bytes ends it with
// false.
bool TR9::ReadExact(uint8_t* buffer, size_t count, int limitMs) {
    size_t have = 0;
    while (have < count) {
        size_t got = 0;
        if (FChannel->Read(buffer + have, count - have, limitMs, got) != 0 || got == 0) return false;
        have += got;
    }
    return true;
}

// Returns the data length 0..65535 and leaves the 25 bytes in FResponse, or returns -1 with a
// local code in FStatus. FStatus starts as a read error, which is what remains if there is no
// channel.
int TR9::ReceiveHeader(const uint8_t* requestHeader) {
    FStatus = r9sReadError;
    try {
        if (!FChannel) return -1;
        const int limit = R9TimeLimits(FChannel.get()).HeaderMs;
        // 25 bytes are the shortest whole frame, so this first read never asks for more than an
        // answer holds. Byte 24 is the checksum if there is no data, otherwise the first data
        // byte.
        uint8_t window[kFrameMinSize];
        if (!ReadExact(window, kFrameMinSize, limit)) {
            FStatus = r9sNoAnswer;
            return -1;
        }
        // The window slides byte by byte over stray bytes, but not for ever.
        for (size_t skipped = 0;; ++skipped) {
            if (IsResponseHeader(window, requestHeader)) {
                FResponse.assign(window, window + kFrameMinSize);
                FStatus = window[22];
                // Low byte first: bytes 4 and 5 of 0x10 and 0x01 give 16 + 256 = 272.
                return window[4] | (window[5] << 8);
            }
            FStatus = r9sNotHeader;
            if (skipped >= kMaxStrayBytes) return -1;
            uint8_t next = 0;
            size_t got = 0;
            if (FChannel->Read(&next, 1, limit, got) != 0 || got == 0) return -1;
            std::memmove(window, window + 1, kFrameMinSize - 1);
            window[kFrameMinSize - 1] = next;
        }
    } catch (const std::exception&) {
        FStatus = r9sReadError;
        return -1;
    }
}

// Returns 0 both for an answer without data and for a failure, so the callers must look at FStatus
// to tell them apart.
int TR9::ReceiveResponse(const uint8_t* requestHeader) {
    FStatus = 0;
    FResponse.clear();
    const int n = ReceiveHeader(requestHeader);
    if (n <= 0) {
        // An answer without data: its 25 bytes are complete, so its checksum can be checked.
        if (n == 0 && !VerifyFrameChecksum(FResponse.data(), FResponse.size())) {
            FStatus = r9sResponseChecksum;
        }
        return 0;
    }
    // The 25 bytes in hand already include the first data byte, so n bytes are still to come. With
    // n = 4 the frame has 29 bytes: 24 of header, 1 data byte already read, then 3 data bytes and
    // the checksum.
    FResponse.resize(static_cast<size_t>(n) + kFrameMinSize);
    if (!ReadExact(FResponse.data() + kFrameMinSize, static_cast<size_t>(n),
                   R9TimeLimits(FChannel.get()).DataMs)) {
        FStatus = r9sReadError;
        return 0;
    }
    if (!VerifyFrameChecksum(FResponse.data(), FResponse.size())) {
        FStatus = r9sResponseChecksum;
        FResponse.clear();
        return 0;
    }
    return n;
}

bool TR9::SendFrame(const TDevByteArray& frame) {
    size_t written = 0;
    if (!FChannel || FChannel->Write(frame.data(), frame.size(), written) != 0 ||
        written < frame.size()) {
        FStatus = r9sWriteError;
        return false;
    }
    return true;
}

int TR9::SendReceive(const TDevByteArray& header, const uint8_t* requestData, size_t requestSize) {
    FStatus = 0;
    FResponse.clear();
    TDevByteArray frame;
    if (requestData != nullptr && requestSize > 0) {
        const TFrameHeader h = DecodeHeader(header.data());
        if (requestSize != h.DataLength)
            throw Exception(
                "Длина данных в заголовке и в переданном массиве Данных не соответствуют друг другу");
        frame = BuildFrame(h, requestData, requestSize);
    } else {
        frame.assign(header.begin(), header.begin() + kFrameMinSize);
    }
    if (!SendFrame(frame)) return 0;
    return ReceiveResponse(frame.data());
}

bool TR9::ReadCommand(const TQZRequestDescriptor& d, const uint8_t* requestData, size_t requestSize,
                      size_t& expectedSize, TDevByteArray& buffer) {
    FExpectedBytes = FReceivedBytes = 0;
    // Size and buffer must agree: both empty for any length, or a buffer of at least expectedSize
    // bytes. The request size must fit the 16-bit length field, because the cast below would cut
    // it.
    if ((expectedSize == 0) != buffer.empty() || buffer.size() < expectedSize ||
        requestSize > kMaxFrameDataSize) {
        FStatus = r9sReadArguments;
        expectedSize = 0;
        return false;
    }
    const TDevByteArray header =
        BuildRequestHeader(d.PartNumber, static_cast<uint16_t>(requestSize), d.Cmd,
                           static_cast<uint8_t>(d.Cmd1 & ~kWriteFlag), d.IntervalKind, d.FixedByte,
                           d.TimeStamp, d.FixedWord);
    const int n = SendReceive(header, requestData, requestSize);
    const size_t received = static_cast<size_t>(n);
    // A fixed-size read needs status 0: an answer with any other status is never taken as data.
    const bool ok = expectedSize > 0 ? received == expectedSize && FStatus == kR9StatusOK
                                     : FStatus == kR9StatusOK || FStatus == kR9StatusCurrentPeriod;
    const size_t wanted = expectedSize;
    expectedSize = received;
    if (ok) {
        if (buffer.empty()) buffer.assign(received, 0);
        if (received > 0)
            std::memcpy(buffer.data(), FResponse.data() + kFrameHeaderSize, received);
        return true;
    }
    // Status 0 gets here only when the length is wrong: 16 bytes wanted and 12 received become a
    // read error with both counts. Any other code is left for the caller.
    if (FStatus == kR9StatusOK) {
        FStatus = r9sReadError;
        if (wanted > 0) {
            FExpectedBytes = wanted;
            FReceivedBytes = received;
        }
    }
    return false;
}

bool TR9::WriteCommand(const TQZRequestDescriptor& d, const uint8_t* data, size_t size) {
    FStatus = 0;
    FExpectedBytes = FReceivedBytes = 0;
    if (size != d.DataLength)
        throw Exception(
            "Длина данных в заголовке и в переданном массиве Данных не соответствуют друг другу");
    const TDevByteArray header = BuildRequestHeader(
        d.PartNumber, d.DataLength, d.Cmd, static_cast<uint8_t>(d.Cmd1 | kWriteFlag), d.IntervalKind,
        d.FixedByte, d.TimeStamp, d.FixedWord);
    const TDevByteArray frame = BuildFrame(DecodeHeader(header.data()), data, size);
    if (!SendFrame(frame)) return false;
    const int n = ReceiveResponse(frame.data());
    // Both tests are needed, because ReceiveResponse returns 0 for a lost or damaged answer as
    // well.
    if (n == 0 && FStatus == kR9StatusOK) return true;
    if (FStatus == kR9StatusOK) {
        FStatus = r9sReadError;
        FReceivedBytes = static_cast<size_t>(n);
    }
    return false;
}

bool TR9::SendPassword(int selector, std::string_view password) {
    FStatus = 0;
    FExpectedBytes = FReceivedBytes = 0;
    // Length is tested first, so a text that is too long and has wrong characters reports the
    // length. After both tests each character is one byte, at most 8 in all.
    if (Utf8Length(password) > kR9MaxPasswordLength) {
        FStatus = r9sPasswordTooLong;
        return false;
    }
    for (char c : password) {
        if (!IsPasswordChar(c)) {
            FStatus = r9sPasswordChars;
            return false;
        }
    }
    // Indexed by selector: the first three remove the password of levels 1 to 3, the last three
    // set it. Selector 4 picks 45, sent as 45 + 128 = 173.
    static constexpr uint8_t kCodes[] = {5, 43, 44, 6, 45, 46};
    const uint8_t cmd1 = selector >= 0 && selector < 6 ? kCodes[selector] : 0;
    TDevByteArray data(password.begin(), password.end());
    // The closing zero byte is part of the data, so 8 characters go out with data length 9 and an
    // empty password with 1.
    data.push_back(0);
    const TDevByteArray header =
        BuildRequestHeader(0, static_cast<uint16_t>(data.size()), 10,
                           static_cast<uint8_t>(cmd1 | kWriteFlag), kIntervalKindCurrent,
                           kFrameFixedByte, kFrameTimeStamp, kFrameFixedWord);
    TDevByteArray frame = BuildFrame(DecodeHeader(header.data()), data);
    std::fill(data.begin(), data.end(), 0);
    // The result is kept rather than tested at once, so that the frame is wiped after a failed
    // write too. The header bytes stay, because ReceiveResponse compares the answer with them.
    const bool sent = SendFrame(frame);
    // The password does not stay in memory longer than needed.
    std::fill(frame.begin() + kFrameHeaderSize, frame.end() - 1, 0);
    if (!sent) return false;
    const int n = ReceiveResponse(frame.data());
    if (n == 0 && FStatus == kR9StatusOK) return true;
    // A reply that carries data is not an acknowledgement.
    if (FStatus == kR9StatusOK) {
        FStatus = r9sReadError;
        FReceivedBytes = static_cast<size_t>(n);
    }
    return false;
}

}  // namespace kt2
