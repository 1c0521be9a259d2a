#!/usr/bin/env bash
# Unpacks the Windows zip made by `make package-windows` into a temporary directory, as a user
# would, checks what it holds and that the links of its README work, and runs the example
# script with the unpacked mora.exe under wine (inside a session of scripts/wine.sh).
#
#   check-windows.sh ZIP
set -euo pipefail
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

name=$(basename "$zip" .zip)
version=${name#mora-}
version=${version%-windows-x64}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "== $(basename "$zip")"
unzip -q "$zip" -d "$work/unpacked"
top=$work/unpacked/$name

# shellcheck source=tests/package/checks.sh
. "$here/checks.sh"

check "the zip holds one folder, $name" test "$(ls "$work/unpacked")" = "$name"
for file in mora.exe README.md LICENSE docs/guide.md docs/commands.md docs/mora.1 \
            docs/session.txt examples/top-products.mora; do
  check "$file in the zip" test -f "$top/$file"
done
check_document_links "zip's" "$top/README.md" "$top"/docs/*.md

# The unpacked mora.exe, run as the tests run the build's.
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$root/tests/wine/run-program.sh" "$top/mora.exe" \
  >"$work/mora"
chmod +x "$work/mora"
check "--version names the zip's version" \
  test "$("$work/mora" --version </dev/null | head -n 1)" = "mora $version"
check "the example runs" \
  "$root/tests/examples/check.sh" "$work/mora" "$top/examples" top-products "$root/examples/expected"

[ $status -eq 0 ] && echo "package-check: the Windows zip works"
exit $status
