#pragma once
// Shared by the poster tests: a scratch directory, small records of every
// style and depth, a whole poster in memory, and the batch render's picture
// of a record drawn on the emulated screen.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "engine/draw.hpp"
#include "engine/engine.hpp"
#include "export/poster_render.hpp"
#include "files/png_writer.hpp"
#include "graphics/graphics_device.hpp"

namespace vessantor::test {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "vessantor-export-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct RecordCase {
    const char* name;
    std::uint16_t type;
    std::uint8_t style;  // render style
    std::uint8_t bits;
    std::int32_t x1, y1, x2, y2;
    std::uint8_t drawStyle = 0;
    std::uint8_t invers = 0;
};

inline void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

inline FractalParams MakeRecord(const RecordCase& c, std::uint16_t iterations = 60) {
    FractalEngine engine;
    engine.LoadTypeDefaults(c.type);
    engine.SetRenderStyle(c.style);
    engine.SetVideoMode(1, c.bits);
    engine.SetWindow(c.x1, c.y1, c.x2, c.y2);
    engine.SetDrawStyle(c.drawStyle);
    engine.SetInvers(c.invers);
    engine.SetMaxIteration(iterations);
    return engine.params;
}

// The DAC palette of the record's own mode.
inline Palette PaletteOf(const FractalParams& record) {
    Machine machine;
    GraphicsDevice device(machine);
    device.SetGraphMode(static_cast<std::uint16_t>(record.windowX2), static_cast<std::uint16_t>(record.windowY2), 8);
    Palette palette{};
    device.GetPalette(palette);
    return palette;
}

// Rows `rows` of the poster, back to back.
inline Bytes PosterBytes(const FractalParams& record, const PosterShape& shape, RowRange rows, unsigned threads = 4,
                         PosterRowForm form = PosterRowForm::Rgb) {
    Machine machine;
    Bytes out;
    DrawOptions options;
    options.threads = threads;
    const std::size_t size = std::size_t{shape.width} * (form == PosterRowForm::Indices ? 1 : 3);
    RenderPosterRows(
        record, PaletteOf(record), shape, rows, machine, options,
        [&](const std::uint8_t* row) {
            out.insert(out.end(), row, row + size);
            return true;
        },
        form);
    return out;
}

inline Bytes WholePoster(const FractalParams& record, const PosterShape& shape, unsigned threads = 4) {
    return PosterBytes(record, shape, {0, shape.height}, threads);
}

// The red, green, blue bytes a viewer shows of a picture.
inline Bytes RgbOf(const PngPicture& picture) {
    if (!picture.indexed) return picture.pixels;
    Bytes rgb;
    for (std::uint8_t index : picture.pixels)
        rgb.insert(rgb.end(), picture.palette.begin() + index * 3, picture.palette.begin() + index * 3 + 3);
    return rgb;
}

// What the batch render's --png holds: the record drawn fresh on the screen
// of its mode, its window captured.
inline PngPicture BatchPicture(const FractalParams& record) {
    Machine machine;
    GraphicsDevice device(machine);
    FractalEngine engine;
    engine.params = record;
    device.SetGraphMode(static_cast<std::uint16_t>(record.windowX2), static_cast<std::uint16_t>(record.windowY2),
                        record.bitsPerPixel);
    engine.SetPosition(0, 0);
    DrawOptions options;
    options.threads = 4;
    Draw(engine, device, machine, options);
    return CaptureRectangle(device, record.windowX1, record.windowY1, record.windowX2, record.windowY2);
}

}  // namespace vessantor::test
