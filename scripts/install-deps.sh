#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian/Ubuntu package that building, running and testing Saffrel needs.
# Packages already present are left alone; nothing is downloaded outside the package manager.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  clang
  # the source checks of scripts/lint.sh (the pinned version 14 is looked for below)
  clang-format clang-tidy
  # Qt 6 widgets, its Japanese translations, GL headers its CMake files want
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  # the SVG plugins that draw the program icon
  libqt6svg6
  # Japanese font for the user interface
  fonts-noto-cjk
  # media playback
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-libav fluid-soundfont-gm
  # X11 and OpenGL video sinks, the MP3 encoder the tests make files with, MIDI through fluidsynth,
  # gst-launch-1.0 for the test files; asfdemux in the ugly plugins plays WMA
  gstreamer1.0-x gstreamer1.0-gl gstreamer1.0-plugins-ugly libfluidsynth-dev gstreamer1.0-tools
  # titles of FLAC, Ogg, Opus, MP4, WMA and AIFF files
  libtag1-dev
  # regular expressions, width conversion, Shift-JIS
  libpcre2-dev libicu-dev
  # the change history: Qt SQL (its headers come with qt6-base-dev) and its SQLite driver
  libqt6sql6 libqt6sql6-sqlite
  # headless screenshots, and the window-manager round trip of the window geometry
  xvfb xauth x11-apps x11-utils imagemagick openbox
  # FUSE file systems that the rename and move tests and scripts/torture.sh mount where allowed
  exfat-fuse exfatprogs ntfs-3g
  # the Debian package and the checks of what it installs
  dpkg-dev file appstream desktop-file-utils
)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# The libFuzzer runtime is versioned with clang (14 on Debian 12, newer on recent Ubuntu) and is
# installed after clang; only the opt-in fuzz build needs it.
missing=()
for p in "${packages[@]}"; do
  if ! installed "$p"; then
    missing+=("$p")
  fi
done

have_fuzz_runtime=false
for v in 14 15 16 17 18 19; do installed "libclang-rt-$v-dev" && have_fuzz_runtime=true; done
# scripts/lint.sh formats and checks with version 14, Debian 12's; elsewhere it is installed where the
# distribution still offers it.
lint_tools=()
for p in clang-format-14 clang-tidy-14; do installed "$p" || lint_tools+=("$p"); done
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
