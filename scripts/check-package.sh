#!/usr/bin/env bash
# Builds the Debian package and checks it: its contents (dpkg-deb -c), lintian
# without errors, and the programs run from an unpacked copy.
#   scripts/check-package.sh [BUILD_DIR]      (default build/package)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/package}
jobs=${JOBS:-6}

# Debian's build flags (-O2, hardening) instead of CMake's -O3 for Release.
# GCC 12 gives false -Wrestrict warnings on inlined std::string copies at -O2
# and above (GCC bug 105329); the debug stage keeps that warning on.
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) -Wno-restrict"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXORIN_WERROR=ON \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_CXX_FLAGS_RELEASE="-DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
    -DVEXORIN_TESTS=OFF -DVEXORIN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
rm -f "$build"/vexorin_*.deb
(cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1) || {
    cat "$build/cpack.log" >&2
    echo "check-package: cpack failed" >&2
    exit 1
}
deb=$(ls "$build"/vexorin_*.deb)
echo "== $(basename "$deb")"
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Version: $version"
echo "Depends: $depends"
fail() {
    echo "check-package: $*" >&2
    exit 1
}
project_version=$(sed -n 's/^project(vexorin VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ "$version" = "$project_version" ] || fail "package version $version, project version $project_version"
# dpkg-shlibdeps found the libraries the programs link.
for lib in libc6 libstdc++6 libqt6widgets6 libqt6charts6 qt6-qpa-plugins; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done

# Contents: every installed path, owned by root.
contents=$(dpkg-deb -c "$deb")
while read -r path; do
    case $path in '' | '#'*) continue ;; esac
    grep -q " \./usr/$path\$" <<<"$contents" || fail "the package lacks /usr/$path"
done <"$root/tests/packaging/expected-paths.txt"
if grep -v ' root/root ' <<<"$contents" | grep -q .; then
    fail "files not owned by root: $(grep -v ' root/root ' <<<"$contents" | head -3)"
fi

echo "== lintian"
lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
printf '%s\n' "${lintian_out:-(no tags)}"
if grep -q '^E: ' <<<"$lintian_out"; then
    fail "lintian reports errors"
fi

echo "== unpacked into a temporary root"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg -x "$deb" "$unpacked"
bash "$root/tests/packaging/check_installed.sh" "$unpacked" "$version"
echo "check-package: ok"
