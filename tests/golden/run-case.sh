#!/usr/bin/env bash
# Runs one golden case through the real binary and compares what it printed.
#
#   run-case.sh [--windows] MORA path/to/name.mora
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
#
# --windows runs the case as the Windows build expects it (MORA is then a program that runs
# mora.exe, such as the build's wrapper around tests/wine/run-program.sh): name.win.out,
# name.win.out-re, name.win.err and name.win.status take the place of the plain files where
# they exist, and a script with a line "# posix only: WHY" is skipped, with exit status 77 and
# the reason printed. A case with .win files must say why in a line "# windows: WHY", on
# either host. In an .args case these lines are notes, not arguments.
set -u
host=posix
if [ "${1:-}" = --windows ]; then
  host=windows
  shift
fi
mora=$1
case_path=$2
# A case whose directory cannot be entered must stop here: copying "/." would copy the machine.
case_dir=$(cd "$(dirname "$case_path")" && pwd) || exit 2
case_file=$(basename "$case_path")
name=${case_file%.*}

# The reason given in the case's line "# KIND: WHY", or nothing.
host_note() {
  sed -n "s/^# $1: *//p" "$case_dir/$case_file" | head -n 1
}
if compgen -G "$case_dir/$name.win.*" >/dev/null && [ -z "$(host_note windows)" ]; then
  echo "$case_file: Windows expectations ($(cd "$case_dir" && echo "$name".win.*))" \
       'but no line "# windows: WHY" says why'
  exit 1
fi
if [ $host = windows ]; then
  posix_only=$(host_note 'posix only')
  if [ -n "$posix_only" ]; then
    echo "skipped on Windows (posix only): $posix_only"
    exit 77
  fi
fi

# The first of the case's files name.EXT that exists, for the EXTs given; the host's own first.
expectation() {
  local ext
  for ext; do
    if [ $host = windows ] && [ -f "$case_dir/$name.win.$ext" ]; then
      echo "$case_dir/$name.win.$ext"
      return
    fi
  done
  for ext; do
    if [ -f "$case_dir/$name.$ext" ]; then
      echo "$case_dir/$name.$ext"
      return
    fi
  done
}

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
  if [[ $2 == *.out-re ]]; then
    if ! lines_match "$2" "$work/actual.out"; then
      echo "stdout ($1) does not match $(basename "$2"):"
      cat "$work/actual.out"
      status=1
    fi
  elif ! diff -u --text --label "expected stdout ($1)" --label "actual stdout ($1)" "$2" "$work/actual.out"; then
    status=1
  fi
  if ! diff -u --text --label "expected stderr ($1)" --label "actual stderr ($1)" "$3" "$work/actual.err"; then
    status=1
  fi
  if [ "$4" != "$expected_status" ]; then
    echo "exit status ($1): expected $expected_status, actual $4"
    status=1
  fi
}

expected_out=$(expectation out-re out)
expected_err=$(expectation err)
status_file=$(expectation status)
[ -n "$expected_out" ] || expected_out=/dev/null
[ -n "$expected_err" ] || expected_err=/dev/null
expected_status=0
[ -n "$status_file" ] && expected_status=$(tr -d '[:space:]' <"$status_file")
input=/dev/null
[ -f "$case_dir/$name.in" ] && input="$case_dir/$name.in"

if [ "$case_file" = "$name.args" ]; then
  mapfile -t args < <(grep -vE '^# (windows|posix only): ' "$case_dir/$case_file")
  run_in_copy args
  "$mora" "${args[@]}" <"$input" >"$work/actual.out" 2>"$work/actual.err"
  compare args "$expected_out" "$expected_err" $?
  exit $status
fi

run_in_copy script
"$mora" "$name.mora" <"$input" >"$work/actual.out" 2>"$work/actual.err"
compare script "$expected_out" "$expected_err" $?

if ! head -n 1 "$case_dir/$name.mora" | grep -q 'script-only'; then
  stdin_out=$expected_out
  if [[ $expected_out != *.out-re ]]; then
    stdin_out=$work/stdin.out
    sed "s/^$name\.mora: /<stdin>: /" "$expected_out" >"$stdin_out"
  fi
  run_in_copy stdin
  "$mora" <"$name.mora" >"$work/actual.out" 2>"$work/actual.err"
  compare stdin "$stdin_out" "$expected_err" $?
fi
exit $status
