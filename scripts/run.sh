#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and running Saffrel needs (no test tools), builds both programs into
# build/bin/ and starts the window with the given folders and files.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# The tests and benchmarks need frameworks that this script does not install; scripts/test.sh turns
# them back on.
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSAFFREL_BUILD_TESTS=OFF -DSAFFREL_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)" --target saffrel saffrel-cli
exec build/bin/saffrel "$@"
