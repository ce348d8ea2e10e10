#!/usr/bin/env bash
# Runs a test program on a virtual X screen of its own (xvfb-run picks a free display) with a
# window manager (openbox), as the program meets a user's desktop: windows are framed,
# placed and activated by the manager, keys and clicks come through the X server.
#   run-on-x.sh PROGRAM [ARGS...]
set -euo pipefail

# A session whose screen is lost while it starts exits with this code, and starts again: runs
# started at the same moment may pick the same free display.
readonly NO_SCREEN=75

if [ -z "${TOVO_ON_X:-}" ]; then
  export TOVO_ON_X=1
  # One run of this script at a time picks its display and starts its screen and manager (the
  # session lets go of the lock once its manager is up); the tests themselves run side by side.
  exec 9>"${TMPDIR:-/tmp}/tovo-x-screen.lock"
  for _ in 1 2 3 4 5; do
    flock -w 120 9 || { echo "no virtual screen could be started within 120 s" >&2; exit 1; }
    # -noreset: the server would reset when its last client goes (the probes below), and
    # refuse the next one meanwhile.
    rc=0
    xvfb-run -a -s "-screen 0 1400x900x24 -noreset" "$0" "$@" || rc=$?
    [ "$rc" -eq "$NO_SCREEN" ] || exit "$rc"
    echo "the virtual screen was lost while starting; starting again" >&2
    sleep "0.$((RANDOM % 9 + 1))"
  done
  exit 1
fi

screen_answers() { xprop -root >/dev/null 2>&1; }
screen_answers || exit "$NO_SCREEN"

export QT_QPA_PLATFORM=xcb
# The manager's files (its log among them) of this run only, not shared with a parallel run.
wmhome=$(mktemp -d)
XDG_CACHE_HOME="$wmhome" XDG_CONFIG_HOME="$wmhome" openbox --sm-disable >"$wmhome/stderr" 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; rm -rf "$wmhome"' EXIT

# The manager is up when it has announced itself on the root window (bounded: 20 s).
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
for _ in $(seq 200); do
  wm_up && break
  if ! kill -0 "$wm" 2>/dev/null; then
    screen_answers || exit "$NO_SCREEN"
    echo "openbox did not start:" >&2
    cat "$wmhome/stderr" >&2
    exit 1
  fi
  sleep 0.1
done
wm_up || { echo "openbox did not come up" >&2; exit 1; }
flock -u 9 2>/dev/null || true

"$@"
