/*
 * Checks that a parameter record survives the trip between an engine and a 500-byte file, and that
 * failed loads and saves leave the existing data as it was. The file tests run in a temporary
 * directory of their own, write raw bytes there, call LoadParams or SaveParams, and compare the
 * encoded record or the file byte for byte. Listing the directory afterwards reveals stray files
 * left behind by a save. One last test covers the clamping of the colour percentages and needs no
 * file.
 */
#include "engine/param_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "engine/params.hpp"
#include "files/files_test_support.hpp"

namespace vessantor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Gives a test an empty directory and raw file access that bypasses the code under test, so
// loading and saving are not checked against themselves.
class ParamFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vsr-param-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer itself, so the string must be writable and
        // dir_ can be taken from it only after the call. A fatal failure here keeps the test body
        // from running.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // Deleting entries needs write and search permission on the directory, so these are
        // restored first. The error_code overloads keep a failed cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    void WriteRaw(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(PathOf(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened reads as empty, so comparing it with a full record fails
    // instead of passing unnoticed.
    Bytes ReadRaw(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        // directory_iterator gives no particular order, so the names are sorted to make list
        // comparisons repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// Turns the fixed-size record into a vector, so that it can be compared with file contents of any
// length.
Bytes ToBytes(const ParamBytes& record) { return Bytes(record.begin(), record.end()); }

// Stores an 80-bit real as it lies in the record: eight significand bytes, lowest first, then two
// bytes of sign and exponent. For example 8000000000000000h with 3FFFh is 1.0 and ends in 80 FF
// 3F. The caller must leave ten bytes from the given position.
void PutReal(Bytes& bytes, std::size_t at, std::uint64_t significand, std::uint16_t signExponent) {
    for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<std::uint8_t>(significand >> (8 * i));
    bytes[at + 8] = static_cast<std::uint8_t>(signExponent);
    bytes[at + 9] = static_cast<std::uint8_t>(signExponent >> 8);
}

// A record that no engine would make: every byte set, the reals in the
// encodings that arithmetic would change (signalling NaN with a payload,
// unnormal, pseudo-denormal, pseudo-infinity, negative zero, denormal).
Bytes OddRecord() {
    Bytes bytes(kParamRecordSize);
    // Since 7 is odd, the pattern repeats only after 256 bytes, so a field moved by a few
    // positions does not match by chance.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    namespace o = param_offset;
    PutReal(bytes, o::bailout, 0xA000000000000123u, 0x7FFF);  // signalling NaN
    PutReal(bytes, o::xmin, 0x4000000000000000u, 0x3FFF);     // unnormal
    PutReal(bytes, o::ymin, 0x8000000000000001u, 0x0000);     // pseudo-denormal
    PutReal(bytes, o::xmax, 0x0000000000000000u, 0x7FFF);     // pseudo-infinity
    PutReal(bytes, o::ymax, 0, 0x8000);                       // -0
    PutReal(bytes, o::specialValues, 1, 0x0000);              // smallest denormal
    PutReal(bytes, o::Xwinkel, 0xC000000000000000u, 0xFFFF);  // negative quiet NaN
    return bytes;
}

TEST_F(ParamFileTest, LoadThenSaveKeepsEveryByte) {
    const Bytes odd = OddRecord();
    WriteRaw("ODD.VSR", odd);
    FractalEngine engine;
    ASSERT_EQ(LoadParams(engine, PathOf("ODD.VSR")), ErrorCode::NoError);
    // Checking the engine before saving tells damage done by loading from damage done by saving.
    EXPECT_EQ(ToBytes(EncodeParams(engine.params)), odd);
    ASSERT_EQ(SaveParams(engine, PathOf("COPY.VSR")), ErrorCode::NoError);
    EXPECT_EQ(ReadRaw("COPY.VSR"), odd);

    FractalEngine other;
    ASSERT_EQ(LoadParams(other, PathOf("COPY.VSR")), ErrorCode::NoError);
    EXPECT_EQ(ToBytes(EncodeParams(other.params)), odd);
}

TEST_F(ParamFileTest, SaveWritesTheRecordOfAFreshEngine) {
    FractalEngine engine;
    ASSERT_EQ(SaveParams(engine, PathOf("NEW.VSR")), ErrorCode::NoError);
    EXPECT_EQ(ReadRaw("NEW.VSR"), ToBytes(EncodeParams(engine.params)));
    // A single entry shows that no temporary file stays behind after a successful save.
    EXPECT_EQ(Entries(), std::vector<std::string>{"NEW.VSR"});
}

TEST_F(ParamFileTest, LoadFailuresLeaveTheRecordAlone) {
    const struct {
        const char* what;
        std::size_t size;  // SIZE_MAX: no file at all
        ErrorCode expected;
    } cases[] = {
        {"499 bytes", 499, ErrorCode::NotOwnParamFile},
        {"501 bytes", 501, ErrorCode::NotOwnParamFile},
        {"empty", 0, ErrorCode::NotOwnParamFile},
        {"missing", SIZE_MAX, ErrorCode::DiskError},
    };
    for (const auto& c : cases) {
        // 499 and 501 sit directly on either side of the accepted 500 bytes. A wrong size is
        // reported as a foreign file, a missing one as a disk error.
        if (c.size != SIZE_MAX) WriteRaw("BAD.VSR", Bytes(c.size, 0xAB));
        FractalEngine engine;
        // The value differs from the default of 50, so a failed load that reset the record would
        // be noticed too.
        engine.SetMaxIteration(1234);
        const ParamBytes before = EncodeParams(engine.params);
        EXPECT_EQ(LoadParams(engine, PathOf("BAD.VSR")), c.expected) << c.what;
        EXPECT_EQ(EncodeParams(engine.params), before) << c.what;
        // The last row needs the name to be free. Removing a file that does not exist just returns
        // false, so that row passes through here as well.
        fs::remove(PathOf("BAD.VSR"));
    }
}

TEST_F(ParamFileTest, ADirectoryIsNoParameterFile) {
    fs::create_directory(PathOf("DIR.VSR"));
    FractalEngine engine;
    const ParamBytes before = EncodeParams(engine.params);
    EXPECT_EQ(LoadParams(engine, PathOf("DIR.VSR")), ErrorCode::DiskError);
    EXPECT_EQ(EncodeParams(engine.params), before);
}

TEST_F(ParamFileTest, FiveHundredZerosAreAccepted) {
    // Size is the only condition for acceptance: type 0 is loaded as it stands although the
    // catalogue of types starts at 1.
    WriteRaw("ZERO.VSR", Bytes(kParamRecordSize, 0));
    FractalEngine engine;
    ASSERT_EQ(LoadParams(engine, PathOf("ZERO.VSR")), ErrorCode::NoError);
    EXPECT_EQ(engine.params.fractalType, 0);
    EXPECT_EQ(ToBytes(EncodeParams(engine.params)), Bytes(kParamRecordSize, 0));
}

TEST_F(ParamFileTest, NamesMatchRegardlessOfCase) {
    Bytes record = OddRecord();
    WriteRaw("spiral.vsr", record);
    FractalEngine engine;
    ASSERT_EQ(LoadParams(engine, PathOf("SPIRAL.VSR")), ErrorCode::NoError);
    EXPECT_EQ(ToBytes(EncodeParams(engine.params)), record);

    // Saving under the upper-case name replaces that file instead of making
    // a second one beside it.
    engine.SetMaxIteration(77);
    ASSERT_EQ(SaveParams(engine, PathOf("SPIRAL.VSR")), ErrorCode::NoError);
    EXPECT_EQ(Entries(), std::vector<std::string>{"spiral.vsr"});
    EXPECT_EQ(ReadRaw("spiral.vsr"), ToBytes(EncodeParams(engine.params)));
}

TEST_F(ParamFileTest, SaveIntoAMissingDirectoryFails) {
    FractalEngine engine;
    EXPECT_EQ(SaveParams(engine, PathOf("NOWHERE/X.VSR")), ErrorCode::DiskError);
    // The empty listing shows that the save does not create the missing directory on its own.
    EXPECT_TRUE(Entries().empty());
}

TEST_F(ParamFileTest, SaveOverAReadOnlyFileFailsAndKeepsIt) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes through read-only permissions";
    const Bytes old = OddRecord();
    WriteRaw("RO.VSR", old);
    // Only the file is made read-only. The directory stays writable, so the system would permit
    // replacing the file by a rename; the error has to come from the permission of the file
    // itself.
    fs::permissions(PathOf("RO.VSR"), fs::perms::owner_read);
    FractalEngine engine;
    EXPECT_EQ(SaveParams(engine, PathOf("RO.VSR")), ErrorCode::DiskError);
    EXPECT_EQ(ReadRaw("RO.VSR"), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"RO.VSR"});
}

TEST_F(ParamFileTest, SaveOverADirectoryFailsWithoutLeftovers) {
    fs::create_directory(PathOf("DIR.VSR"));
    FractalEngine engine;
    EXPECT_EQ(SaveParams(engine, PathOf("DIR.VSR")), ErrorCode::DiskError);
    EXPECT_TRUE(fs::is_directory(PathOf("DIR.VSR")));
    EXPECT_EQ(Entries(), std::vector<std::string>{"DIR.VSR"});
}

// A write that fails half-way (a full disk, here a file size limit below the
// record's size) must leave the previous file exactly as it was.
TEST_F(ParamFileTest, AWriteFailureKeepsThePreviousFile) {
    const Bytes old = OddRecord();
    WriteRaw("KEEP.VSR", old);

    FractalEngine engine;
    // Starts as success, so the check for DiskError also fails if the lambda was never run. The
    // limit of 100 bytes lets the 500-byte record be written only in part.
    ErrorCode result = ErrorCode::NoError;
    ASSERT_TRUE(test::WithFileSizeLimit(100, [&] { result = SaveParams(engine, PathOf("KEEP.VSR")); }));

    EXPECT_EQ(result, ErrorCode::DiskError);
    EXPECT_EQ(ReadRaw("KEEP.VSR"), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"KEEP.VSR"});
}

TEST(Setters, PercentagesAboveHundredAreClamped) {
    FractalEngine engine;
    // 255 and 101 are cut to 100, while 100 itself is kept.
    engine.SetPercents(255, 101, 100);
    EXPECT_EQ(engine.params.percentRed, 100);
    EXPECT_EQ(engine.params.percentGreen, 100);
    EXPECT_EQ(engine.params.percentBlue, 100);
    engine.SetPercents(0, 50, 99);
    EXPECT_EQ(engine.params.percentRed, 0);
    EXPECT_EQ(engine.params.percentGreen, 50);
    EXPECT_EQ(engine.params.percentBlue, 99);
}

}  // namespace
}  // namespace vessantor
