#!/usr/bin/env bash
# The console modes of the Windows build under wine, typed at through tmux. Interactive: the
# prompt, a line and its result, UTF-8 to and from the console, Ctrl+Z dropped, a continuation
# line, Ctrl+C with text and on an empty line (main and continuation prompts), Ctrl+C while a
# command runs, Ctrl+D, lines piped in while the output is the console; the history file
# written in the profile folder, cut back when long, done without when a directory stands in
# its place. Output to a file: the console's input read as one script up to a Ctrl+Z line.
# Exits 0 when every check holds.
#   interactive-smoke.sh [MORA.EXE]        (default build-windows/mora/mora.exe)
# Runs in the wine prefix of scripts/wine.sh (MORA_WINEPREFIX); the history file of the prefix's
# profile folder is put aside for the run and back after it.
name=interactive-smoke
source "$(dirname "$0")/console-session.bash"

echo "== a line, a continuation, Ctrl+C with text, Ctrl+C while a command runs"
start "$run"
wait_prompt "the first prompt"
keys 'echo (6 * 7) "é€"' Enter
wait_for '^42 é€$' "the line's result, in UTF-8"
keys 'Say (Parse-Hexes "e2"); Sayln (Parse-Hexes "82ac")' Enter
wait_for '^€$' "a character written in two pieces shows whole"
keys 'echo "a' C-z 'b"' Enter
wait_for '^ab$' "Ctrl+Z typed at the prompt has no effect"
keys 'echo (To-Hexes (Read-Input))' Enter
keys 'hé' Enter
wait_for '^68c3a90d0a$' "Read-Input gives the console's line as UTF-8, with its CR LF"
keys '[1,' Enter
wait_for '^\.\.\.$' "the continuation prompt"
keys '2]' Enter
wait_for '^  2$' "the list made of two lines"
keys 'abc' C-c
wait_for 'abc\^C$' "Ctrl+C echoed after the text"
sleep 1
last_line | grep -q '>$' || fail "Ctrl+C with text shows the prompt again"
keys '[5,' Enter 'xyz' C-c
wait_for '^\.\.\. xyz\^C$' "Ctrl+C with text at a continuation prompt"
sleep 1
[ "$(last_line)" = "..." ] || fail "Ctrl+C with text drops only that line"
keys C-c
sleep 1
last_line | grep -q '>$' || fail "Ctrl+C on an empty continuation line abandons the input"
keys '$n = 0; foreach (Range 1 200000); $i { $n = ($n + 1) }; echo done $n' Enter
sleep 1
keys C-c
wait_for '^done 199999$' "the command running at Ctrl+C ends as it would"
wait_for '^EXITED 0$' "the shell ends at its next prompt"
printf '%s\n' 'echo (6 * 7) "é€"' 'Say (Parse-Hexes "e2"); Sayln (Parse-Hexes "82ac")' \
  'echo "ab"' 'echo (To-Hexes (Read-Input))' '[1,' '2]' '[5,' \
  '$n = 0; foreach (Range 1 200000); $i { $n = ($n + 1) }; echo done $n' >"$work/expected"
if ! cmp -s "$work/expected" "$history"; then
  fail "the history file holds every line read, and only those"
  diff "$work/expected" "$history"
fi

echo "== Ctrl+D on an empty prompt"
start "$run"
wait_prompt "the prompt"
keys C-d
wait_for '> exit$' "the end of input echoed after the prompt"
wait_for '^EXITED 0$' "the shell ends with status 0"

echo "== Ctrl+C on an empty prompt"
start "$run"
wait_prompt "the prompt"
keys C-c
wait_for '^EXITED 0$' "the shell ends with status 0"

echo "== lines from a pipe while the output is the console"
printf 'echo "x\032y"\n[3,\n4]\n' >"$work/piped"
start "$run < piped"
wait_for '> xy$' "the line runs without its Ctrl+Z"
wait_for '^  4$' "the continuation line from the pipe"
wait_for '^EXITED 0$' "the end of the pipe ends the shell"

echo "== output to a file: the console's input is read as one script, up to a Ctrl+Z line"
start "$run > out.txt"
sleep 2
keys 'echo hi (6 * 7)' Enter 'echo "a' C-z 'b"' Enter C-z Enter
wait_for '^EXITED 0$' "the script ran to its end"
printf 'hi 42\na\032b\n' >"$work/expected"
cmp -s "$work/expected" "$work/out.txt" || fail "the script's output, a Ctrl+Z inside a line kept"

echo "== a history file of 1000 entries, cut back to the last 500 when the shell starts"
seq 1000 | sed 's/^/entry /' >"$history"
start "$run"
wait_prompt "the prompt"
keys 'echo after' Enter
wait_for '^after$' "the line's result"
keys C-d
wait_for '^EXITED 0$' "the shell ends with status 0"
{ seq 501 1000 | sed 's/^/entry /'; echo 'echo after'; } >"$work/expected"
if ! cmp -s "$work/expected" "$history"; then
  fail "the history file holds the last 500 entries and the new line"
  diff "$work/expected" "$history" | head
fi

echo "== a directory in the history file's place: the history is kept in memory"
rm -f "$history"
mkdir "$history"
start "$run"
wait_for '^history kept in memory only: open .*\.mora_hist: ' "the reason, said once"
keys 'echo still' Enter
wait_for '^still$' "the shell works on"
keys C-d
wait_for '^EXITED 0$' "the shell ends with status 0"
rmdir "$history"

report
