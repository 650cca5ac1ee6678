#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/byte_stream.hpp"

namespace vessantor {
namespace {

TEST(ByteStream, ReadsLittleEndianAndStopsAtTheEnd) {
    const std::array<std::uint8_t, 7> bytes{0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12};
    ByteReader in(bytes);
    EXPECT_EQ(in.U8(), 0x01);
    EXPECT_EQ(in.U16(), 0x1234);
    EXPECT_EQ(in.U16At(3), 0x5678);
    EXPECT_EQ(in.U32(), 0x12345678u);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(in.U8());
    EXPECT_FALSE(in.U32At(4));  // three bytes left there
    EXPECT_FALSE(in.U16At(100));
    ASSERT_TRUE(in.Seek(5));
    EXPECT_FALSE(in.U32());
    EXPECT_EQ(in.position(), 5u);  // a failed read does not move on
    EXPECT_FALSE(in.Take(3));
    EXPECT_EQ(in.Take(2)->size(), 2u);
    EXPECT_FALSE(in.Seek(8));
}

TEST(ByteStream, WritesLittleEndianAndNothingPastTheEnd) {
    std::array<std::uint8_t, 6> bytes{};
    ByteWriter out(bytes);
    EXPECT_TRUE(out.U16(0xAF11));
    EXPECT_TRUE(out.U8(0));
    EXPECT_TRUE(out.U16At(2, 0x0102));  // behind the position: fills in a count
    EXPECT_FALSE(out.U32(0xFFFFFFFF));  // three bytes of room
    EXPECT_EQ(out.position(), 3u);
    EXPECT_TRUE(out.Fill(3, 9));
    EXPECT_FALSE(out.U8(1));
    EXPECT_FALSE(out.U16At(5, 1));
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 6>{0x11, 0xAF, 0x02, 9, 9, 9}));
}

}  // namespace
}  // namespace vessantor
