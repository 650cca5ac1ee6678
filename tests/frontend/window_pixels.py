"""Looks at screenshots of the program's window for the Xvfb tests.

    window_pixels.py shows SHOT CONDITIONS
        exit status 0 when the screenshot shows every condition, separated by
        commas: "X Y R G B" (that colour), "X Y black", "X Y lit" (not black)
    window_pixels.py matches SHOT PCX SCALE
        exit status 0 when the screenshot shows the 256-colour PCX picture
        scaled by SCALE from the window's top left corner, pixel for pixel in
        the 6 bits a colour the DAC holds (the PCX palette holds them times 4,
        the window widens them to 8 bits); otherwise prints the first pixel
        that differs
"""
import sys

from PIL import Image


def shows(shot, conditions):
    image = Image.open(shot).convert("RGB")
    for condition in conditions.split(","):
        x, y, *want = condition.split()
        pixel = image.getpixel((int(x), int(y)))
        if want == ["black"]:
            ok = pixel == (0, 0, 0)
        elif want == ["lit"]:
            ok = pixel != (0, 0, 0)
        else:
            ok = pixel == tuple(map(int, want))
        if not ok:
            return False
    return True


def matches(shot, pcx, scale):
    window = Image.open(shot).convert("RGB")
    picture = Image.open(pcx).convert("RGB")
    width, height = picture.size
    if window.width < width * scale or window.height < height * scale:
        print(f"window {window.size} smaller than the picture {picture.size} times {scale}")
        return False
    for y in range(height):
        for x in range(width):
            want = tuple(c >> 2 for c in picture.getpixel((x, y)))
            for dy in range(scale):
                for dx in range(scale):
                    got = window.getpixel((x * scale + dx, y * scale + dy))
                    if tuple(c >> 2 for c in got) != want:
                        print(f"picture pixel {x},{y}: window {got} at {x * scale + dx},{y * scale + dy}, "
                              f"PCX {picture.getpixel((x, y))}")
                        return False
    return True


if __name__ == "__main__":
    if sys.argv[1] == "shows":
        sys.exit(0 if shows(sys.argv[2], sys.argv[3]) else 1)
    if sys.argv[1] == "matches":
        sys.exit(0 if matches(sys.argv[2], sys.argv[3], int(sys.argv[4])) else 1)
    sys.exit(2)
