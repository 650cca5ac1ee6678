// The unattended render of a VSR + PCX pair: the first 500 bytes of the
// input are NAME.VSR (bounded to a small drawing, BoundDrawing), the rest,
// when there is any, NAME.PCX; without a picture the run draws afresh.
//
// Promises checked: a run that ends well leaves NAME.VSR holding the record
// it drew to; a run that fails leaves NAME.VSR as it was; and a picture the
// run saved loads.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "engine/param_file.hpp"
#include "fuzz/support/fuzz_support.hpp"
#include "shell/batch_render.hpp"
#include "shell/program.hpp"

using namespace vessantor;
using namespace vessantor::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    FractalParams params = DecodeParams(RecordBytes(input));
    BoundDrawing(params);
    ShrinkWindow(params);  // the window is also the rectangle saved
    const ParamBytes record = EncodeParams(params);
    const bool resuming = size > kParamRecordSize;
    const Bytes picture = resuming ? Bytes(data + kParamRecordSize, data + size) : Bytes{};

    static const ScratchFolder scratch;
    const auto inside = scratch.Enter();
    if (!WriteFile("NAME.VSR", record)) Broken("cannot write NAME.VSR");
    if (resuming && !WriteFile("NAME.PCX", picture)) Broken("cannot write NAME.PCX");

    static PowerOnSupply supply(SmallScreenProfile());
    Machine& machine = supply.Fresh();
    HostOptions options;
    options.threads = 1;
    options.arguments = {"name"};
    int status = 0;
    {
        Program program(machine, options);
        StartUp(program);
        status = RunBatch(program);
        const ParamBytes drawn = EncodeParams(program.engine.params);
        const Bytes savedRecord = ReadFile("NAME.VSR");
        if (status == 0) {
            Check(savedRecord == Bytes(drawn.begin(), drawn.end()), "a finished run did not save the record it drew");
        } else {
            Check(savedRecord == Bytes(record.begin(), record.end()), "a failed run changed NAME.VSR");
        }
    }
    // Whatever picture the run wrote must load, on a PC with every mode.
    const bool wrotePicture = resuming ? ReadFile("NAME.PCX") != picture : std::filesystem::exists("NAME.PCX");
    if (wrotePicture) {
        static PowerOnSupply viewers;
        GraphicsDevice device(viewers.Fresh());
        PcxCodec codec;
        Check(codec.LoadPcx(device, "NAME.PCX") == ErrorCode::NoError, "a run saved a picture that does not load");
    }
    return 0;
}
