/*
 * Reads a rectangle of the screen pixel by pixel into a PngPicture and encodes such a picture
 * completely in memory before a file is touched. The SavePng that takes a device chains the two
 * steps, so a refused rectangle travels on as an empty picture and comes back as ModeUnsupported.
 * Whether the picture is indexed is settled once, from the device's bits, and then decides the
 * bytes per pixel, the PNG format and the use of the palette.
 */
#include "files/png_writer.hpp"

#include <png.h>

#include <algorithm>

#include "graphics/graphics_device.hpp"
#include "host/host_path.hpp"
#include "host/replacing_file.hpp"

namespace vessantor {

namespace {

// Larger pictures than any mode are refused before anything is allocated.
constexpr std::int32_t kLargestSide = 4096;

}  // namespace

PngPicture CaptureRectangle(GraphicsDevice& device, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                            std::int32_t y2) {
    PngPicture picture;
    // Worked out in 64 bits, as the difference of two extreme corners does not fit in 32. Both
    // ends count: 0 to 319 is 320 wide.
    const std::int64_t width = std::int64_t{x2} - x1 + 1;
    const std::int64_t height = std::int64_t{y2} - y1 + 1;
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) return picture;
    picture.width = static_cast<std::uint32_t>(width);
    picture.height = static_cast<std::uint32_t>(height);
    // Set before the reserve below, because PixelBytes() gives 1 or 3 by this flag.
    picture.indexed = device.bits() == 8;
    picture.pixels.reserve(std::size_t{picture.width} * picture.height * picture.PixelBytes());
    if (picture.indexed) {
        Palette palette{};
        device.GetPalette(palette);
        std::transform(palette.begin(), palette.end(), picture.palette.begin(), WidenDacValue);
    }
    for (std::int32_t y = y1; y <= y2; ++y) {
        for (std::int32_t x = x1; x <= x2; ++x) {
            PixelColour colour;
            device.GetPixel(x, y, colour);
            picture.pixels.push_back(colour.red);  // the index, in 256 colours
            if (picture.indexed) continue;
            picture.pixels.push_back(colour.green);
            picture.pixels.push_back(colour.blue);
        }
    }
    return picture;
}

ErrorCode SavePng(const std::string& name, const PngPicture& picture) {
    const std::size_t expected = std::size_t{picture.width} * picture.height * picture.PixelBytes();
    if (picture.width == 0 || picture.height == 0 || picture.pixels.size() != expected)
        return ErrorCode::ModeUnsupported;
    // The simplified API keeps libpng's longjmp error handling inside libpng.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = picture.indexed ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGB;
    // 256 entries make the indices 8 bits.
    if (picture.indexed) image.colormap_entries = 256;
    // Fractal pictures come out a few percent larger without filters, in a
    // fifth of the time; a poster of the same picture streams the same bytes.
    image.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    // The buffer starts at libpng's upper bound; the write puts the true length into `size`, and
    // the resize further down cuts off the rest.
    std::vector<std::uint8_t> encoded(size);
    // A row of 640 pixels has a stride of 1920 in RGB and 640 when indexed.
    const auto stride = static_cast<png_int_32>(picture.width * picture.PixelBytes());
    const int written = png_image_write_to_memory(&image, encoded.data(), &size, 0, picture.pixels.data(), stride,
                                                  picture.indexed ? picture.palette.data() : nullptr);
    png_image_free(&image);
    if (!written) return ErrorCode::OutOfMemory;
    encoded.resize(size);
    // The path is worked out only once encoding has succeeded; no path and a failed replacement
    // both end as DiskError.
    const std::optional<std::string> target = HostPathForSave(name);
    return target && ReplaceFileContents(*target, encoded) ? ErrorCode::NoError : ErrorCode::DiskError;
}

ErrorCode SavePng(GraphicsDevice& device, const std::string& name, std::int32_t x1, std::int32_t y1,
                  std::int32_t x2, std::int32_t y2) {
    return SavePng(name, CaptureRectangle(device, x1, y1, x2, y2));
}

}  // namespace vessantor
