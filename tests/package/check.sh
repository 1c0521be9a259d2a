#!/usr/bin/env bash
# Installs the Debian package made by `make package`, runs the smoke script with the installed
# shell and compares its output, then removes the package so the machine is left as it was.
#
#   check.sh BUILD_DIR
#
# Runs without a terminal and uses sudo (never asking for a password) only when not root.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)

debs=("$build"/mora_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package-check: expected exactly one package in $build, found: ${debs[*]}"
  exit 1
fi
deb=${debs[0]}

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo -n)
export DEBIAN_FRONTEND=noninteractive

if dpkg-query -W -f='${Status}' mora 2>/dev/null | grep -q 'install ok installed'; then
  echo "package-check: a mora package is installed already; remove it first (dpkg -r mora)"
  exit 1
fi

echo "== $(basename "$deb")"
dpkg-deb -I "$deb" | grep -E '^ (Package|Version|Architecture|Section|Depends):'

work=$(mktemp -d)
cleanup() {
  "${sudo[@]}" dpkg -r mora >/dev/null || echo "package-check: removing the package failed"
  rm -rf "$work"
}
"${sudo[@]}" dpkg -i "$deb" </dev/null >/dev/null
trap cleanup EXIT

# shellcheck source=tests/package/checks.sh
. "$here/checks.sh"

check "mora is /usr/bin/mora on the PATH" test "$(command -v mora)" = /usr/bin/mora
check "manual page installed" test -f /usr/share/man/man1/mora.1
check "manual page formats without warnings" \
  test -z "$(groff -man -ww -z /usr/share/man/man1/mora.1 2>&1)"
check "guide installed" test -f /usr/share/doc/mora/guide.md
check "examples installed" test -f /usr/share/doc/mora/examples/top-products.mora

# Every link of the installed documents leads to an installed file or directory, or to one of
# the document's own headings.
doc_dir=/usr/share/doc/mora
check "installed README found" test -f "$doc_dir/README.md"
check_document_links installed "$doc_dir"/*.md

# The manual page documents the options, the start-up file and the exit statuses.
manual=$(groff -man -Tutf8 -rLL=1000n -rHY=0 /usr/share/man/man1/mora.1 2>/dev/null | col -b |
  tr -s "[:space:]" " ")
for topic in OPTIONS -- --help --version '-c text' .morarc 'EXIT STATUS' 'status 2'; do
  check "manual page mentions $topic" grep -qF -- "$topic" <<<"$manual"
done

# The smoke script runs in script mode with arguments, then a line through standard input.
cp "$here/smoke.mora" "$work/"
mkdir -p "$work/home"
(cd "$work" && HOME="$work/home" TZ=UTC LC_ALL=C.UTF-8 mora smoke.mora one two \
  </dev/null >"$work/actual" 2>&1)
echo 'echo "standard input:" (1 + 1)' | (cd "$work" && HOME="$work/home" mora >>"$work/actual" 2>&1)
(cd "$work" && HOME="$work/home" mora -c 'echo "-c:" (Json-Encode $ARGS)' x >>"$work/actual" 2>&1)
check "--version names the package's version" \
  test "$(mora --version | head -n 1)" = "mora $(dpkg-query -W -f='${Version}' mora)"
check "smoke script output" diff -u "$here/smoke.expected" "$work/actual"

[ $status -eq 0 ] && echo "package-check: the installed package works"
exit $status
