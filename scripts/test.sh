#!/usr/bin/env bash
# Builds everything and runs every test: the normal build with warnings as
# errors, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# the core and command-line tests under ThreadSanitizer,
# each fuzz target for a few seconds from its seed corpus, and the Debian
# package (built, its contents and lintian checked, run from an unpacked copy).
#
#   scripts/test.sh            all of it
#   FUZZ_SECONDS=60 scripts/test.sh   longer fuzz runs
#   STAGES="debug" scripts/test.sh    only some stages (debug, sanitize, tsan, fuzz, package,
#                                     distributed)
#   CLEAN_BUILDS=1 scripts/test.sh    remove each stage's build tree once it has passed
#                                     (the default under CI, where disk is short)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
stages=${STAGES:-"debug sanitize tsan fuzz package distributed"}
fuzz_seconds=${FUZZ_SECONDS:-5}
if [ -n "${CI:-}" ]; then clean_builds=${CLEAN_BUILDS:-1}; else clean_builds=${CLEAN_BUILDS:-0}; fi

"$root/scripts/install-deps.sh"

run_ctest() {
    local dir=$1
    # --no-tests=error: a run that finds no test fails.
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" --timeout 600 \
        -LE 'ui|e2e'
    # Widget tests and whole-program runs wait on a window system and on
    # timing; under a loaded machine one may miss an event, so each gets up to
    # three tries. A failure in every try still fails the run.
    if ctest --test-dir "$dir" -N -L 'ui|e2e' | grep -q 'Total Tests: [1-9]'; then
        ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" --timeout 600 \
            -L 'ui|e2e' --repeat until-pass:3
    fi
}

# Free space where the build trees go, in GiB. A build that runs out of disk
# fails in the linker with a message that hides the cause, so each stage says
# what it starts with.
free_gib() {
    df -Pk "$root" | awk 'NR == 2 { printf "%.1f", $4 / 1048576 }'
}
# Under CI a passed stage's tree is removed before the next one builds: the
# five trees together take several times the disk of the largest one.
done_with() {
    if [ "$clean_builds" = 1 ]; then
        rm -rf "$@"
    fi
}

for stage in $stages; do
    echo "== stage $stage: $(free_gib) GiB free"
    case $stage in
    debug)
        echo "== build and test (warnings are errors)"
        cmake -S "$root" -B "$root/build/debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
            -DVEXORIN_WERROR=ON >/dev/null
        cmake --build "$root/build/debug" -j "$jobs"
        run_ctest "$root/build/debug"
        done_with "$root/build/debug"
        ;;
    sanitize)
        echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
        # Line tables only (-g1): the sanitizers' reports name the file and
        # line of each frame, and the tree takes about 3.7 GB, not 5.
        cmake -S "$root" -B "$root/build/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
            -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
            -DVEXORIN_WERROR=ON -DVEXORIN_SANITIZE=ON -DVEXORIN_BENCH=OFF >/dev/null
        cmake --build "$root/build/sanitize" -j "$jobs"
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            run_ctest "$root/build/sanitize"
        done_with "$root/build/sanitize"
        ;;
    tsan)
        # The desktop program is left out: Qt's own threads are not built
        # with the sanitizer. -O1 with debug lines, so the suite under the
        # sanitizer takes a minute, not hours; any report fails the test that
        # caused it.
        echo "== core and command-line tests under ThreadSanitizer"
        cmake -S "$root" -B "$root/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
            -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DVEXORIN_WERROR=ON -DVEXORIN_TSAN=ON \
            -DVEXORIN_UI=OFF -DVEXORIN_BENCH=OFF >/dev/null
        cmake --build "$root/build/tsan" -j "$jobs"
        TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
            run_ctest "$root/build/tsan"
        done_with "$root/build/tsan"
        ;;
    fuzz)
        echo "== fuzz targets, ${fuzz_seconds}s each"
        CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -G Ninja \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
            -DVEXORIN_FUZZ=ON -DVEXORIN_WERROR=ON >/dev/null
        cmake --build "$root/build/fuzz" -j "$jobs"
        "$root/scripts/run-fuzzers.sh" "$root/build/fuzz/fuzz" "$fuzz_seconds"
        done_with "$root/build/fuzz"
        ;;
    package)
        echo "== Debian package"
        JOBS=$jobs "$root/scripts/check-package.sh" "$root/build/package"
        ;;
    distributed)
        echo "== vexorin-dask on a real scheduler and three workers (loopback)"
        # The vexorin-check under test: the package's optimised build when the
        # package stage made it, or the command-line tool built alone.
        tool=$root/build/package/cli/vexorin-check
        if [ ! -x "$tool" ]; then
            cmake -S "$root" -B "$root/build/release-cli" -G Ninja -DCMAKE_BUILD_TYPE=Release \
                -DVEXORIN_UI=OFF -DVEXORIN_TESTS=OFF -DVEXORIN_BENCH=OFF >/dev/null
            cmake --build "$root/build/release-cli" -j "$jobs" --target vexorin-check
            tool=$root/build/release-cli/cli/vexorin-check
        fi
        VEXORIN_CHECK=$tool /usr/bin/python3 -m pytest -q -p no:cacheprovider "$root/tests/distributed"
        done_with "$root/build/package" "$root/build/release-cli"
        ;;
    *)
        echo "unknown stage: $stage" >&2
        exit 2
        ;;
    esac
done
echo "== all stages passed: $stages"
