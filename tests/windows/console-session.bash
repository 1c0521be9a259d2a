# The helpers of the tests that drive mora.exe under wine in a terminal: tmux runs each shell
# in a window of its own, keys are typed into it and its screen is read back. Sourced by the
# tests/windows/*.sh that need it, after setting `name` (the test's name in messages).
# Sets: root, mora (the .exe, first argument or build-windows/mora/mora.exe), wine, work (a
# temporary directory every shell starts in), history (the history file of the wine prefix's
# profile folder, put aside for the run and back after it), run (the command that starts the
# shell) and failures (the count of failed checks).
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
mora=$(realpath "${1:-$root/build-windows/mora/mora.exe}")
wine=$root/scripts/wine.sh
# Debian's tmux, installed when missing (a fresh CI machine has none).
"$root/scripts/install-deps.sh" tmux >&2 || { echo "$name: tmux is needed" >&2; exit 1; }

work=$(mktemp -d)
socket=mora-$name-$$
profile=$("$wine" winepath -u "$("$wine" "$mora" -c 'Say $~')")
history=$profile/.mora_hist
[ -e "$history" ] && mv "$history" "$work/history.saved"
finish() {
  tmux -L "$socket" kill-server 2>/dev/null
  rm -rf "$history"
  [ -e "$work/history.saved" ] && mv "$work/history.saved" "$history"
  rm -rf "$work"
}
trap finish EXIT
run="'$wine' '$mora'"

failures=0
fail() {
  echo "FAIL: $1"
  echo "--- screen:"
  screen
  echo "---"
  failures=$((failures + 1))
}
# Exits 0 when every check held.
report() {
  [ "$failures" -eq 0 ] && echo "$name: all checks hold"
  [ "$failures" -eq 0 ]
}

session=0
# The screen of the current window, or of window $1.
screen() { tmux -L "$socket" capture-pane -p -t "s${1:-$session}"; }
# Keys one at a time, as typed: under wine a Ctrl+C overtakes the keys typed before it that the
# console has not read yet.
keys() {
  local key
  for key in "$@"; do
    tmux -L "$socket" send-keys -t "s$session" "$key"
    sleep 0.3
  done
}
# Text pasted into window $1 at once, line feeds as Enter.
paste_into() {
  tmux -L "$socket" set-buffer -- "$2"
  tmux -L "$socket" paste-buffer -t "s$1"
}
# Home and End as wine's console reads them (it does not know tmux's own sequences for them).
home_key() { tmux -L "$socket" send-keys -t "s$session" -H 1b 5b 48; sleep 0.3; }
end_key() { tmux -L "$socket" send-keys -t "s$session" -H 1b 5b 46; sleep 0.3; }
# The terminal's cursor: column,row from the top left, both from 0.
cursor() { tmux -L "$socket" display -p -t "s$session" '#{cursor_x},#{cursor_y}'; }
# A shell in a window of its own, `columns` wide (default 120), which stays after the shell
# ends, showing its exit status. The terminal's suspend key is switched off, so that Ctrl+Z
# reaches wine's console as a key. With `keep` set the window before stays too.
start() {
  [ "$session" -gt 0 ] && [ -z "${keep:-}" ] && tmux -L "$socket" kill-session -t "s$session" 2>/dev/null
  session=$((session + 1))
  tmux -L "$socket" new-session -d -s "s$session" -x "${columns:-120}" -y 50 \
    "stty susp undef; cd '$work' && $1; echo \"EXITED \$?\"; sleep 600"
}
# Runs the command $2... every 0.2 seconds until it succeeds, at most $1 times; fails when it
# never did.
poll() {
  local times=$1 i
  shift
  for i in $(seq "$times"); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
# Whether a line of the screen (of window $2, default the current one) matches the extended
# regular expression $1.
screen_has() { screen "${2:-}" | grep -Eq -- "$1"; }
# Waits up to 30 seconds for a screen line matching the extended regular expression.
wait_for() {
  poll 150 screen_has "$1" && return 0
  fail "no line matching /$1/ ($2)"
  return 1
}
# The last line of the screen that is not empty.
last_line() { screen | grep -v '^$' | tail -n 1; }
# tmux drops the blanks at the end of screen lines, so a prompt line ends in ">".
wait_prompt() { wait_for '>$' "$1"; }
