#!/usr/bin/env bash
# Runs a program of the Windows build under wine as the tests expect to find it on Windows:
#   run-program.sh PROGRAM.exe ARGS...
# Wine keeps HOME for itself and gives a program the profile of its prefix, so HOME is handed
# on as the user profile (USERPROFILE), which a session of scripts/wine.sh lets through; and
# the directories of MORA_WINDOWS_PATH (Unix paths separated by ':') come first on the
# program's search path (through WINEPATH; wine replaces the Unix PATH with the Windows one).
# Standard streams, the current directory (as Z:\...), TZ and the rest of the environment
# reach the program as they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

# The Windows name of an absolute Unix path: wine's drive Z: is the Unix root.
windows_path() {
  local path=${1//\//\\}
  echo "Z:$path"
}

if [ -n "${HOME:-}" ]; then
  USERPROFILE=$(windows_path "$HOME")
  export USERPROFILE
fi
if [ -n "${MORA_WINDOWS_PATH:-}" ]; then
  search=()
  IFS=: read -ra dirs <<<"$MORA_WINDOWS_PATH"
  for dir in "${dirs[@]}"; do
    search+=("$(windows_path "$dir")")
  done
  WINEPATH=$(IFS=';' && echo "${search[*]}")${WINEPATH:+;$WINEPATH}
  export WINEPATH
fi
exec "$root/scripts/wine.sh" "$@"
