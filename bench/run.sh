#!/usr/bin/env bash
# Runs each workload in mora and its peers (bash, dash, python3) with hyperfine and prints one
# table: workload, each median, mora's ratio to each peer, and mora's peak resident memory.
#
#   bench/run.sh MORA [WORKLOAD...]     (default: every workload in bench/workloads)
set -euo pipefail
mora=$(realpath "$1"); shift
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/workloads"
workloads=("$@")
[ ${#workloads[@]} -gt 0 ] || workloads=($(ls *.mora | sed 's/\.mora$//'))
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

median() { python3 -I -c 'import json,sys; print("%.4f" % json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]["median"])' "$@"; }
peak_kb() { /usr/bin/time -o "$out/time" -f '%M' "$@" >/dev/null 2>&1; cat "$out/time"; }

printf '%-10s %10s %10s %10s %10s %8s %8s %10s\n' workload mora bash dash python3 m/bash m/py3 mora-KiB
for w in "${workloads[@]}"; do
  cmds=("$mora $w.mora")
  names=(mora)
  [ -f "$w.sh" ] && { cmds+=("/bin/bash $w.sh"); names+=(bash); }
  [ "$w" = empty ] && { cmds+=("/bin/dash $w.sh"); names+=(dash); }
  [ -f "$w.py" ] && { cmds+=("/usr/bin/python3 $w.py"); names+=(python3); }
  hyperfine -N --warmup 1 --runs "${RUNS:-5}" --export-json "$out/$w.json" "${cmds[@]}" >/dev/null 2>&1
  declare -A med=()
  for i in "${!names[@]}"; do med[${names[$i]}]=$(median "$out/$w.json" "$i"); done
  ratio() { [ -n "${med[$1]:-}" ] && python3 -I -c "print('%.2f' % (${med[mora]} / ${med[$1]}))" || echo -; }
  printf '%-10s %10s %10s %10s %10s %8s %8s %10s\n' "$w" "${med[mora]}" "${med[bash]:--}" \
    "${med[dash]:--}" "${med[python3]:--}" "$(ratio bash)" "$(ratio python3)" \
    "$(peak_kb "$mora" "$w.mora")"
  unset med
done
