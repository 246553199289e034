#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program on Qt's xcb platform under a private Xvfb display, once for each screen video
# sink the player may use. Skipped (77) when Xvfb is not installed.
set -u
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (Debian: xvfb)"; exit 77; }
for n in $(seq 190 250); do
  [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break
done
Xvfb :$n -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 100); do
  [[ -e /tmp/.X11-unix/X$n ]] && break
  sleep 0.1
done
status=0
for sink in ximagesink glimagesink; do
  DISPLAY=:$n QT_QPA_PLATFORM=xcb SAFFREL_VIDEO_SINK=$sink "$@" || status=1
done
exit $status
