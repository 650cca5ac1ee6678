// Parameter files of any size and content.
//
// Promises checked: any 500 bytes decode and encode back to themselves; a
// file loads exactly when it is 500 bytes long, and a failed load leaves the
// record alone; a saved record reads back byte for byte; vsr's own reader
// agrees with the program's and says why it refuses; and `vsr set` of a
// field to the very value `vsr show` gives for it changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/record_fields.hpp"
#include "cli/record_file.hpp"
#include "engine/param_file.hpp"
#include "fuzz/support/fuzz_support.hpp"

using namespace vessantor;
using namespace vessantor::fuzz;

namespace {

void CheckFileRoundTrip(std::span<const std::uint8_t> input) {
    if (!WriteFile("IN.VSR", input)) Broken("cannot write the input file");
    FractalEngine engine;
    const ParamBytes before = EncodeParams(engine.params);
    const ErrorCode loaded = LoadParams(engine, "in.vsr");  // found regardless of case
    if (input.size() == kParamRecordSize) {
        Check(loaded == ErrorCode::NoError, "a 500-byte file did not load");
        Check(std::equal(input.begin(), input.end(), EncodeParams(engine.params).begin()),
              "a loaded record is not the file's bytes");
    } else {
        Check(loaded == ErrorCode::NotOwnParamFile, "a file not 500 bytes long was not refused as foreign");
        Check(EncodeParams(engine.params) == before, "a refused file changed the record");
    }
    FractalParams read;
    const std::string refused = cli::ReadRecordFile("IN.VSR", read);
    Check(refused.empty() == (loaded == ErrorCode::NoError), "vsr and the program disagree on a file");
    if (refused.empty()) Check(EncodeParams(read) == EncodeParams(engine.params), "vsr read other bytes");
    if (!refused.empty())
        Check(refused == "not a parameter file: " + std::to_string(input.size()) + (input.size() == 1 ? " byte" : " bytes") +
                             ", a parameter file has 500",
              "vsr refused a file for another reason than its size");
    Check(SaveParams(engine, "OUT.VSR") == ErrorCode::NoError, "saving a record failed");
    const Bytes saved = ReadFile("OUT.VSR");
    const ParamBytes expected = EncodeParams(engine.params);
    Check(saved == Bytes(expected.begin(), expected.end()), "a saved record is not its bytes");
}

// Setting a field to what show prints for it must be a no-op. Not for the
// type (it loads the type's defaults), nor for a percentage while any of the
// three is above 100 (the setter clamps all three), nor for reals that
// printing cannot carry (show adds their bytes to the note).
void CheckShowSetIdempotent(const FractalParams& params) {
    const bool clampedPercents = params.percentRed > 100 || params.percentGreen > 100 || params.percentBlue > 100;
    const ParamBytes original = EncodeParams(params);
    for (const char* name : {"maxIteration", "bailout", "xmin", "ymin", "xmax", "ymax", "special1", "special2",
                             "special3", "special4", "renderStyle", "resolutionIndex", "bitsPerPixel", "invers",
                             "drawStyle", "percentRed", "percentGreen", "percentBlue", "colorsUsed", "innerColor",
                             "windowX1", "windowY1", "windowX2", "windowY2", "Xwinkel", "Ywinkel", "posx", "posy"}) {
        const cli::FieldSpec* field = cli::FindField(name);
        Check(field != nullptr && field->show != nullptr && field->assign != nullptr, "a field lost its show or set");
        const cli::ShownValue value = field->show(params);
        if (value.note.find("bytes ") != std::string::npos) continue;
        if (clampedPercents && std::string_view(name).rfind("percent", 0) == 0) continue;
        FractalEngine engine;
        engine.params = params;
        cli::ApplyAssignment(engine, std::string(name) + "=" + value.value);
        if (EncodeParams(engine.params) != original) Broken(std::string("set ") + name + " to its shown value changed the record");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const ParamBytes bytes = RecordBytes(input);
    const FractalParams params = DecodeParams(bytes);
    Check(EncodeParams(params) == bytes, "decoding and encoding a record changed its bytes");
    CheckShowSetIdempotent(params);
    static const ScratchFolder scratch;
    const auto inside = scratch.Enter();
    CheckFileRoundTrip(input);
    return 0;
}
