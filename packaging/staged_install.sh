#!/bin/bash
# make install / make uninstall.
#
#   staged_install.sh install|uninstall BUILD_DIR PREFIX     (DESTDIR from the environment)
#
# CMake's own install copies file after file and stops at the first failure,
# which leaves whatever it copied before in place. So the install is staged:
# CMake installs into a scratch tree first, then every file is copied next to
# its target under a temporary name, and only when all copies have succeeded
# are they renamed into place. A failure (a read-only prefix, a full disk, a
# file where a directory must go) shows the tool's own message, removes what
# this run created and leaves the prefix as it was.
#
# The install leaves a list of what it put in place and of the directories it
# had to make (share/doc/vessantor/install-manifest). uninstall removes those
# files and the files the same staging lists, then those directories and the
# program's own (share/doc/vessantor) once they are empty; directories that
# were there before the install stay.
set -u

usage() {
    echo "usage: $0 install|uninstall BUILD_DIR PREFIX" >&2
    exit 2
}
[ $# -eq 3 ] || usage
action=$1 build=$2 prefix=$3
case $action in install | uninstall) ;; *) usage ;; esac
case $prefix in /*) ;; *) echo "$0: PREFIX must be an absolute path, not '$prefix'" >&2; exit 2 ;; esac
root=${DESTDIR:-}
target_root=$root$prefix

manifest_name=share/doc/vessantor/install-manifest
manifest=$target_root/$manifest_name

stage=$(mktemp -d "${TMPDIR:-/tmp}/vessantor-stage.XXXXXX") || exit 1
trap 'rm -rf "$stage"' EXIT
files=()
if DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >"$stage/.log" 2>&1; then
    # Files relative to the prefix, in a stable order.
    mapfile -t files < <(cd "$stage$prefix" && find . ! -type d ! -name .log | sed 's|^\./||' | LC_ALL=C sort)
elif [ "$action" = install ] || [ ! -f "$manifest" ]; then
    # Without a build tree, uninstall goes by the manifest alone.
    cat "$stage/.log" >&2
    echo "$0: cannot stage the install from $build (run make build first)" >&2
    exit 1
fi
if [ "$action" = install ] && [ ${#files[@]} -eq 0 ]; then
    echo "$0: the staged install of $build is empty" >&2
    exit 1
fi

old_files=() old_dirs=()
if [ -f "$manifest" ]; then
    mapfile -t old_files < <(sed -n 's/^file //p' "$manifest")
    mapfile -t old_dirs < <(sed -n 's/^dir //p' "$manifest")
fi

if [ "$action" = uninstall ]; then
    removed=0
    for file in "${files[@]}" "${old_files[@]}" "$manifest_name"; do
        if [ -e "$target_root/$file" ] || [ -L "$target_root/$file" ]; then
            rm -f "$target_root/$file" || exit 1
            removed=$((removed + 1))
        fi
    done
    # Deepest first, so a parent is empty once its children are gone.
    mapfile -t dirs < <(printf '%s\n' "${old_dirs[@]}" share/doc/vessantor/examples share/doc/vessantor/docs share/doc/vessantor |
        awk '{ print length($0) " " $0 }' | LC_ALL=C sort -rn | cut -d' ' -f2- | uniq)
    for dir in "${dirs[@]}"; do
        [ -n "$dir" ] && [ -d "$target_root/$dir" ] && rmdir --ignore-fail-on-non-empty "$target_root/$dir"
    done
    echo "removed $removed files from $target_root"
    exit 0
fi

created_dirs=()
temporaries=()
roll_back() {
    local i
    for ((i = ${#temporaries[@]} - 1; i >= 0; i--)); do rm -f "${temporaries[i]}"; done
    for ((i = ${#created_dirs[@]} - 1; i >= 0; i--)); do rmdir "${created_dirs[i]}" 2>/dev/null; done
    echo "$0: nothing was installed in $target_root" >&2
    exit 1
}

# Makes the directory and every missing parent, remembering each one made.
make_directory() {
    local dir=$1 missing=()
    while [ ! -d "$dir" ]; do
        missing=("$dir" "${missing[@]}")
        dir=$(dirname "$dir")
    done
    for dir in "${missing[@]}"; do
        mkdir "$dir" || return 1
        created_dirs+=("$dir")
    done
}

for file in "${files[@]}"; do
    target=$target_root/$file
    if [ -d "$target" ] && [ ! -L "$target" ]; then
        echo "$0: cannot install $target: a directory is in the way" >&2
        roll_back
    fi
    make_directory "$(dirname "$target")" || roll_back
    temporary=$(dirname "$target")/.vessantor-new.$$.$(basename "$target")
    cp -P --preserve=mode,timestamps "$stage$prefix/$file" "$temporary" || roll_back
    temporaries+=("$temporary")
done
# Renames within a directory where a copy has just been made: these do not
# fail for want of space or permission as the copies could.
for ((i = 0; i < ${#files[@]}; i++)); do
    mv -f "${temporaries[i]}" "$target_root/${files[i]}" || roll_back
done

{
    printf 'file %s\n' "${files[@]}"
    # Only those below the prefix: DESTDIR and PREFIX themselves stay.
    {
        for dir in "${old_dirs[@]}"; do [ -n "$dir" ] && printf 'dir %s\n' "$dir"; done
        for dir in "${created_dirs[@]}"; do
            case $dir in "$target_root"/*) printf 'dir %s\n' "${dir#"$target_root"/}" ;; esac
        done
    } | LC_ALL=C sort -u
} >"$manifest.new" && mv -f "$manifest.new" "$manifest" ||
    echo "$0: installed, but could not write $manifest for make uninstall" >&2
printf 'installed %s\n' "${files[@]/#/$target_root/}"
