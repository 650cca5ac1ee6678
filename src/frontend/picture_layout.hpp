#pragma once
// Where the machine's picture lies in the window: scaled by the largest
// whole factor that fits and centred, as a monitor shows a mode; a window
// smaller than the picture shrinks it to fit, keeping its shape.
namespace vessantor {

struct PictureLayout {
    int x = 0;  // the scaled picture in window pixels
    int y = 0;
    int width = 0;
    int height = 0;
    int pictureWidth = 1;  // the picture's own pixels
    int pictureHeight = 1;

    // The first window row whose pixels show picture row `row` or one below
    // it (row = pictureHeight: the row below the picture). The window rows
    // TopOf(r) .. TopOf(r + 1) - 1 are exactly those that show row r, none
    // when a shrunk picture skips it.
    int TopOf(int row) const;
    // The picture pixel a window pixel shows, sampled through its centre;
    // beyond the edges outside 0..pictureWidth - 1 (0..pictureHeight - 1).
    int PictureX(int windowX) const;
    int PictureY(int windowY) const;
    bool operator==(const PictureLayout&) const = default;
};

PictureLayout LayoutPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight);

}  // namespace vessantor
