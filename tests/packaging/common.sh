# Shared by the packaging tests: failures that do not stop the test, and the
# files an install holds.

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}

# Every file below the prefix, sorted; SOURCE is the source tree.
expected_files() {
    local source=$1 example picture
    {
        printf '%s\n' \
            bin/vessantor \
            bin/vsr \
            share/applications/vessantor.desktop \
            share/bash-completion/completions/vessantor \
            share/bash-completion/completions/vsr \
            share/doc/vessantor/README.md \
            share/doc/vessantor/posters.md \
            share/doc/vessantor/videos.md \
            share/icons/hicolor/48x48/apps/vessantor.png \
            share/icons/hicolor/128x128/apps/vessantor.png \
            share/icons/hicolor/256x256/apps/vessantor.png \
            share/icons/hicolor/512x512/apps/vessantor.png \
            share/man/man1/vessantor.1.gz \
            share/man/man1/vsr.1.gz
        for example in "$source"/examples/*.VSR "$source"/examples/README.md; do
            echo "share/doc/vessantor/examples/${example##*/}"
        done
        for picture in "$source"/docs/*.png; do
            [ -e "$picture" ] && echo "share/doc/vessantor/docs/${picture##*/}"
        done
        for script in "$source"/docs/slurm/*; do
            echo "share/doc/vessantor/slurm/${script##*/}"
        done
    } | LC_ALL=C sort
}
