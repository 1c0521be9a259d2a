#!/usr/bin/env bash
# Runs the Windows cross build's programs under wine (64-bit, console only, no display), in a
# wine prefix of the build tree rather than the user's own (MORA_WINEPREFIX, by default
# build-windows/wine).
#   wine.sh PROGRAM.exe ARGS...         runs one program; the cross build's emulator
#   wine.sh --session COMMAND ARGS...   runs COMMAND (for example ctest) with one wineserver
#                                       kept running for all of it, and stops that server after
# A wineserver started for every program costs each of them seconds; the session's costs once.
# Inside a session a program's user profile is the USERPROFILE of its environment (by default
# the prefix's own), so that a test can give each program a profile of its own.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${MORA_WINEPREFIX:-$root/build-windows/wine}
export MORA_WINEPREFIX=$WINEPREFIX
# No debug channels: wine's notes would mix with the programs' own standard error. No Mono or
# Gecko, which a new prefix would offer to install, and no menu entries written into $HOME.
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
unset DISPLAY WAYLAND_DISPLAY
# Debian's wine wrapper prefers the 32-bit loader; the cross build is 64-bit only.
wine=/usr/lib/wine/wine64

if [ "${1:-}" != --session ]; then
  exec "$wine" "$@"
fi
shift

# Starts the prefix's services (creating the prefix first if it is new, half a minute), with
# wine's notes going to a log shown on failure. Started later by the first program instead,
# the services would inherit that program's standard output and error and hold the pipes open
# after it ends, and whoever reads them (ctest) would wait for ever.
start_prefix() {
  if ! "$wine" wineboot >"$WINEPREFIX.log" 2>&1 </dev/null; then
    cat "$WINEPREFIX.log" >&2
    echo "wine.sh: could not start the wine prefix $WINEPREFIX" >&2
    return 1
  fi
}

# Wine sets USERPROFILE from the registry's volatile environment, over the Unix one; without
# that value the Unix one stays. The key lives as long as the wineserver, the session's.
take_profile_from_environment() {
  local key='HKCU\Volatile Environment' profile
  profile=$("$wine" reg query "$key" /v USERPROFILE </dev/null | tr -d '\r' |
            sed -n 's/^ *USERPROFILE *REG_SZ *//p')
  "$wine" reg delete "$key" /v USERPROFILE /f </dev/null >/dev/null
  export USERPROFILE=${USERPROFILE:-$profile}
}

stop_server() {
  wineserver -k
  wineserver -w
}

mkdir -p "$WINEPREFIX"
wineserver -p
trap stop_server EXIT
start_prefix
take_profile_from_environment
"$@"
