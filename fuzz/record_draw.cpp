// A parameter record as any file may hold it, drawn on the emulated PC at a
// small window (BoundDrawing) in the 320 x 200 mode of its depth. Byte 500,
// when there is one, presses Esc at that keyboard poll.
//
// Promises checked: the drawing ends with drawStatus 0; one thread and a
// pool of workers leave the same screen and the same record; and where the
// literal pixel-by-pixel passes are cheap enough to run, the real passes
// leave exactly what they leave.
#include <cstddef>
#include <cstdint>

#include "engine/draw.hpp"
#include "engine/worker_pool.hpp"
#include "engine/passes_fixture.hpp"
#include "fuzz/support/fuzz_support.hpp"
#include "platform/keyboard.hpp"

using namespace vessantor;
using namespace vessantor::fuzz;

namespace {

constexpr std::uint8_t kUntouched = 0xEE;

struct Screen {
    Machine machine{SmallScreenProfile()};
    GraphicsDevice device{machine};

    void Reset(std::uint8_t bits) {
        if (device.SetGraphMode(319, 199, bits) != ErrorCode::NoError) device.SetGraphMode(319, 199, 8);
        FlushKeys(machine);
        machine.input.exhausted = false;
        std::fill_n(machine.video.memory.begin(), UsedBytes(), kUntouched);
    }
    std::size_t UsedBytes() const {
        return static_cast<std::size_t>(machine.video.mode.bytesPerLine) * machine.video.mode.height;
    }
    Bytes Picture() const { return {machine.video.memory.begin(), machine.video.memory.begin() + UsedBytes()}; }
};

struct Outcome {
    Bytes picture;
    ParamBytes record;
};

// The literal passes walk every window position from the resume position
// on, on the screen or not: only small windows near their start.
bool ModelIsCheap(const FractalParams& p) {
    const std::int64_t spanX = static_cast<std::int64_t>(p.windowX2) - p.windowX1;
    const std::int64_t spanY = static_cast<std::int64_t>(p.windowY2) - p.windowY1;
    const auto near = [](std::int64_t v) { return v >= -64 && v <= 128; };
    return near(spanX) && near(spanY) && near(p.posx) && near(p.posy);
}

enum class Way { OneThread, Pool, Model };

Outcome DrawOnce(const FractalParams& params, Screen& screen, Way way, int escapeAtPoll) {
    static WorkerPool pool(2);
    screen.Reset(params.bitsPerPixel);
    FractalEngine engine;
    engine.params = params;
    testing_passes::KeyAtPoll escape(screen.machine, escapeAtPoll == 0 ? -1 : escapeAtPoll);
    if (way == Way::Model) {
        engine.PrepareDraw();
        testing_passes::ModelPass(engine, screen.device, screen.machine);
        engine.params.drawStatus = engine.status;
    } else {
        DrawOptions options;
        options.threads = 1;
        options.pool = way == Way::Pool ? &pool : nullptr;
        Draw(engine, screen.device, screen.machine, options);
    }
    return {screen.Picture(), EncodeParams(engine.params)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Screen screens[3];
    FractalParams params = DecodeParams(RecordBytes({data, size}));
    BoundDrawing(params);
    const int escapeAtPoll = size > kParamRecordSize ? data[kParamRecordSize] : 0;

    const Outcome alone = DrawOnce(params, screens[0], Way::OneThread, escapeAtPoll);
    Check(DecodeParams(alone.record).drawStatus == 0, "a drawing ended with drawStatus not 0");
    const Outcome pooled = DrawOnce(params, screens[1], Way::Pool, escapeAtPoll);
    Check(pooled.picture == alone.picture, "workers drew another picture than one thread");
    Check(pooled.record == alone.record, "workers left another record than one thread");
    if (ModelIsCheap(params)) {
        const Outcome model = DrawOnce(params, screens[2], Way::Model, escapeAtPoll);
        Check(model.picture == alone.picture, "the pass drew another picture than the pixel-by-pixel pass");
        Check(model.record == alone.record, "the pass left another record than the pixel-by-pixel pass");
    }
    return 0;
}
