#!/bin/sh
# Starts vorem on a virtual X screen, waits for its window, takes a picture
# of the screen and checks that it is not blank; then ends vorem. The
# parameters after the picture go to vorem.
#   SmokeUnderXvfb.sh <vorem> <vorem_screen_grab> <picture.png> [vorem parameters...]
set -u
VOREM=$1
GRAB=$2
PICTURE=$3
shift 3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# A home of its own: the settings file and the daily log go there.
export HOME="$WORK"
export XDG_CONFIG_HOME="$WORK/.config"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# A forester's screen, with a window manager when the machine has one
# (openbox, installed by scripts/setup-deps), vorem started once it manages
# the screen: windows get their frames and are placed as on a desktop.
WITH_OPENBOX="$(dirname "$0")/../../../cmake/with-openbox"
exec xvfb-run -a -s "-screen 0 1600x1000x24 -br" "$WITH_OPENBOX" sh -c '
  vorem=$1 grab=$2 picture=$3 work=$4
  shift 4
  "$vorem" "$@" > "$work/vorem.out" 2>&1 &
  pid=$!
  "$grab" "$picture" 30
  rc=$?
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "vorem ended early:"; cat "$work/vorem.out"; rc=1
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit $rc
' sh "$VOREM" "$GRAB" "$PICTURE" "$WORK" "$@"
