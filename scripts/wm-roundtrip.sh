#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the window program five times in a row on a private X display, once without and once under
# a window manager (openbox), each time ended by a terminate signal as a session end would end it,
# and checks that the window's place and size and the list's column widths come back exactly as they
# were stored: a start with no settings file stores the built-in 9520 x 6655 twips and column widths,
# and every later start stores what it read. Under openbox it also checks that switching always-on-top
# leaves the window where it stood, and runs the movie window's tests, when they were built.
#
# usage: scripts/wm-roundtrip.sh [PATH-TO-saffrel]     (default: build/bin/saffrel)
# Exit status 0 when every check held, 1 when one failed, 77 when Xvfb or openbox is missing.
set -uo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/bin/saffrel}")
starts=5

for tool in Xvfb openbox xwininfo xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "wm-roundtrip: SKIPPED, $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done
[ -x "$program" ] || { echo "wm-roundtrip: no program at $program"; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

display=
for n in $(seq 181 220); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "wm-roundtrip: no free display number"; exit 1; }
Xvfb "$display" -screen 0 1600x1000x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
# The server answers before it has set up everything a toolkit asks of it at connection; a program
# started at that moment can fail to open its display.
for _ in $(seq 50); do xprop -root _NET_SUPPORTED >/dev/null 2>&1 || xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
sleep 1

failures=0
fail() { echo "  FAIL: $*"; failures=$((failures + 1)); }

# The "Window" geometry keys of a settings file, as one line.
geometry() {
  local keys=
  for k in Top Left WindowHeight WindowWidth; do
    keys+="$k=$(sed -n "s/^$k=\([-0-9]*\).*/\1/p" "$1" | head -n 1) "
  done
  echo "${keys% }"
}

# The column widths of a settings file, as one line.
columns() {
  local keys=
  for k in Col1_Width Col2_Width Col3_Width Col4_Width Col5_Width Col6_Width; do
    keys+="$k=$(sed -n "s/^$k=\([-0-9]*\).*/\1/p" "$1" | head -n 1) "
  done
  echo "${keys% }"
}

# Waits until the program's main window is mapped and has kept its geometry for a moment (a window
# manager frames it after the map), then prints its outer geometry in pixels: width height left top.
mapped_outer() {
  local last= now= stable=0
  for _ in $(seq 100); do
    now=$(outer_geometry)
    if [ -n "$now" ] && [ "$now" = "$last" ]; then
      stable=$((stable + 1))
      [ $stable -ge 5 ] && break
    else
      stable=0
    fi
    last=$now
    sleep 0.1
  done
  echo "$now"
}

# The client window's geometry grown by the frame the window manager announces (none without one).
outer_geometry() {
  local client extents
  client=$(xwininfo -name Saffrel 2>/dev/null | awk '
    /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} /Map State: IsViewable/ {v=1}
    END { if (v) print w, h, x, y }')
  [ -n "$client" ] || return 0
  extents=$(xprop -name Saffrel _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
  [ -n "$extents" ] || extents="0 0 0 0"
  echo "$client $extents" | awk '{ print $1 + $5 + $6, $2 + $7 + $8, $3 - $5, $4 - $7 }'
}

# 15 twips a pixel on the 96 dpi display below; a side lands on the pixel nearest its twips.
px() { echo $(( ($1 * 2 + 15) / 30 )); }

# label, then the settings file's text to start from (empty: no file)
run_series() {
  local label=$1 seed=$2 want_columns=$3 ini=$work/$1.ini expected=
  rm -f "$ini"
  [ -n "$seed" ] && printf '%b' "$seed" >"$ini"
  echo "wm-roundtrip: $label, $starts starts"
  for i in $(seq "$starts"); do
    SAFFREL_SETTINGS=$ini "$program" >"$work/$label.$i.log" 2>&1 &
    local app=$!
    local shown
    shown=$(mapped_outer)
    if [ -z "$shown" ] && ! kill -0 "$app" 2>/dev/null; then
      # A start that ended before it showed anything says nothing about geometry; it is told and
      # tried once more, and a second such end counts.
      echo "  start $i ended before its window appeared; once more:"
      sed 's/^/    | /' "$work/$label.$i.log"
      wait "$app" 2>/dev/null
      SAFFREL_SETTINGS=$ini "$program" >"$work/$label.$i.log" 2>&1 &
      app=$!
      shown=$(mapped_outer)
    fi
    [ -n "$shown" ] || { fail "start $i: the window never appeared"; sed 's/^/    | /' "$work/$label.$i.log"; }
    kill -TERM "$app"
    local ended=false
    for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || { ended=true; break; }; sleep 0.1; done
    if ! $ended; then
      fail "start $i: still running 10 s after the terminate signal"
      kill -KILL "$app" 2>/dev/null
    fi
    wait "$app" 2>/dev/null
    [ -f "$ini" ] || { fail "start $i: no settings written"; continue; }
    local now
    now=$(geometry "$ini")
    echo "  start $i: stored $now; outer on screen ${shown:-none} (width height left top, pixels)"
    if [ "$i" -eq 1 ]; then
      if [ -z "$seed" ]; then
        case " $now " in
          *" WindowHeight=6655 WindowWidth=9520"*) ;;
          *) fail "the first start stored $now, not WindowHeight=6655 WindowWidth=9520" ;;
        esac
      elif [ "$now" != "$(geometry "$work/$label.seed")" ]; then
        fail "the first start stored $now after reading $(geometry "$work/$label.seed")"
      fi
      expected=$now
    elif [ "$now" != "$expected" ]; then
      fail "start $i stored $now after start 1 stored $expected"
    fi
    # Columns nobody widened keep the twips they were read with, whatever pixels they land on.
    local widths
    widths=$(columns "$ini")
    [ "$widths" = "$want_columns" ] || fail "start $i stored the columns $widths, not $want_columns"
    # What the window showed is what it stored.
    local top left height width
    read -r top left height width <<<"$(echo "$now" | sed 's/[A-Za-z]*=//g')"
    local want
    want="$(px "$width") $(px "$height") $(px "$left") $(px "$top")"
    [ "$shown" = "$want" ] || fail "start $i: outer geometry on screen $shown, stored values give $want"
  done
}

seeded='[Window]\nTop=2003\nLeft=1507\nWindowHeight=7001\nWindowWidth=10003\nCol1_Width=1801\nCol2_Width=1507\nCol3_Width=1800\nCol4_Width=667\nCol5_Width=908\nCol6_Width=2300\n'
defaults_columns="Col1_Width=1800 Col2_Width=1800 Col3_Width=1800 Col4_Width=660 Col5_Width=900 Col6_Width=2300"
seeded_columns="Col1_Width=1801 Col2_Width=1507 Col3_Width=1800 Col4_Width=667 Col5_Width=908 Col6_Width=2300"
series() {
  run_series "$1-defaults" "" "$defaults_columns"
  printf '%b' "$seeded" >"$work/$1-stored.seed"
  run_series "$1-stored" "$seeded" "$seeded_columns"
}

series no-wm

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 1
series openbox

# Switching always-on-top changes the stacking of the framed window, never its place or size.
main_tests=$(dirname "$program")/../tests/ui/qtest_frmMain
if [ -x "$main_tests" ]; then
  echo "wm-roundtrip: always on top under openbox"
  SAFFREL_SETTINGS=$work/front.ini "$main_tests" alwaysOnTopKeepsThePlaceAndTheSize >"$work/front.log" 2>&1 ||
    { fail "the window moved when always-on-top was switched"; sed 's/^/    | /' "$work/front.log"; }
fi

# The movie window too is framed only after it is shown, and must then still have the outer size of
# its video; its window tests check that on this display when they were built next to the program.
movie_tests=$(dirname "$program")/../tests/ui/qtest_frmMoviePlayer
if [ -x "$movie_tests" ]; then
  echo "wm-roundtrip: the movie window's tests under openbox"
  SAFFREL_SETTINGS=$work/movie.ini "$movie_tests" >"$work/movie.log" 2>&1 ||
    { fail "the movie window's tests under openbox"; sed 's/^/    | /' "$work/movie.log"; }
fi

if [ $failures -gt 0 ]; then
  echo "wm-roundtrip: $failures check(s) failed"
  exit 1
fi
echo "wm-roundtrip: place, size and column widths round-trip exactly with and without a window manager"
exit 0
