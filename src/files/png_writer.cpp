#include "files/png_writer.hpp"

#include <png.h>

#include "graphics/graphics_device.hpp"
#include "host/host_path.hpp"
#include "host/replacing_file.hpp"

namespace vessantor {

namespace {

// Larger pictures than any mode are refused before anything is allocated.
constexpr std::int32_t kLargestSide = 4096;

}  // namespace

RgbPicture CaptureRectangle(GraphicsDevice& device, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                            std::int32_t y2) {
    RgbPicture picture;
    const std::int64_t width = std::int64_t{x2} - x1 + 1;
    const std::int64_t height = std::int64_t{y2} - y1 + 1;
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) return picture;
    picture.width = static_cast<std::uint32_t>(width);
    picture.height = static_cast<std::uint32_t>(height);
    picture.pixels.reserve(std::size_t{picture.width} * picture.height * 3);
    const bool indexed = device.bits() == 8;
    Palette palette{};
    if (indexed) device.GetPalette(palette);
    for (std::int32_t y = y1; y <= y2; ++y) {
        for (std::int32_t x = x1; x <= x2; ++x) {
            PixelColour colour;
            device.GetPixel(x, y, colour);
            if (indexed) {
                const std::size_t entry = std::size_t{colour.red} * 3;
                picture.pixels.push_back(WidenDacValue(palette[entry]));
                picture.pixels.push_back(WidenDacValue(palette[entry + 1]));
                picture.pixels.push_back(WidenDacValue(palette[entry + 2]));
            } else {
                picture.pixels.push_back(colour.red);
                picture.pixels.push_back(colour.green);
                picture.pixels.push_back(colour.blue);
            }
        }
    }
    return picture;
}

ErrorCode SavePng(const std::string& name, const RgbPicture& picture) {
    const std::size_t expected = std::size_t{picture.width} * picture.height * 3;
    if (picture.width == 0 || picture.height == 0 || picture.pixels.size() != expected)
        return ErrorCode::ModeUnsupported;
    // The simplified API keeps libpng's longjmp error handling inside libpng.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = PNG_FORMAT_RGB;
    // Fractal pictures come out a few percent larger without filters, in a
    // fifth of the time; a poster of the same picture streams the same bytes.
    image.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> encoded(size);
    const auto stride = static_cast<png_int_32>(picture.width * 3);
    const int written = png_image_write_to_memory(&image, encoded.data(), &size, 0, picture.pixels.data(), stride,
                                                  nullptr);
    png_image_free(&image);
    if (!written) return ErrorCode::OutOfMemory;
    encoded.resize(size);
    const std::optional<std::string> target = HostPathForSave(name);
    return target && ReplaceFileContents(*target, encoded) ? ErrorCode::NoError : ErrorCode::DiskError;
}

ErrorCode SavePng(GraphicsDevice& device, const std::string& name, std::int32_t x1, std::int32_t y1,
                  std::int32_t x2, std::int32_t y2) {
    return SavePng(name, CaptureRectangle(device, x1, y1, x2, y2));
}

}  // namespace vessantor
