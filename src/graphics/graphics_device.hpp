#pragma once
// The graphics device: the one object through which the program reaches the
// screen in graphics mode (mode tables and set-up, pixels and rows through
// 64 KiB banks, the DAC palette, the screen store in extended memory).
//
// Pixel and row operations never touch memory outside the mode in use,
// whatever coordinates they get: pixels outside the mode's width and height
// are ignored on writing and read as 0; rows are clipped to the mode and to
// the 1281 pixels of a line buffer.
#include <array>
#include <cstdint>

#include "graphics/palette.hpp"
#include "graphics/pixels.hpp"
#include "graphics/screen_formats.hpp"
#include "graphics/screen_store.hpp"
#include "platform/error_code.hpp"

namespace vessantor {

class Machine;

struct VideoModeRow {
    std::uint16_t mode;
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t bits;
    std::uint16_t storeKB;  // memory one screen of the mode is allowed
};

inline constexpr int kVideoModeRows = 20;

namespace video_mode_detail {
struct ModeAndStore {
    std::uint16_t mode;
    std::uint16_t storeKB;
};
// The mode number and screen store of each format, in the order of the table below.
inline constexpr std::array<ModeAndStore, kVideoModeRows> kModes{{
    {0x013, 256},  {0x101, 512},  {0x103, 512},  {0x105, 1024}, {0x107, 2048},
    {0x10D, 1024}, {0x110, 1024}, {0x113, 1024}, {0x116, 2048}, {0x119, 4096},
    {0x10E, 1024}, {0x111, 1024}, {0x114, 1024}, {0x117, 2048}, {0x11A, 4096},
    {0x10F, 1024}, {0x112, 1024}, {0x115, 2048}, {0x118, 4096}, {0x11B, 4096},
}};
constexpr std::array<VideoModeRow, kVideoModeRows> BuildTable() {
    std::array<VideoModeRow, kVideoModeRows> table{};
    for (std::size_t d = 0; d < kColourDepths.size(); ++d)
        for (std::size_t r = 0; r < kResolutions.size(); ++r) {
            const std::size_t i = d * kResolutions.size() + r;
            table[i] = VideoModeRow{kModes[i].mode, kResolutions[r].width, kResolutions[r].height,
                                    kColourDepths[d].bits, kModes[i].storeKB};
        }
    return table;
}
}  // namespace video_mode_detail

// Row d * 5 + r for depth index d (0..3: 8, 15, 16, 24 bits) and resolution
// index r (1..5); VideoModeTable[row - 1].
inline constexpr std::array<VideoModeRow, kVideoModeRows> VideoModeTable = video_mode_detail::BuildTable();

// Where the 64 KiB window onto the frame buffer stands, as the card reported
// it at the last VESA mode set and the device has moved it since.
struct BankWindow {
    std::uint16_t bank = 0;           // bank the window shows
    std::uint16_t position = 0;       // last position sent, in granularity units
    std::uint8_t number = 0;          // 0 window A, 1 window B
    std::uint16_t granularityKB = 0;
    std::uint16_t segment = 0xA000;
    std::int32_t sizeBytes = 0;
};

// What ReturnToGraphics brings back: the mode the store's picture was taken
// in, its drawing area and depth, and whether the store holds it.
struct StoredScreen {
    std::uint16_t modeIndex = 0;
    std::uint16_t maxX = 0;
    std::uint16_t maxY = 0;
    std::uint8_t bits = 0;
    bool saved = false;
};

class GraphicsDevice {
public:
    // Reserves the screen store: (LargestModeKB + 1) KiB of extended memory,
    // or the largest free block when that is smaller.
    explicit GraphicsDevice(Machine& machine);
    ~GraphicsDevice();  // releases the store
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    Machine& machine() { return machine_; }
    const Machine& machine() const { return machine_; }

    // Modes. x and y are the largest coordinates (or the sizes) of the picture.
    ErrorCode SetGraphMode(std::uint16_t x, std::uint16_t y, std::uint8_t bits);
    ErrorCode SetModeByIndex(std::uint16_t row);  // row 1..20
    ErrorCode SetVesaMode(std::uint16_t mode);
    void SetBiosMode(std::uint8_t mode);  // 13h or 03h
    bool VesaPresent();
    bool ModeSupported(std::uint16_t mode);
    std::uint16_t LargestModeKB();
    std::uint16_t MaxX() const { return maxX_; }
    std::uint16_t MaxY() const { return maxY_; }
    std::uint8_t bits() const { return bits_; }  // 8, 15, 16 or 24
    std::uint16_t bytesPerLine() const { return bytesPerLine_; }
    std::uint16_t modeIndex() const { return modeIndex_; }  // VideoModeTable row in use, 0 when none is known
    ErrorCode status() const { return status_; }            // of the last SetGraphMode
    const BankWindow& bankWindow() const { return bankWindow_; }
    std::uint32_t ColourCount() const;

    // Pixels and rows of the mode last set.
    void SetBank(std::uint16_t bank) {
        if (bank != bankWindow_.bank) MoveWindow(bank);  // bank switches are BIOS calls: only when it changes
    }
    void PutPixel(std::int32_t x, std::int32_t y, PixelColour colour);
    // `count` pixels of row y from x1 on: the bytes that PutPixel of each in
    // turn would leave (same clipping, straddling pixels included), written
    // with one block move per bank.
    void PutPixelRow(std::int32_t y, std::int32_t x1, std::int32_t count, const PixelColour* pixels);
    // The same with the pixels already in frame-buffer form (FrameBytesOf):
    // BytesPerPixel(bits) bytes each, back to back.
    void PutFrameRow(std::int32_t y, std::int32_t x1, std::int32_t count, const std::uint8_t* bytes);
    void GetPixel(std::int32_t x, std::int32_t y, PixelColour& colour);
    void PutLine(std::int32_t y, std::int32_t x1, std::int32_t x2, const ScanLine& line);
    void GetRawLine(std::int32_t y, std::int32_t x1, std::int32_t x2, RawLine& line);
    void PutRawLine(std::int32_t y, std::int32_t x1, std::int32_t x2, const RawLine& line);

    // Overlays: the rectangle's bytes are kept (in the machine's video
    // state, where the frame dumps find them) until Uncover puts the newest
    // kept rectangle back. Areas off the screen are not kept.
    void Cover(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void Uncover();
    std::size_t CoveredAreas() const;

    // The DAC (what 256-colour pixels show).
    void GetPalette(Palette& pal);
    void SetPalette(const Palette& pal);
    void SetDacColour(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    void GetDacColour(std::uint8_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);
    void SumToGrey(std::uint16_t first, std::uint16_t count);

    // The screen store.
    bool SaveScreen();
    bool RestoreScreen();
    void LeaveGraphics();  // saves the picture when a mode is known, then text mode
    bool ReturnToGraphics();
    bool screenSaved() const { return screenSaved_; }
    StoredScreen storedScreen() const { return {modeIndex_, maxX_, maxY_, bits_, screenSaved_}; }
    // For a screen that set text mode without saving what graphics showed:
    // the store is again taken to hold the picture of `screen`.
    void SetStoredScreen(const StoredScreen& screen);
    std::int32_t storeBytes() const { return storeBytes_; }
    const XmsBlock& store() const { return store_; }

private:
    void MoveWindow(std::uint16_t bank);
    void AttachWindow();
    void ClipToMode(std::uint16_t width, std::uint16_t height);
    void PutByte(std::uint32_t offset, std::uint8_t value);
    std::uint8_t GetByte(std::uint32_t offset);
    void Put3(std::uint32_t offset, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2);
    void Get3(std::uint32_t offset, std::uint8_t& b0, std::uint8_t& b1, std::uint8_t& b2);
    bool ClipRow(std::int32_t y, std::int32_t& x1, std::int32_t& x2, int pixelBytes) const;
    bool ClipRun(std::int32_t y, std::int32_t x1, std::int32_t count, std::int32_t& from, std::int32_t& to) const;
    void WriteBytes(std::uint32_t start, const std::uint8_t* bytes, std::uint32_t count);
    void ReadBytes(std::uint32_t start, std::uint8_t* bytes, std::uint32_t count);

    ErrorCode status_ = ErrorCode::NoError;
    BankWindow bankWindow_;
    std::uint16_t bytesPerLine_ = 0;
    std::uint8_t bits_ = 0;
    std::uint16_t maxX_ = 0;  // drawing area
    std::uint16_t maxY_ = 0;
    std::uint16_t modeIndex_ = 0;
    bool screenSaved_ = false;
    std::int32_t storeBytes_ = 0;
    XmsBlock store_;

    Machine& machine_;
    std::uint8_t* window_ = nullptr;  // the 64 KiB the window shows now; null: nothing to write
    std::uint32_t clipWidth_ = 0;     // pixels of the mode in use; 0 when none
    std::uint32_t clipHeight_ = 0;
};

}  // namespace vessantor
