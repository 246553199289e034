#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian/Ubuntu packages that Saffrel needs. Packages already present are left alone;
# nothing is downloaded outside the package manager.
#
#   bash scripts/install-deps.sh run    what building and running the programs needs (scripts/run.sh)
#   bash scripts/install-deps.sh        that and what the tests, benchmarks, fuzzers and the package
#                                       checks need besides (scripts/test.sh)
set -euo pipefail

run_packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config
  # Qt 6 widgets, its platform plugins and Japanese translations, GL headers its CMake files want
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev
  # the SVG plugins that draw the program icon
  libqt6svg6
  # Japanese font for the user interface: without one every label is a row of boxes
  fonts-noto-cjk
  # media playback, X11 and OpenGL video sinks, MIDI through fluidsynth; asfdemux in the ugly plugins
  # plays WMA
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-libav gstreamer1.0-plugins-ugly fluid-soundfont-gm
  gstreamer1.0-x gstreamer1.0-gl libfluidsynth-dev
  # titles of FLAC, Ogg, Opus, MP4, WMA and AIFF files
  libtag1-dev
  # regular expressions, width conversion, Shift-JIS
  libpcre2-dev libicu-dev
  # the change history: Qt SQL (its headers come with qt6-base-dev) and its SQLite driver
  libqt6sql6 libqt6sql6-sqlite
)

test_packages=(
  git
  # test frameworks and benchmarks; clang for the fuzzers
  libgtest-dev libgmock-dev libbenchmark-dev
  clang
  # the source checks of scripts/lint.sh (the pinned version 14 is looked for below)
  clang-format clang-tidy
  # gst-launch-1.0, with which the tests make their media files
  gstreamer1.0-tools
  # headless screenshots, and the window-manager round trip of the window geometry
  xvfb xauth x11-apps x11-utils imagemagick openbox
  # FUSE file systems that the rename and move tests and scripts/torture.sh mount where allowed
  exfat-fuse exfatprogs ntfs-3g
  # the Debian package and the checks of what it installs
  dpkg-dev file appstream desktop-file-utils lintian
)

case ${1:-all} in
  run) packages=("${run_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: install-deps.sh [run]" >&2
    exit 2
    ;;
esac

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# The libFuzzer runtime is versioned with clang (14 on Debian 12, newer on recent Ubuntu) and is
# installed after clang; only the opt-in fuzz build needs it.
missing=()
for p in "${packages[@]}"; do
  if ! installed "$p"; then
    missing+=("$p")
  fi
done

# Only the full set asks for the fuzz runtime.
have_fuzz_runtime=false
[ "${1:-all}" = run ] && have_fuzz_runtime=true
for v in 14 15 16 17 18 19; do installed "libclang-rt-$v-dev" && have_fuzz_runtime=true; done
# scripts/lint.sh formats and checks with version 14, Debian 12's; elsewhere it is installed where the
# distribution still offers it. Only the full set asks for it.
lint_tools=()
if [ "${1:-all}" != run ]; then
  for p in clang-format-14 clang-tidy-14; do installed "$p" || lint_tools+=("$p"); done
fi
if [ ${#missing[@]} -eq 0 ] && $have_fuzz_runtime && [ ${#lint_tools[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
for p in "${lint_tools[@]}"; do
  if apt-cache show "$p" >/dev/null 2>&1; then
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "$p"
  else
    echo "note: no $p package here; scripts/lint.sh will skip the check it needs it for"
  fi
done
if ! $have_fuzz_runtime; then
  major=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
  if [ -n "$major" ] && apt-cache show "libclang-rt-$major-dev" >/dev/null 2>&1; then
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "libclang-rt-$major-dev"
  else
    echo "note: no libFuzzer runtime package for clang ${major:-?}; the fuzz build will not link"
  fi
fi
