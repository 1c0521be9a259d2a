#!/usr/bin/env bash
# Runs one example script the way a reader would, in a fresh copy of the examples directory,
# and compares what it printed and the files it wrote with what is kept under expected/.
#
#   check.sh MORA EXAMPLES_DIR NAME [EXPECTED_DIR]
#
# NAME.mora runs without arguments; its standard output and error together must equal
# EXPECTED_DIR/NAME.out, and every file EXPECTED_DIR/NAME/FILE must equal the FILE the script
# wrote. EXPECTED_DIR is EXAMPLES_DIR/expected unless given (installed examples have none).
set -u
mora=$1
# A directory that cannot be entered must stop the check: copying "/." would copy the machine.
examples=$(cd "$2" && pwd) || exit 2
name=$3
expected=$(cd "${4:-$examples/expected}" && pwd) || exit 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC LC_ALL=C.UTF-8

cp -r "${examples:?}"/. "$work"/
rm -rf "$work/expected"
mkdir -p "$work/.home"
(cd "$work" && HOME="$work/.home" "$mora" "$name.mora" </dev/null >"$work/.actual" 2>&1)

status=0
diff -u --label "expected output of $name.mora" --label actual \
  "$expected/$name.out" "$work/.actual" || status=1
for want in "$expected/$name"/*; do
  [ -e "$want" ] || continue
  file=$(basename "$want")
  diff -u --label "expected $file" --label "written $file" "$want" "$work/$file" || status=1
done
exit $status
