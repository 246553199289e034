#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when clang-format would change a source file or clang-tidy reports a finding.
#
#   bash scripts/lint.sh [BUILD_DIR [JOBS]]     (default: build, one clang-tidy per core)
#
# BUILD_DIR must hold compile_commands.json (every configure writes it) and the sources moc
# generated, so it is run after a build. Both tools are pinned to major version 14, the one Debian 12
# has: the tree is formatted by it, and the checks of .clang-tidy are those it knows. Another version
# formats a few constructs differently and brings checks of its own, so with no version 14 installed
# both checks are skipped with a note rather than failing on the tool's differences.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-$(nproc)}
pinned=14
status=0

# The tool of the pinned version: its versioned name, or the plain one when that is the version.
find_tool() {
  local name=$1
  if command -v "$name-$pinned" >/dev/null; then
    echo "$name-$pinned"
  elif command -v "$name" >/dev/null &&
    "$name" --version | grep -Eq "version $pinned\."; then
    echo "$name"
  fi
}

sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h'
  else
    find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0
  fi
}

format=$(find_tool clang-format)
if [ -z "$format" ]; then
  echo "note: no clang-format $pinned; the format check was skipped"
else
  # --Werror turns every replacement it would make into an error naming the file and line.
  if ! sources | xargs -0 "$format" --dry-run --Werror; then
    echo "error: clang-format would change the files above; run $format -i on them" >&2
    status=1
  fi
fi

tidy=$(find_tool clang-tidy)
runner=$(command -v "run-clang-tidy-$pinned" || command -v run-clang-tidy || true)
if [ -z "$tidy" ] || [ -z "$runner" ]; then
  echo "note: no clang-tidy $pinned with run-clang-tidy; the clang-tidy check was skipped"
elif [ ! -f "$build/compile_commands.json" ]; then
  echo "error: $build/compile_commands.json is missing; configure and build first" >&2
  status=1
else
  root=$(pwd)
  # Every translation unit of the project (not moc's, which live in the build folder), JOBS
  # clang-tidy processes at a time; .clang-tidy makes every finding an error.
  if ! "$runner" -clang-tidy-binary "$(command -v "$tidy")" -p "$build" -j "$jobs" -quiet \
    "^$root/(src|tests|bench|fuzz)/" >"$build/clang-tidy.log" 2>&1; then
    # The findings, once each (a header's come once per file that includes it), without colours.
    sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -E ': (warning|error): ' | sort -u >&2 || true
    echo "error: clang-tidy findings above (the whole output is in $build/clang-tidy.log)" >&2
    status=1
  fi
fi
exit $status
