#!/bin/bash
# make package: the .deb's control fields (name, the program's version, the
# run-time libraries and console-data as Depends, no -dev package, a
# description), its file list, and programs that run from it.
#
#   package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -u
build=$1 source=$2 version=$3
. "$source/tests/packaging/common.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vessantor-package-test.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT

if ! cpack -G DEB -B "$scratch" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    echo "FAIL: cpack" >&2
    exit 1
fi
debs=("$scratch"/vessantor_"$version"_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no vessantor_${version}_*.deb in $(ls "$scratch")" >&2; exit 1; }
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = vessantor ] || fail "Package"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
[ "$("$build/vessantor" --version)" = "vessantor $(dpkg-deb -f "$deb" Version)" ] ||
    fail "the package's version is not the one vessantor --version gives"
[ "$(dpkg-deb -f "$deb" Section)" = graphics ] || fail "Section"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl2-2.0-0 libpng16-16 zlib1g console-data; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
grep -q -- '-dev' <<<"$depends" && fail "Depends names a development package: $depends"

description=$(dpkg-deb -f "$deb" Description)
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "the description has no long part: $description"

contents=$(dpkg-deb -c "$deb")
diff -u <(expected_files "$source" | sed 's|^|usr/|') \
    <(awk '{ print $6 }' <<<"$contents" | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort) >&2 ||
    fail "the package's files differ from the expected ones (- expected, + packaged)"
grep -qE '^-rwxr-xr-x root/root .* \./usr/bin/vessantor$' <<<"$contents" || fail "usr/bin/vessantor's mode or owner"

dpkg-deb -x "$deb" "$scratch/unpacked"
[ "$("$scratch/unpacked/usr/bin/vessantor" --version)" = "vessantor $version" ] || fail "the packaged vessantor"
"$scratch/unpacked/usr/bin/vsr" --help >/dev/null || fail "the packaged vsr --help"

finish
