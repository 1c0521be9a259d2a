#!/usr/bin/env bash
# Fails when a C++ source of the tree is not laid out as .clang-format says, naming the files
# and showing the changes; `scripts/check-format.sh --fix` rewrites them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi
# One run finds whether anything is off; the per-file diffs are made only when it is.
clang-format --dry-run --Werror "${sources[@]}" 2>/dev/null && exit 0
status=0
for f in "${sources[@]}"; do
  if ! clang-format "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" -; then
    status=1
  fi
done
[ $status -eq 0 ] || echo "some sources are not formatted: run scripts/check-format.sh --fix" >&2
exit $status
