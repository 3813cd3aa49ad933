/*
 * Pins down the byte layout of the meter protocol: a 24-byte header, the data, then one checksum
 * byte. Headers are turned into frames, verified, decoded and searched for among stray bytes, and
 * single bits are flipped to show which bytes a check looks at. The fixed request below is the
 * reference for both the builder and the checksum, so a change of layout shows as a byte
 * difference and not only as a failed round trip.
 */
#include "protocol/frame.h"

#include <gtest/gtest.h>

#include "common/exceptions.h"

namespace kt2 {
namespace {

const TDevByteArray kSystemDataRequest = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x02, 0x01,
                                          0x00, 0x0C, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01,
                                          0x01, 0x07, 0x01, 0x00, 0x00, 0x00, 0x74};

TEST(Frame, SystemDataReadIsTheGoldenFrame) {
    const TDevByteArray frame = BuildFrame(MakeRequestHeader(10, 2, false, 1, kMeterTypeOmbra), nullptr, 0);
    EXPECT_EQ(frame, kSystemDataRequest);
    EXPECT_TRUE(VerifyFrameChecksum(frame.data(), frame.size()));
}

TEST(Frame, ChecksumExamplesAndBounds) {
    const TDevByteArray abc = {'a', 'b', 'c'};
    // The end index is inclusive: 0..2 covers all three bytes and equals the pointer form with
    // count 3.
    EXPECT_EQ(CalcChecksum(abc, 0, 2), 0x77);
    EXPECT_EQ(CalcChecksum(abc.data(), 3), 0x77);
    // An end one below the start is an empty range, with the same result as zero bytes.
    EXPECT_EQ(CalcChecksum(abc, 2, 1), 0xEB);
    EXPECT_EQ(CalcChecksum(nullptr, 0), 0xEB);
    EXPECT_EQ(CalcChecksum(kSystemDataRequest, 0, 23), 0x74);
    // Refused are a negative start, an end equal to the size, and a start past the last byte.
    for (auto [from, to] : {std::pair{-1L, 1L}, {0L, 3L}, {3L, 3L}}) {
        try {
            CalcChecksum(abc, from, to);
            ADD_FAILURE() << from << ".." << to;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Некорректные границы индексов массива для расчета CRC");
        }
    }
}

TEST(Frame, WriteWithDataAndRoundTrip) {
    const TDevByteArray data = {1, 2, 3, 4, 5, 6, 7};
    TFrameHeader h = MakeRequestHeader(10, 50, true, 0x1234, kMeterTypeAS, kIntervalKindNext, 3);
    const TDevByteArray frame = BuildFrame(h, data);
    ASSERT_EQ(frame.size(), 32u);
    // The top bit of the second command byte marks a write: 50 + 128 = 178.
    EXPECT_EQ(frame[7], 50 + 128);
    EXPECT_EQ(frame[4], 7);
    EXPECT_EQ(frame[5], 0);
    EXPECT_EQ(frame[8], 0x34);
    EXPECT_EQ(frame[9], 0x12);
    EXPECT_EQ(frame[12], 11);
    EXPECT_EQ(frame[0], 3);
    EXPECT_EQ(TDevByteArray(frame.begin() + 24, frame.end() - 1), data);
    EXPECT_EQ(frame.back(), CalcChecksum(frame, 0, 30));
    // MakeRequestHeader is given no data length and BuildFrame takes it from the data, so h needs
    // it before it can equal the decoded header.
    h.DataLength = 7;
    EXPECT_EQ(DecodeHeader(frame.data()), h);
    EXPECT_TRUE(DecodeHeader(frame.data()).IsWrite());
    EXPECT_TRUE(IsRequestHeader(frame.data()));
    EXPECT_TRUE(VerifyFrameChecksum(frame.data(), frame.size()));

    TDevByteArray corrupt = frame;
    // Index 26 is the third data byte; the checksum keeps its old value and no longer fits.
    corrupt[26] ^= 0x10;
    EXPECT_FALSE(VerifyFrameChecksum(corrupt.data(), corrupt.size()));
    // The size must be the one the header announces.
    EXPECT_FALSE(VerifyFrameChecksum(frame.data(), frame.size() - 1));
    EXPECT_FALSE(VerifyFrameChecksum(frame.data(), 24));
    // The count is one above the limit and the pointer is null, so the size has to be rejected
    // before any data is read.
    EXPECT_THROW(BuildFrame(h, nullptr, kMaxFrameDataSize + 1), Exception);
}

TEST(Frame, ResponseEchoesTheRequest) {
    const TFrameHeader req = MakeRequestHeader(10, 2, false, 7, kMeterTypeL2, kIntervalKindCurrent, 2);
    const TDevByteArray data(105, 0x55);
    const TDevByteArray answer = BuildResponse(req, 26, data.data(), data.size());
    ASSERT_EQ(answer.size(), 130u);
    EXPECT_EQ(answer[22], 26);
    EXPECT_EQ(DecodeHeader(answer.data()).DataLength, 105);
    EXPECT_TRUE(VerifyFrameChecksum(answer.data(), answer.size()));
    const TDevByteArray request = BuildFrame(req, nullptr, 0);
    EXPECT_TRUE(IsResponseHeader(answer.data(), request.data()));
    EXPECT_FALSE(IsRequestHeader(answer.data()));  // status not 0

    // Each echoed field must match.
    for (size_t offset : {0, 1, 6, 7, 8, 9, 10, 11}) {
        TDevByteArray other = answer;
        other[offset] ^= 1;
        EXPECT_FALSE(IsResponseHeader(other.data(), request.data())) << offset;
    }
    // Fields that are not examined may differ.
    for (size_t offset : {2, 3, 4, 5, 12, 13, 14, 19, 20, 21, 22, 23}) {
        TDevByteArray other = answer;
        // The checksum is left stale and the header still matches, so the whole frame needs its
        // own check. Bytes 4 and 5 are the data length, which is not compared either.
        other[offset] ^= 1;
        EXPECT_TRUE(IsResponseHeader(other.data(), request.data())) << offset;
    }
}

TEST(Frame, HeaderSearchIsBounded) {
    const TDevByteArray request = kSystemDataRequest;
    const TDevByteArray answer = BuildResponse(DecodeHeader(request.data()), 0, nullptr, 0);
    TDevByteArray stream = {0xFF, 0x00, 0x13};
    stream.insert(stream.end(), answer.begin(), answer.end());
    EXPECT_EQ(FindResponseHeader(stream.data(), stream.size(), request.data()), 3u);
    // The last argument is the largest number of bytes to skip: 3 just reaches the answer, 2 does
    // not.
    EXPECT_EQ(FindResponseHeader(stream.data(), stream.size(), request.data(), 3), 3u);
    EXPECT_EQ(FindResponseHeader(stream.data(), stream.size(), request.data(), 2), std::nullopt);
    // Of 26 bytes only 23 follow the three stray ones, one too few for a header.
    EXPECT_EQ(FindResponseHeader(stream.data(), 26, request.data()), std::nullopt);

    TDevByteArray requests = {0x01, 0x02};
    requests.insert(requests.end(), request.begin(), request.end());
    EXPECT_EQ(FindRequestHeader(requests.data(), requests.size()), 2u);
    EXPECT_EQ(FindRequestHeader(requests.data(), requests.size(), 1), std::nullopt);
}

}  // namespace
}  // namespace kt2
