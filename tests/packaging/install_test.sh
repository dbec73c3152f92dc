#!/bin/bash
# `cmake --install` of a build puts every file in its place, and the
# installed vexorin-check runs from there on the installed examples.
#   install_test.sh BUILD_DIR SOURCE_DIR VERSION
set -u
build=$1
source_dir=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "install_test: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$work/usr" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install failed"; }
while read -r path; do
    case $path in '' | '#'*) continue ;; esac
    [ -e "$work/usr/$path" ] || fail "not installed: $path"
done <"$source_dir/tests/packaging/expected-paths.txt"
# The programs and the man pages, nothing of the build besides.
[ -x "$work/usr/bin/vexorin-check" ] || fail "vexorin-check is not executable"
if find "$work/usr" -name '*.a' -o -name '*_test*' -o -name '*.cmake' | grep -q .; then
    fail "build files were installed: $(find "$work/usr" -name '*.a' -o -name '*_test*' | head -3)"
fi

bash "$source_dir/tests/packaging/check_installed.sh" "$work" "$version" || exit 1
echo "install_test: ok"
