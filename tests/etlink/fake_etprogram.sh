#!/bin/sh
# The outside timing program as the tests play it: writes the arguments it was started with,
# one a line (its own path first), into the file $ETFAKE_RECORD; copies the results file
# $ETFAKE_RESULTS (when set) into the exchange folder of its /f switch under the name the link
# reads for the distance of its /d and /s switches; ends with the code $ETFAKE_EXIT (0 unless set).
: > "${ETFAKE_RECORD:?}"
printf '%s\n' "$0" >> "$ETFAKE_RECORD"
folder= metres= number=
for a in "$@"; do
  printf '%s\n' "$a" >> "$ETFAKE_RECORD"
  case $a in
    /f*) folder=${a#/f} ;;
    /d*) metres=${a#/d} ;;
    /s*) number=${a#/s} ;;
  esac
done
if [ -n "${ETFAKE_RESULTS:-}" ] && [ -n "$folder" ]; then
  cp "$ETFAKE_RESULTS" "$folder/L${metres}M.D${number}"
fi
exit "${ETFAKE_EXIT:-0}"
