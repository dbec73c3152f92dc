#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Runs as root; does nothing when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    clang libclang-rt-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-charts-dev
    libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
    xvfb xauth xdotool x11-utils imagemagick fonts-noto-cjk
    binutils-mingw-w64-x86-64
    libyaml-cpp-dev libsystemd-dev systemd-journal-remote
    libevtx-utils
    scdoc dpkg-dev lintian fakeroot bash-completion
    python3 python3-distributed python3-dask python3-pytest
    # Only the peers of bench/compare.sh use these; every build works without.
    libre2-dev
)
# Hyperscan exists for x86-64 only; the bench leaves its peer out elsewhere.
if [ "$(dpkg --print-architecture)" = amd64 ]; then
    packages+=(libhyperscan-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
