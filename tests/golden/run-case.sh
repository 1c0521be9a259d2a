#!/usr/bin/env bash
# Runs one golden case through the real binary and compares what it printed.
#
#   run-case.sh MORA path/to/name.mora
#
# Expected standard output is name.out, expected standard error name.err (empty when absent),
# standard input for script mode name.in (none when absent), expected exit status name.status
# (0 when absent; a case whose script fails ends with 1). The case runs in a fresh copy of
# its directory, with TZ=UTC and HOME pointing into that copy, first in script mode
# (`mora name.mora`) and then in standard-input mode (`mora < name.mora`), where a failure line
# "name.mora: ..." reads "<stdin>: ..." instead. A case whose first line holds "script-only"
# (it reads ARGS or standard input) runs in script mode alone.
#
# A command-line case is a file name.args instead, one argument a line: it runs once, as
# `mora ARG...`. Its expected standard output may be name.out-re instead of name.out: one
# extended regular expression a line, each matching the whole of its output line.
set -u
mora=$1
case_path=$2
# A case whose directory cannot be entered must stop here: copying "/." would copy the machine.
case_dir=$(cd "$(dirname "$case_path")" && pwd) || exit 2
case_file=$(basename "$case_path")
name=${case_file%.*}

work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
export TZ=UTC LC_ALL=C.UTF-8

status=0
# Runs the case in a fresh copy of its directory: mode, then the command's redirections follow.
run_in_copy() {
  local mode=$1
  rm -rf "${work:?}/$mode"
  mkdir -p "$work/$mode/home"
  cp -r "${case_dir:?}"/. "$work/$mode"/
  cd "$work/$mode" || exit 1
  export HOME="$work/$mode/home"
}
# Whether every line of the file $2 matches the pattern on the same line of the file $1.
lines_match() {
  local -a patterns lines
  mapfile -t patterns <"$1"
  mapfile -t lines <"$2"
  [ ${#patterns[@]} -eq ${#lines[@]} ] || return 1
  local i
  for i in "${!patterns[@]}"; do
    [[ ${lines[i]} =~ ^${patterns[i]}$ ]] || return 1
  done
}
compare() { # mode, expected out, expected err, actual exit status
  if [ -f "$case_dir/$name.out-re" ]; then
    if ! lines_match "$case_dir/$name.out-re" "$work/actual.out"; then
      echo "stdout ($1) does not match $name.out-re:"
      cat "$work/actual.out"
      status=1
    fi
  elif ! diff -u --label "expected stdout ($1)" --label "actual stdout ($1)" "$2" "$work/actual.out"; then
    status=1
  fi
  if ! diff -u --label "expected stderr ($1)" --label "actual stderr ($1)" "$3" "$work/actual.err"; then
    status=1
  fi
  if [ "$4" != "$expected_status" ]; then
    echo "exit status ($1): expected $expected_status, actual $4"
    status=1
  fi
}

expected_out="$case_dir/$name.out"
expected_err="$case_dir/$name.err"
[ -f "$expected_out" ] || expected_out=/dev/null
[ -f "$expected_err" ] || expected_err=/dev/null
expected_status=0
[ -f "$case_dir/$name.status" ] && expected_status=$(tr -d '[:space:]' <"$case_dir/$name.status")
input=/dev/null
[ -f "$case_dir/$name.in" ] && input="$case_dir/$name.in"

if [ "$case_file" = "$name.args" ]; then
  mapfile -t args <"$case_dir/$case_file"
  run_in_copy args
  "$mora" "${args[@]}" <"$input" >"$work/actual.out" 2>"$work/actual.err"
  compare args "$expected_out" "$expected_err" $?
  exit $status
fi

run_in_copy script
"$mora" "$name.mora" <"$input" >"$work/actual.out" 2>"$work/actual.err"
compare script "$expected_out" "$expected_err" $?

if ! head -n 1 "$case_dir/$name.mora" | grep -q 'script-only'; then
  sed "s/^$name\.mora: /<stdin>: /" "$expected_out" >"$work/stdin.out"
  run_in_copy stdin
  "$mora" <"$name.mora" >"$work/actual.out" 2>"$work/actual.err"
  compare stdin "$work/stdin.out" "$expected_err" $?
fi
exit $status
