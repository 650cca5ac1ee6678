#!/bin/bash
# make install into a scratch DESTDIR: the tree it makes, the programs run
# from there (and find their examples there), the manual pages render without
# a warning, the desktop entry is valid, the icons have their sizes, the bash
# completion completes, and make uninstall takes it all away again.
#
#   install_tree_test.sh BUILD_DIR SOURCE_DIR VERSION
set -u
build=$1 source=$2 version=$3
. "$source/tests/packaging/common.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vessantor-install-test.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
usr=$root/usr

if ! DESTDIR=$root "$source/packaging/staged_install.sh" install "$build" /usr >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    echo "FAIL: make install" >&2
    exit 1
fi

# --- the tree
diff -u <({ expected_files "$source"; echo share/doc/vessantor/install-manifest; } | LC_ALL=C sort) \
    <(cd "$usr" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >&2 ||
    fail "the installed files differ from the expected ones (- expected, + installed)"
for program in vessantor vsr; do
    [ -x "$usr/bin/$program" ] || fail "bin/$program is not executable"
done

# --- the programs, run from the installed tree
[ "$("$usr/bin/vessantor" --version)" = "vessantor $version" ] || fail "vessantor --version"
"$usr/bin/vsr" --help >"$scratch/vsr-help.txt" && grep -q '^usage: vsr' "$scratch/vsr-help.txt" || fail "vsr --help"
"$usr/bin/vessantor" --help | grep -qxF "Examples: $usr/share/doc/vessantor/examples" ||
    fail "vessantor --help does not point at the installed examples"

mkdir "$scratch/render"
cp "$usr/share/doc/vessantor/examples/SPIRAL.VSR" "$scratch/render/"
(cd "$scratch/render" && "$usr/bin/vessantor" --png SPIRAL) || fail "batch render of an installed example"
for picture in SPIRAL.PCX SPIRAL.PNG; do
    [ -s "$scratch/render/$picture" ] || fail "the batch render wrote no $picture"
done

# --- manual pages
for page in vessantor vsr; do
    warnings=$(MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l $page.1.gz warns: $warnings"
done
# Lines wide enough and blanks folded, so that no phrase is broken.
text=$(MANWIDTH=1000 MANROFFOPT=-rHY=0 man -l "$usr/share/man/man1/vessantor.1.gz" 2>/dev/null | tr -s ' \n' '  ')
for phrase in 'Sorry but .VSR FILE is not availabe !' 'Sorry there was an error while loading .VSR FILE !' \
    'C:\PICS\SPIRAL.PCX' '1$$$$$$.$$$' 'Ctrl+KEY' "Vessantor $version"; do
    grep -qF -- "$phrase" <<<"$text" || fail "vessantor(1) does not show: $phrase"
done

# --- desktop entry and icons
desktop-file-validate "$usr/share/applications/vessantor.desktop" >&2 || fail "desktop-file-validate"
grep -qx 'Terminal=false' "$usr/share/applications/vessantor.desktop" || fail "the desktop entry needs Terminal=false"
grep -qx 'Categories=Graphics;' "$usr/share/applications/vessantor.desktop" || fail "the desktop entry's Categories"
for size in 48 128 256 512; do
    icon=$usr/share/icons/hicolor/${size}x${size}/apps/vessantor.png
    got=$(/usr/bin/python3 -c 'import sys; from PIL import Image; print("%dx%d" % Image.open(sys.argv[1]).size)' "$icon")
    [ "$got" = "${size}x${size}" ] || fail "icon ${size}x${size} is $got"
done

# --- bash completion: WORDS... with the last word the one being completed
completes() {
    local file=$1 function=$2
    shift 2
    (cd "$scratch/completion" &&
        bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); '"$function"'
                 printf "%s\n" "${COMPREPLY[@]}"' completes "$file" "$@" | LC_ALL=C sort | tr '\n' ' ')
}
check_completion() {
    local expected=$1 got
    shift
    got=$(completes "$@")
    [ "$got" = "$expected" ] || fail "completion of '${*:3}': got '$got', want '$expected'"
}
mkdir -p "$scratch/completion/pics"
touch "$scratch/completion/SPIRAL.VSR" "$scratch/completion/lower.vsr" "$scratch/completion/notes.txt"
v=("$usr/share/bash-completion/completions/vessantor" _vessantor vessantor)
s=("$usr/share/bash-completion/completions/vsr" _vsr vsr)
check_completion "--threads " "${v[@]}" --th
check_completion "--screen-dump --screen-png " "${v[@]}" --scr
check_completion "sixel " "${v[@]}" --terminal-graphics s
check_completion "SPIRAL.VSR lower.vsr pics " "${v[@]}" --terminal-graphics=kitty ""
check_completion "SPIRAL.VSR lower.vsr pics " "${v[@]}" ""
check_completion "/DEMO " "${v[@]}" SPIRAL ""
check_completion "SPIRAL.VSR lower.vsr pics " "${v[@]}" --threads 4 ""
check_completion "SPIRAL.VSR lower.vsr pics " "${v[@]}" --threads = 4 ""
check_completion "SPIRAL.VSR lower.vsr notes.txt pics " "${v[@]}" --keys ""
check_completion "help new set show " "${s[@]}" ""
check_completion "SPIRAL.VSR lower.vsr pics " "${s[@]}" show ""
check_completion "JULIA JULIA-BIO JULIA-BIO-POWER JULIA-POWER " "${s[@]}" new X.VSR jul
check_completion "maxIteration= " "${s[@]}" set SPIRAL.VSR max
check_completion "--help --version " "${s[@]}" set --

# --- make uninstall, with the build tree and (by the manifest) without it
for from in "$build" "$scratch/no-build-tree"; do
    DESTDIR=$root "$source/packaging/staged_install.sh" install "$build" /usr >/dev/null || fail "make install again"
    DESTDIR=$root "$source/packaging/staged_install.sh" uninstall "$from" /usr >/dev/null ||
        fail "make uninstall from $from"
    left=$(cd "$root" && find . -mindepth 1 ! -path ./usr)
    [ -z "$left" ] || fail "make uninstall from $from left: $left"
done

finish
