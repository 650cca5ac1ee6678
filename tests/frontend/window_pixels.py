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
    window_pixels.py differs SHOT OTHER
        exit status 0 when the two screenshots differ in any pixel
"""
import operator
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


def scaled(shot, png, x, y, w, h, cell=None):
    window = Image.open(shot).convert("RGB")
    picture = Image.open(png).convert("RGB")
    pw, ph = picture.size
    width, height = window.size
    # Window column and row -> picture column and row, through the centre.
    columns = [(2 * (c - x) + 1) * pw // (2 * w) for c in range(x, x + w)]
    pick = operator.itemgetter(*[3 * column + k for column in columns for k in range(3)])
    source = picture.tobytes()
    black = bytes(3 * width)
    left, right = bytes(3 * max(x, 0)), bytes(3 * max(width - x - w, 0))
    scaled_rows = {}
    expected = bytearray()
    for r in range(height):
        if not y <= r < y + h:
            expected += black
            continue
        py = (2 * (r - y) + 1) * ph // (2 * h)
        if py not in scaled_rows:
            scaled_rows[py] = left + bytes(pick(source[3 * pw * py:3 * pw * (py + 1)])) + right
        expected += scaled_rows[py]
    got = window.tobytes()
    if len(expected) != len(got):
        print(f"the window is {width} x {height}, the layout {x}, {y}, {w} x {h} does not fit it")
        return False
    if cell and got != expected:
        copy_pointer_cell(got, expected, width, x, y, cell)
    if got == expected:
        return True
    line = 3 * width
    rows = [r for r in range(height) if got[r * line:(r + 1) * line] != expected[r * line:(r + 1) * line]]
    c, r = first_difference(got, expected, width)
    at = r * line + 3 * c
    inside = x <= c < x + w and y <= r < y + h
    where = f"picture pixel {columns[c - x]},{(2 * (r - y) + 1) * ph // (2 * h)}" if inside else "the border"
    print(f"window {width} x {height}: {len(rows)} rows differ; the first: window pixel {c},{r} is "
          f"{tuple(got[at:at + 3])}, {where} is {tuple(expected[at:at + 3])}")
    return False


def first_difference(got, expected, width):
    """Column and row of the first pixel in which two RGB pictures differ."""
    line = 3 * width
    r = next(r for r in range(len(got) // line) if got[r * line:(r + 1) * line] != expected[r * line:(r + 1) * line])
    c = next(c for c in range(width) if got[r * line + 3 * c:r * line + 3 * c + 3] !=
             expected[r * line + 3 * c:r * line + 3 * c + 3])
    return c, r


def copy_pointer_cell(got, expected, width, x, y, cell):
    """Takes the screenshot's pixels of the first cell that differs into
    `expected`, so that only a difference elsewhere remains."""
    line = 3 * width
    c, r = first_difference(got, expected, width)
    top = y + (r - y) // cell[1] * cell[1]
    left = x + (c - x) // cell[0] * cell[0]
    for row in range(top, min(top + cell[1], len(got) // line)):
        a, b = row * line + 3 * left, row * line + 3 * min(left + cell[0], width)
        expected[a:b] = got[a:b]


def differs(shot, other):
    return Image.open(shot).convert("RGB").tobytes() != Image.open(other).convert("RGB").tobytes()


if __name__ == "__main__":
    if sys.argv[1] == "shows":
        sys.exit(0 if shows(sys.argv[2], sys.argv[3]) else 1)
    if sys.argv[1] == "matches":
        sys.exit(0 if matches(sys.argv[2], sys.argv[3], int(sys.argv[4])) else 1)
    if sys.argv[1] == "scaled":
        numbers = list(map(int, sys.argv[4:]))
        sys.exit(0 if scaled(sys.argv[2], sys.argv[3], *numbers[:4], numbers[4:6] or None) else 1)
    if sys.argv[1] == "differs":
        sys.exit(0 if differs(sys.argv[2], sys.argv[3]) else 1)
    sys.exit(2)
