#!/usr/bin/env bash
# Every dropped failure result of the tree, by clang's reading of each source unit.
#
# g++ 12 does not warn when the result of a virtual call marked [[nodiscard]] is dropped, and
# most of the library's operations are virtual; clang does. So this runs clang's front end
# (no code, nothing linked) over every unit of the build's compile_commands.json with the one
# diagnostic on, and fails when it reports anything.
#
#     tools/nodiscard/check.sh [build folder] [pattern]
#
# (default: ./build, every unit; a pattern (grep -E) keeps only the units whose path matches;
# TOVO_JOBS units at once)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$here/build}
only=${2:-}
jobs=${TOVO_JOBS:-$(nproc 2>/dev/null || echo 4)}
clang=$(command -v clang++ || command -v clang++-14 || true)
[ -n "$clang" ] || { echo "check.sh: no clang++" >&2; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "check.sh: no $build/compile_commands.json" >&2; exit 2; }

# One line per unit: the directory, then the command with g++'s output options taken out.
python3 - "$build/compile_commands.json" "$clang" > "$build/nodiscard-units.txt" <<'PY'
import json, shlex, sys
entries, clang = json.load(open(sys.argv[1])), sys.argv[2]
for e in entries:
    if not e['file'].endswith('.cpp'):
        continue
    args = e['arguments'] if 'arguments' in e else shlex.split(e['command'])
    out, skip = [clang, '-fsyntax-only', '-Wno-everything', '-Wunused-result'], False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a in ('-o', '-MF', '-MT', '-MQ'):
            skip = True
            continue
        if a in ('-c', '-MD', '-MMD') or a.startswith('-W') or a.startswith('-fdiagnostics'):
            continue
        out.append(a)
    print(e['directory'] + '\t' + shlex.join(out))
PY

report="$build/nodiscard-report.txt"
: > "$report"
grep -E -- "${only:-.}" "$build/nodiscard-units.txt" |
  xargs -d '\n' -P "$jobs" -I{} bash -c 'IFS=$'"'"'\t'"'"' read -r d c <<<"$1"; cd "$d" && eval "$c" 2>&1 | grep -A2 "Wunused-result" || true' _ {} >> "$report"
found=$(grep -c 'Wunused-result' "$report" || true)
if [ "$found" -gt 0 ]; then
  grep 'Wunused-result' "$report" | sort -u
  echo "check.sh: $found dropped failure results (details in $report)" >&2
  exit 1
fi
echo "check.sh: no dropped failure result"
