#!/bin/bash
# Fails when a source file includes across a layer boundary. The layers, lowest first:
#   text helpers   src/core/*.{h,cpp}          include only each other
#   front end      src/core/ast, core/parser   text helpers and each other
#   platform       src/platform                text helpers and itself; its host folders
#                                              (posix/, win32/) are seen from inside only
#   runtime        src/core/runtime            everything above but the command-line program
#   program        src/cmd                     everything
# Host headers (POSIX, Windows, readline) are included inside src/platform only.
# Usage: check-layers.sh SRC-DIR [STAMP-FILE]
set -u
src=${1:?source directory}
stamp=${2:-}
cd "$src" || exit 2

host='#include <(unistd\.h|fcntl\.h|termios\.h|poll\.h|pwd\.h|dirent\.h|spawn\.h|signal\.h|csignal|time\.h|sys/[^>]*|windows\.h|readline/[^>]*)>'

violations=$(
  for f in $(find core platform cmd -name '*.h' -o -name '*.cpp' | sort); do
    case $f in
      platform/*) ;;
      *) grep -HnE "$host" "$f" | sed 's/$/   (host header outside src\/platform)/' ;;
    esac
    case $f in
      core/ast/* | core/parser/*) forbidden='"(core/runtime|platform|cmd)/' ;;
      core/runtime/*) forbidden='"(cmd/|platform/(posix|win32)/)' ;;
      core/*) forbidden='"(core/(ast|parser|runtime)|platform|cmd)/' ;;
      platform/posix/* | platform/win32/*) forbidden='"(core/(ast|parser|runtime)|cmd)/' ;;
      platform/*) forbidden='"(core/(ast|parser|runtime)|cmd|platform/(posix|win32))/' ;;
      cmd/*) forbidden='"platform/(posix|win32)/' ;;
    esac
    grep -HnE "#include $forbidden" "$f" |
      sed 's/$/   (include from a higher layer)/'
  done
)

if [ -n "$violations" ]; then
  echo "layer check failed:" >&2
  echo "$violations" >&2
  exit 1
fi
[ -z "$stamp" ] || touch "$stamp"
