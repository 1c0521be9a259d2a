#!/usr/bin/env bash
# Runs every example of a markdown document through the real binary, so the documents cannot
# drift from the program.
#
#   check-examples.sh MORA doc.md
#
# An example is a fenced block opened with ```mora. Each runs as its own script file in a fresh
# temporary directory (TZ=UTC, HOME inside it). When the next fenced block is opened with
# ```output, what the script printed (standard output and standard error together) must equal
# that block; otherwise the script must merely exit with status 0. Examples that cannot run
# unattended (interactive sessions) use another fence, ```text say.
set -u
mora=$1
doc=$2

work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
export TZ=UTC LC_ALL=C.UTF-8

# Splits the document into ex-N.mora and ex-N.expected files, and writes "N LINE" per example.
awk -v dir="$work" '
  function flush() { if (kind != "") close(file) }
  /^```/ {
    if (kind == "") {
      fence = substr($0, 4)
      if (fence == "mora") { n++; kind = "mora"; file = dir "/ex-" n ".mora"; line[n] = NR; printf "" > file; next }
      if (fence == "output" && last == "mora" && n > 0) { kind = "output"; file = dir "/ex-" n ".expected"; printf "" > file; next }
      kind = "other"; next
    }
    flush(); last = kind; kind = ""; next
  }
  kind == "mora" || kind == "output" { print > file; next }
  kind == "" && NF > 0 { last = "" }
  END { for (i = 1; i <= n; i++) print i, line[i] > (dir "/index") }
' "$doc"

status=0
count=0
while read -r n line; do
  count=$((count + 1))
  run="$work/run-$n"
  mkdir -p "$run/home"
  cp "$work/ex-$n.mora" "$run/example.mora"
  (cd "$run" && HOME="$run/home" "$mora" example.mora </dev/null >"$work/actual-$n" 2>&1)
  rc=$?
  if [ -f "$work/ex-$n.expected" ]; then
    if ! diff -u --label "expected (example at $doc:$line)" --label "actual" \
        "$work/ex-$n.expected" "$work/actual-$n"; then
      status=1
    fi
  elif [ $rc -ne 0 ]; then
    echo "example at $doc:$line exited with status $rc:"
    cat "$work/actual-$n"
    status=1
  fi
done <"$work/index"

if [ "$count" -eq 0 ]; then
  echo "no mora examples found in $doc"
  status=1
fi
exit $status
