#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Saffrel three times (plain, with AddressSanitizer + UBSan, and an
# optimised Release build whose -O3 diagnostics differ) with warnings as errors, and runs every test of
# each build, and the window-manager round trip of the window's geometry on the first. After the first
# build it checks the sources with clang-format and clang-tidy (scripts/lint.sh). The loaders' tests
# also run under ThreadSanitizer. Then, where dpkg-deb is present, it packages the Release build and
# checks the package.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

# Tests and benchmarks on explicitly: scripts/run.sh configures the same build folder without them.
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSAFFREL_WERROR=ON \
  -DSAFFREL_BUILD_TESTS=ON -DSAFFREL_BUILD_BENCH=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# Formatting and clang-tidy, on the compile commands of the build above.
bash scripts/lint.sh build "$jobs"

# The window's place and size through five starts, without and under a window manager; it needs a
# real X server (Xvfb) and openbox, so it runs here rather than among the offscreen tests.
status=0
bash scripts/wm-roundtrip.sh build/bin/saffrel || status=$?
if [ $status -eq 77 ]; then
  echo "note: the window-manager round trip was skipped (Xvfb or openbox missing)"
elif [ $status -ne 0 ]; then
  exit $status
fi

cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DSAFFREL_SANITIZE=ON -DSAFFREL_BUILD_BENCH=OFF -DSAFFREL_WERROR=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

# The loaders read files on worker threads: their tests, and the command line's that run the same
# reads, under ThreadSanitizer. Only these targets, since the whole tree would double the run.
tsan_tests=(filelist/test_ReadAhead filelist/test_FolderLoader filelist/test_FileLoader
  filelist/test_ExtraFormatsLoad filelist/test_FolderSearch cli/test_CliInfo mediainfo/test_TagLibInfo)
cmake -S . -B build-tsan "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSAFFREL_TSAN=ON -DSAFFREL_BUILD_BENCH=OFF -DSAFFREL_WERROR=ON
cmake --build build-tsan -j"$jobs" --target saffrel-cli "${tsan_tests[@]##*/}"
for test in "${tsan_tests[@]}"; do
  QT_QPA_PLATFORM=offscreen SAFFREL_SOURCE_DIR="$PWD" TSAN_OPTIONS=halt_on_error=1 "build-tsan/tests/$test"
done

# Configured for /usr, as a distribution's build is: the package test packages this build.
cmake -S . -B build-release "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DSAFFREL_BUILD_BENCH=OFF -DSAFFREL_WERROR=ON \
  -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build-release -j"$jobs"
ctest --test-dir build-release --output-on-failure -j"$jobs"

if command -v dpkg-deb >/dev/null; then
  bash scripts/package-test.sh build-release
fi
