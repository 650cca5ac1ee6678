#!/bin/bash
# make install that cannot finish leaves nothing behind: the installer's own
# message, a failing status, and the prefix exactly as it was, although the
# programs in bin/ could have been copied before share/ failed.
#
#   install_failure_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1 source=$2
. "$source/tests/packaging/common.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vessantor-install-failure.XXXXXX") || exit 1
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT

# The tree below DIR, one entry a line.
tree() { (cd "$1" && find . | LC_ALL=C sort); }

# install_fails NAME MESSAGE ROOT [COMMAND-PREFIX...]: the install into ROOT
# with prefix /usr fails with MESSAGE and ROOT looks as it did.
install_fails() {
    local name=$1 message=$2 root=$3
    shift 3
    local before
    before=$(tree "$root")
    if "$@" env DESTDIR="$root" "$source/packaging/staged_install.sh" install "$build" /usr \
        >"$scratch/$name.out" 2>"$scratch/$name.err"; then
        fail "$name: the install succeeded"
    fi
    grep -qF -- "$message" "$scratch/$name.err" || fail "$name: no '$message' in: $(cat "$scratch/$name.err")"
    grep -qF 'nothing was installed' "$scratch/$name.err" || fail "$name: does not say that nothing was installed"
    [ "$(tree "$root")" = "$before" ] || fail "$name: the install left behind: $(diff <(echo "$before") <(tree "$root"))"
}

# A file where share/ must be a directory: bin/ is fine, share/ fails.
mkdir -p "$scratch/blocked/usr"
touch "$scratch/blocked/usr/share"
install_fails blocked "mkdir: cannot create directory" "$scratch/blocked"

# A read-only share/ below a writable prefix: a read-only bind mount in a
# mount namespace of our own when we are root, write permission taken away
# otherwise (root ignores it).
mkdir -p "$scratch/readonly/usr/share"
if [ "$(id -u)" -ne 0 ]; then
    chmod a-w "$scratch/readonly/usr/share"
    install_fails readonly "Permission denied" "$scratch/readonly"
elif unshare -m true 2>/dev/null; then
    ro=$scratch/readonly/usr/share
    install_fails readonly "Read-only file system" "$scratch/readonly" \
        unshare -m sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' sh "$ro"
else
    echo "skipped the read-only case: root without mount namespaces"
fi

finish
