#!/usr/bin/env bash
# Runs each workload in mora and in its peers (bash, dash, python3) with hyperfine, measures
# each one's peak resident memory with /usr/bin/time -v, and prints one table (bench/table.py).
#
#   bench/run.sh MORA [WORKLOAD...]     (default: every workload in bench/workloads)
#
# RUNS sets hyperfine's number of runs (default 5). Peers are the system interpreters by their
# full paths, so no wrapper or other version on PATH is measured instead.
set -euo pipefail
mora=$(realpath "$1"); shift
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/workloads"
workloads=("$@")
[ ${#workloads[@]} -gt 0 ] || workloads=($(ls *.mora | sed 's/\.mora$//'))
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

peak_kib() {
  /usr/bin/time -v -o "$out/time" "$@" >/dev/null 2>&1
  sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$out/time"
}

# One line per workload and program: workload, program, median s, user s, peak KiB.
: >"$out/figures.tsv"
for w in "${workloads[@]}"; do
  names=(mora) cmds=("$mora $w.mora")
  [ -f "$w.sh" ] && { names+=(bash); cmds+=("/bin/bash $w.sh"); }
  [ "$w" = empty ] && { names+=(dash); cmds+=("/bin/dash $w.sh"); }
  [ -f "$w.py" ] && { names+=(python3); cmds+=("/usr/bin/python3 $w.py"); }
  echo "running $w: ${names[*]}" >&2
  hyperfine -N --warmup 1 --runs "${RUNS:-5}" --export-json "$out/$w.json" "${cmds[@]}" \
    >/dev/null 2>&1
  for i in "${!names[@]}"; do
    # shellcheck disable=SC2086  # the command is split into program and arguments on purpose
    printf '%s\t%s\t%s\n' "$w" "${names[$i]}" "$(peak_kib ${cmds[$i]})" >>"$out/peaks.tsv"
  done
  /usr/bin/python3 -I "$here/table.py" figures "$w" "$out/$w.json" "${names[@]}" \
    >>"$out/figures.tsv"
done
/usr/bin/python3 -I "$here/table.py" table "$out/figures.tsv" "$out/peaks.tsv"
