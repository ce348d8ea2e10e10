#!/usr/bin/env bash
# Runs a test program on a virtual X screen of its own (xvfb-run picks a free display) with a
# window manager (openbox), as the program meets a user's desktop: windows are framed,
# placed and activated by the manager, keys and clicks come through the X server.
#   run-on-x.sh PROGRAM [ARGS...]
set -euo pipefail

if [ -z "${TOVO_ON_X:-}" ]; then
  export TOVO_ON_X=1
  exec xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi

export QT_QPA_PLATFORM=xcb
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true' EXIT

# The manager is up when it has announced itself on the root window (bounded: 20 s).
for _ in $(seq 200); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    break
  fi
  kill -0 "$wm" 2>/dev/null || { echo "openbox did not start" >&2; exit 1; }
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || { echo "openbox did not come up" >&2; exit 1; }

"$@"
