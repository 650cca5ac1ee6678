#!/bin/sh
# Writes seed corpora of fuzz/corpus/ with the program itself (the vsr tool
# and the batch render of BUILD, default build/): small pictures of
# 32 x 20 pixels and their parameter files in every depth and style, and
# the key scripts of the manual page and the end-to-end tests. Run it again
# when the file formats change; the corpora are small enough to review.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
vsr="$build/vsr"
vessantor="$build/vessantor"
corpus="$here/corpus"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Only the corpora written here: other targets bring seeds of their own.
for target in record_draw record_roundtrip pcx_load batch_resume key_script interactive repeated_addition psf_font; do
    rm -rf "${corpus:?}/$target"
    mkdir -p "$corpus/$target"
done

small="windowX2=31 windowY2=19"
# name  type  assignments
while read -r name type settings; do
    # shellcheck disable=SC2086
    "$vsr" new "$name.VSR" "$type" $small $settings
    "$vessantor" --threads 1 "$name" >/dev/null
    cp "$name.VSR" "$corpus/record_draw/$name.vsr"
    cp "$name.VSR" "$corpus/record_roundtrip/$name.vsr"
    cp "$name.PCX" "$corpus/pcx_load/$name.pcx"
    # A resume pair: the saved picture with the resume row put back to row 8.
    cp "$name.VSR" "resume.VSR"
    "$vsr" set resume.VSR posy=8
    cat resume.VSR "$name.PCX" > "$corpus/batch_resume/$name-resume.bin"
done <<LIST
mandel   MANDELBROT      maxIteration=40
julia    JULIA           renderStyle=S bitsPerPixel=24 invers=yes Xwinkel=30 Ywinkel=-20
newton   NEWTON          renderStyle=F bitsPerPixel=16 drawStyle=Potential
function MANDELFUNCTION  bitsPerPixel=15 drawStyle=Decomp
chaos    CHAOS           drawStyle=Smurf percentRed=50
lambda   LAMBDAFUNCTION  drawStyle=Fill colorsUsed=16 innerColor=7
spider   SPIDER          drawStyle=Radius renderStyle=F
LIST

# A fresh render (no picture yet) and a resume position two billion pixels
# before the window.
cp "$corpus/record_draw/mandel.vsr" "$corpus/batch_resume/mandel-fresh.bin"
"$vsr" new far.VSR MANDELBROT xmin=-2 xmax=2 ymin=-1.25 ymax=1.25 $small posx=-2147483648 posy=-2147483648
cp far.VSR "$corpus/record_draw/far.vsr"
cat far.VSR "$corpus/pcx_load/mandel.pcx" > "$corpus/batch_resume/far-resume.bin"
# Esc at the fifth poll: byte 500 of a record_draw input.
{ cat mandel.VSR; printf '\005'; } > "$corpus/record_draw/mandel-esc5.bin"

# Start, step and count of a skipped stretch: the far column of far.VSR.
/usr/bin/python3 - "$corpus/repeated_addition" <<'PY'
import struct, sys
def real80(v):
    # Exact for the dyadic values used here.
    if v == 0: return bytes(10)
    sign = 0x8000 if v < 0 else 0
    v = abs(v); e = 0
    while v >= 2: v /= 2; e += 1
    while v < 1: v *= 2; e -= 1
    return struct.pack("<QH", int(v * 2**63), sign | (e + 16383))
for name, start, step, n in (("far-column", -2 - 2**31 / 8, 1 / 8, 65535), ("ones", 1, 1, 1000),
                             ("halves-down", 2**40, -0.5, 4096)):
    open(sys.argv[1] + "/" + name + ".bin", "wb").write(real80(start) + real80(step) + struct.pack("<H", n))
PY

# Console fonts: PSF 1 headers with glyphs of 8 and 16 lines, plain and
# compressed (the fonts themselves come from console-data, not from here).
/usr/bin/python3 - "$corpus/psf_font" <<'PY'
import gzip, sys
for height in (8, 16):
    glyphs = bytes((c * 7 + r * 13) & 0xFF for c in range(256) for r in range(height))
    font = bytes((0x36, 0x04, 0, height)) + glyphs
    open("%s/plain%d.psf" % (sys.argv[1], height), "wb").write(font)
    open("%s/packed%d.psf.gz" % (sys.argv[1], height), "wb").write(gzip.compress(font, mtime=0))
PY

# Key scripts: the manual page's examples and the end-to-end tests' runs.
n=0
while IFS= read -r script; do
    n=$((n + 1))
    printf '%b\n' "$script" > "$corpus/interactive/script$n.txt"
    cp "$corpus/interactive/script$n.txt" "$corpus/key_script/script$n.txt"
done <<'SCRIPTS'
F Down Down Enter\nwait 5 Esc
d i Esc
f o Esc
f l x Esc
d s Esc
r 1 c 1 Esc
f c Right Enter Esc
f d Esc
e n Esc
w Esc m Esc Esc
cell 3 1 click cell 5 3 click wait 3 Esc
mouse 100 8 press left release cell 20 1 rclick Esc
Right Right Enter Down Enter Esc Left Enter Esc Esc
d c Right Enter\nd s Esc
"Hello" y Y 1 . \303\274 Tab Backspace Space # a comment\nUp Down Left Right Home End PgUp PgDn Ins Del
F1 F12 Kp0 Kp9 KpDot KpPlus KpMinus KpStar KpSlash KpEnter\nCtrl+Left Alt+X Shift+Tab Ctrl+F5 Alt+PgUp
f d\nDel "40" Enter  Enter Enter Enter Enter Enter\nDel "2" Enter  Enter Enter  Enter Enter Enter\nDel "N" Enter  n  y "PIC" Enter\nEnter\nwait 500 S Esc Esc
f d\nDel "40" Enter  Enter Enter Enter Enter Enter\nDel "2" Enter  Enter Enter  Enter Enter Enter\nDel "S" Enter  Enter Enter n  y "PART" Enter\nEnter\nwait 5 Esc\nEsc\nf e wait 500 S Esc Esc
f c Right Right Enter  w s "VALS" Enter  f c Esc  w v Enter  Esc
w l Enter wait 500 S Esc Esc
w c y "GREY" Enter 7 S Esc\nw a Enter\nf d  Enter Enter Enter Enter Enter Enter  Enter Enter Enter  Enter Enter Enter\nDel "F" Enter  n  n  Enter\nwait 500 L S Esc Esc
m m Enter m Backspace Backspace "3" Enter Backspace Backspace "5" Enter Backspace Backspace Backspace Backspace Backspace "MORPH" Enter Backspace Backspace "40" Enter Enter\nwait 500 x\nm l Enter wait 10 x Esc
m m Enter z Backspace Backspace "2" Enter Backspace Backspace "5" Enter Backspace Backspace Backspace Backspace Backspace "ZOOM" Enter Enter PgUp PgUp Enter\nwait 500 x Esc
f d  Enter Enter Enter Enter Enter Enter  Enter Enter Enter  Enter Enter Enter\nDel "N" Enter  n  n  Enter\nwait 500 z Right Right Down PgUp Enter\nEsc Esc
SCRIPTS
echo "seeds written to $corpus"
