// How the factory memory is made: every block of the code table starts zero-filled (for most
// records zero is "empty" or "off", which the configurator's rules accept), then the blocks below
// get the settings a new meter carries, written here field by field after the command layouts:
// a 57.7/100 V, 5 A meter at 50 Hz, deviations of ±5 % normal and ±10 % limit, voltage quality
// limits after GOST 32144-2013 (harmonics: normal values of its table, limits 1.5 times those),
// one all-day tariff zone, ports at 9600 bit/s, Ethernet 192.168.0.101/24, the clock running in
// GMT+03 and archives empty. Nothing here is read from elsewhere.

#include "default_memory.h"

#include <cstring>

#include "commands/command_code_table.h"
#include "protocol/frame.h"

namespace kt2::sim {

namespace {

void Put16(TBytes& b, size_t at, int v) {
    b.at(at + 1);
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

void Put32(TBytes& b, size_t at, uint32_t v) {
    b.at(at + 3);
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

void PutFloat(TBytes& b, size_t at, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Put32(b, at, v);
}

void PutText(TBytes& b, size_t at, const char* text) {
    const size_t n = std::strlen(text);
    b.at(at + n - 1);
    std::memcpy(b.data() + at, text, n);
}

void PutBytes(TBytes& b, size_t at, std::initializer_list<int> bytes) {
    for (int v : bytes) b.at(at) = static_cast<uint8_t>(v), ++at;
}

// Normal values of the harmonic voltage coefficients, percent, n = 2..50.
double HarmonicNormal(int n) {
    if (n % 2 == 0) {
        switch (n) {
            case 2: return 2.0;
            case 4: return 1.0;
            case 6: case 8: case 10: return 0.5;
            default: return 0.2;
        }
    }
    if (n % 3 == 0) {
        switch (n) {
            case 3: return 5.0;
            case 9: return 1.5;
            case 15: return 0.3;
            default: return 0.2;
        }
    }
    switch (n) {
        case 5: return 6.0;
        case 7: return 5.0;
        case 11: return 3.5;
        case 13: return 3.0;
        case 17: return 2.0;
        case 19: case 23: case 25: return 1.5;
        default: return 0.2 + 1.3 * 25.0 / n;
    }
}

int Hundredths(double v) { return static_cast<int>(v * 100.0 + (v < 0 ? -0.5 : 0.5)); }

// 24 threshold words of one voltage group: U and Uуст of two sets (limit and normal upper, then
// lower), then U+ and U- limit and normal of two sets.
void PutThresholdGroup(TBytes& b, size_t at) {
    static constexpr int kWords[24] = {1000, 500, -1000, -500, 1000, 500, -1000, -500,
                                       1000, 500, -1000, -500, 1000, 500, -1000, -500,
                                       1000, 500, 1000, 500, 1000, 500, 1000, 500};
    for (size_t i = 0; i < 24; ++i) Put16(b, at + 2 * i, kWords[i]);
}

void MeasuringParameters(TBytes& b) {
    PutFloat(b, 0, 57.735f);
    PutThresholdGroup(b, 4);
    Put16(b, 52, -1000), Put16(b, 54, 1000), Put16(b, 56, -9500);  // dip, swell, interruption
    PutFloat(b, 58, 100.0f);
    PutThresholdGroup(b, 62);
    Put16(b, 110, -1000), Put16(b, 112, 1000), Put16(b, 114, -9500);
    Put16(b, 116, 138), Put16(b, 118, 100), Put16(b, 120, 100), Put16(b, 122, 74);  // Pst, Plt
    b[124] = 0, b[125] = 0;
    PutFloat(b, 126, 1.0f);
    b[130] = 0, b[131] = 0;
    Put16(b, 132, 50000);
    Put16(b, 134, 40), Put16(b, 136, 20), Put16(b, 138, -20), Put16(b, 140, -40);
    Put16(b, 142, 400), Put16(b, 144, 200), Put16(b, 146, 400), Put16(b, 148, 200);
    Put16(b, 150, 800), Put16(b, 250, 1200);  // total harmonic coefficient
    for (int n = 2; n <= 50; ++n) {
        const size_t k = static_cast<size_t>(n - 1);
        Put16(b, 150 + 2 * k, Hundredths(HarmonicNormal(n)));
        Put16(b, 250 + 2 * k, Hundredths(HarmonicNormal(n) * 1.5));
    }
    for (size_t m = 0; m < 49; ++m) Put16(b, 350 + 2 * m, 50), Put16(b, 448 + 2 * m, 75);
    PutFloat(b, 546, 1.0f);
    b[550] = 0;
}

// Max-power records: value and time stamp of the eight quantities of profiles A and B.
void MaxPower(TBytes& b, int day) {
    static constexpr float kValues[8] = {1.842f, 0.0f, 0.624f, 0.0f, 0.0f, 0.118f, 1.953f, 0.0f};
    for (size_t profile = 0; profile < 2; ++profile) {
        for (size_t i = 0; i < 8; ++i) {
            const size_t at = profile * 98 + 12 * i;
            PutFloat(b, at, kValues[i] * (profile ? 0.5f : 1.0f));
            PutBytes(b, at + 4, {day, 3, 24, 10 + static_cast<int>(i), 30, 0});
            Put16(b, at + 10, 0);
        }
    }
}

}  // namespace

TMemoryImage MakeFactoryImage(uint16_t deviceAddress) {
    TMemoryImage image;
    for (const TCommandCodeInfo& info : CommandCodeTable()) {
        const size_t size = std::max(MaxDataSize(info), ReadDataSize(info));
        if (size == 0 || info.SizeKind == skPassword || info.SizeKind == skPart) continue;
        if ((info.Cmd == 1 && info.Cmd1 == 7) || (info.Cmd == 10 && info.Cmd1 == 22)) {
            image.Blocks[{info.Cmd, info.Cmd1, kIntervalKindDay}].assign(size, 0);
            image.Blocks[{info.Cmd, info.Cmd1, kIntervalKindMonth}].assign(size, 0);
        } else {
            image.Blocks[{info.Cmd, info.Cmd1, kIntervalKindCurrent}].assign(size, 0);
        }
    }
    for (size_t i = 0; i < 3; ++i) image.Passwords[i] = kFactoryPasswords[i];
    auto block = [&](uint8_t cmd, uint8_t cmd1, uint8_t kind = kIntervalKindCurrent) -> TBytes& {
        return image.Blocks.at({cmd, cmd1, kind});
    };

    image.Blocks.at({0, 1, 1})[9] = '1';                            // design variant
    PutBytes(block(10, 1), 0, {1, 1, 25, 0, 0, 0, 1, 1, 35, 0, 0, 0});  // start and stop wishes
    {
        TBytes& s = block(10, 2);                                     // system data
        PutBytes(s, 6, {15, 3, 24, 10, 0, 0});
        PutText(s, 30, "22.92");
        PutText(s, 35, "03.12");
        PutText(s, 40, "10:21:33");
        PutText(s, 48, "Mar 11 2024");
        PutText(s, 59, "Mar 2024");
        PutText(s, 79, "50");                                         // 5 A input
    }
    {
        TBytes& c = block(10, 4);                                     // calibration: unity gains
        for (size_t i = 0; i < 28; ++i) PutFloat(c, 4 * i, 1.0f);
    }
    {
        TBytes& g = block(10, 7);                                     // display group names
        static const uint8_t kGroup[] = {0xC3, 0xF0, 0xF3, 0xEF, 0xEF, 0xE0, ' '};  // "Группа " in cp1251
        for (size_t i = 0; i < 8; ++i) {
            std::memcpy(g.data() + 190 * i + 160, kGroup, sizeof kGroup);
            g[190 * i + 160 + sizeof kGroup] = static_cast<uint8_t>('1' + i);
        }
    }
    PutBytes(block(10, 8), 0, {10, 50, 30});                          // indicator
    PutBytes(block(10, 9), 0, {1, 0, 7, 0, 1, 1, 0, 7, 0, 6, 0, 0, 7, 0, 1, 2, 0, 7, 0, 1});  // ports
    block(10, 10)[0] = 1;                                             // "Пуск"
    for (size_t i = 0; i < 8; ++i) block(10, 12)[4 * i] = static_cast<uint8_t>(i);  // energy pulses
    for (size_t r = 0; r < 160; ++r) Put16(block(10, 13), 13 * r + 2, 0xFFFF);     // no conditions
    MeasuringParameters(block(10, 15));
    PutThresholdGroup(block(10, 55), 0);                              // sets 3 and 4
    PutThresholdGroup(block(10, 55), 48);
    PutBytes(block(10, 16), 0, {0x80 + 10, 3, 30, 3});                // averaging intervals
    std::memset(block(10, 17).data(), 1, 48);                         // day template 1: zone 1
    std::memset(block(10, 18).data(), 1, 7);                          // week template 1: day 1
    PutBytes(block(10, 19), 0, {1, 1, 24, 1});                        // season from 1 January
    MaxPower(block(1, 7, kIntervalKindDay), 14);
    MaxPower(block(1, 7, kIntervalKindMonth), 6);
    {
        TBytes& iec = block(10, 24);                                  // IEC 101 and 104 settings
        for (size_t ch = 0; ch < 2; ++ch) {
            const size_t a = 8 * ch;
            PutBytes(iec, a, {1}), Put16(iec, a + 1, 1), PutBytes(iec, a + 3, {2, 3, 1}), Put16(iec, a + 6, 1);
            const size_t b = 16 + 19 * ch;
            PutBytes(iec, b, {2}), Put16(iec, b + 1, 1);
            Put32(iec, b + 3, 15000), Put32(iec, b + 7, 10000), Put32(iec, b + 11, 20000);
            Put16(iec, b + 15, 12), Put16(iec, b + 17, 8);
        }
    }
    for (size_t i = 0; i < 4; ++i) PutBytes(block(10, 36), 3 * i, {8, 0, 1});  // 8N1
    PutText(block(10, 37), 18, "ATZ");                                // PPP
    Put16(block(10, 37), 162, 600);
    PutBytes(block(10, 38), 0, {1, 1});                               // Modbus RTU, address 1
    PutBytes(block(10, 41), 2, {1, 1, 1, 1, 1, 1, 1, 1, 1});          // statistics intervals
    Put16(block(10, 42), 0, deviceAddress);
    block(10, 46)[0] = 50;                                            // contrast 0 %
    Put32(block(10, 47), 0, 10000);                                   // meter constant
    PutBytes(block(10, 48), 0, {1, 0, 0});                            // winter time, automatic
    PutBytes(block(10, 48), 15, {31, 3, 24, 2, 0, 0, 27, 10, 24, 3, 0, 0});
    PutBytes(block(10, 49), 0, {0, 1, 1});                            // day from 00:00, Monday, 1st
    PutBytes(block(10, 50), 6, {3});                                  // GMT+03
    PutBytes(block(10, 51), 0, {192, 168, 0, 101, 192, 168, 0, 1, 255, 255, 255, 0});
    block(10, 59)[0] = 1;                                             // calibration locked
    {
        TBytes& ntp = block(10, 60);
        PutBytes(ntp, 0, {0, 192, 168, 0, 2});
        Put16(ntp, 5, 123), Put16(ntp, 7, 14400);
    }
    Put16(block(10, 64), 0, 2534);                                    // 25.34 °C inside
    PutBytes(block(10, 67), 0, {1}), Put16(block(10, 67), 1, 50), Put16(block(10, 67), 3, 1000);
    PutText(block(10, 72), 0, "T5-U57/100-F50-IF3-ETH");              // full modification text
    Put16(block(10, 73), 17, 14400);
    {
        TBytes& er = block(10, 80);                                   // emergency recorder triggers
        Put16(er, 0, 49500), Put16(er, 2, 50500);
        for (size_t i = 0; i < 3; ++i) Put16(er, 4 + 4 * i, 85), Put16(er, 6 + 4 * i, 115);
        for (size_t i = 0; i < 3; ++i) Put16(er, 16 + 4 * i, 5), Put16(er, 18 + 4 * i, 150);
        for (size_t i = 0; i < 3; ++i) Put16(er, 28 + 4 * i, 85), Put16(er, 30 + 4 * i, 115);
        Put16(er, 40, 85), Put16(er, 42, 115), Put16(er, 44, 5), Put16(er, 46, 10);
        Put16(er, 48, 5), Put16(er, 50, 150), Put16(er, 52, 10), Put16(er, 54, 10);
        Put16(er, 60, 50);
        static constexpr int kHysteresis[8] = {2, 2, 2, 1, 1, 2, 1, 1};
        for (size_t i = 0; i < 8; ++i) Put16(er, 62 + 2 * i, kHysteresis[i]);
    }
    {
        TBytes& d = block(10, 81);                                    // recorder durations ×10
        Put32(d, 0, 10), Put32(d, 4, 10), Put32(d, 8, 100), Put32(d, 12, 10), Put32(d, 16, 600);
    }
    image.ClockOffsetSeconds = 0;
    return image;
}

}  // namespace kt2::sim
