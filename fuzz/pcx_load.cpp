// PCX files of any content loaded onto the emulated PC (whose only modes are
// the 320 x 200 ones, so a header may ask for any size but is drawn only
// when it fits), and what loaded saved again.
//
// Promises checked: a load never writes outside the screen or the file's
// rows (the sanitizers watch that); a picture that loaded saves; the saved
// file loads to the same screen and palette; and saving that again gives
// the same bytes.
#include <cstddef>
#include <cstdint>

#include "files/pcx_codec.hpp"
#include "files/pcx_format.hpp"
#include "fuzz/support/fuzz_support.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

using namespace vessantor;
using namespace vessantor::fuzz;

namespace {

struct Screen {
    Machine machine{SmallScreenProfile()};
    GraphicsDevice device{machine};
    PcxCodec codec;

    Bytes Picture() const {
        const std::size_t used = static_cast<std::size_t>(machine.video.mode.bytesPerLine) * machine.video.mode.height;
        return {machine.video.memory.begin(), machine.video.memory.begin() + used};
    }
    Palette CurrentPalette() {
        Palette palette{};
        device.GetPalette(palette);
        return palette;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Screen first, second;
    static const ScratchFolder scratch;
    const auto inside = scratch.Enter();
    if (!WriteFile("IN.PCX", {data, size})) Broken("cannot write the input file");
    // A text screen first, so that what the last input left does not count.
    first.device.SetBiosMode(0x03);
    second.device.SetBiosMode(0x03);
    if (first.codec.LoadPcx(first.device, "IN.PCX") != ErrorCode::NoError) return 0;

    PcxHeaderBytes headerBytes{};
    std::copy_n(data, headerBytes.size(), headerBytes.begin());
    const PcxHeader h = DecodePcxHeader(headerBytes);
    const std::uint8_t bits = first.device.bits();
    Check(first.codec.SavePcx(first.device, h.xmin, h.ymin, h.xmax, h.ymax, "OUT.PCX", bits) == ErrorCode::NoError,
          "a picture that loaded does not save");
    Check(second.codec.LoadPcx(second.device, "OUT.PCX") == ErrorCode::NoError, "a saved picture does not load");
    Check(second.device.bits() == bits, "a saved picture loads in another depth");
    Check(second.Picture() == first.Picture(), "a saved picture loads to another screen");
    if (bits == 8) Check(second.CurrentPalette() == first.CurrentPalette(), "a saved picture loads another palette");
    Check(second.codec.SavePcx(second.device, h.xmin, h.ymin, h.xmax, h.ymax, "AGAIN.PCX", bits) == ErrorCode::NoError,
          "a reloaded picture does not save");
    Check(ReadFile("AGAIN.PCX") == ReadFile("OUT.PCX"), "saving a reloaded picture gives other bytes");
    return 0;
}
