#!/usr/bin/env bash
# The Windows console line editor under wine, typed at through tmux and read off the screen:
# results and their _:N names, continuation prompts, a failing input, Ctrl+C with and without
# text at both prompts, Ctrl+D, Ctrl+Z, editing by character, word and line, a wide-character
# line and a combining mark edited in the middle, a line longer than the window, Tab completion
# of commands and file names with a listing, pasted lines, Ctrl+L, the history recalled after a
# restart and searched ignoring case both ways, two shells appending to the history at once, a
# damaged history file, the console closing, and output to a pipe choosing the standard-input
# mode. Exits 0 when every check holds.
#   interactive-editor.sh [MORA.EXE]        (default build-windows/mora/mora.exe)
# Runs in the wine prefix of scripts/wine.sh (MORA_WINEPREFIX); the history file of the prefix's
# profile folder is put aside for the run and back after it.
name=interactive-editor
source "$(dirname "$0")/console-session.bash"

# Waits for the prompt "P> " alone on the last line.
last_line_is_bare_prompt() { [ "$(last_line)" = "P>" ]; }
wait_bare_prompt() {
  poll 100 last_line_is_bare_prompt || fail "no empty prompt on the last line ($1)"
}
# Types a line and waits for the line holding what it printed.
enter() {
  keys "$1" Enter
  wait_for "$2" "$3"
}
# Waits up to 5 seconds for the cursor to stand at column,row $1.
cursor_is() { [ "$(cursor)" = "$1" ]; }
expect_cursor() {
  poll 25 cursor_is "$1" || fail "the cursor stands at $(cursor), not $1 ($2)"
}
cursor_row() { cursor | cut -d, -f2; }

echo "== results, continuation, a failure, Ctrl+C and Ctrl+Z"
columns=60
start "$run"
wait_prompt "the first prompt"
enter 'def Get-Prompt { "P> " }' '^P>$' "the prompt changed"
enter 'Add 11 22' '^33$' "a result"
enter 'Add 5 5' '^10$' "another"
keys '[1,' Enter
wait_for '^\.\.\.$' "the continuation prompt"
enter '2]' '^  2$' "the list made of two lines"
enter 'pop []' '^List-Pop: list is empty$' "a failing input's message"
enter 'echo $_:2 $_:3 (Get-Length $_:4)' '^33 10 2$' "the results numbered, the failure not"
keys 'abc' C-c
wait_for '^P> abc\^C$' "Ctrl+C echoed after the text"
wait_bare_prompt "Ctrl+C with text shows the prompt again"
keys '[5,' Enter 'xyz' C-c
wait_for '^\.\.\. xyz\^C$' "Ctrl+C with text at a continuation prompt"
sleep 0.5
[ "$(last_line)" = "..." ] || fail "Ctrl+C with text drops only the continuation line"
keys C-c
wait_for '^\.\.\. \^C$' "Ctrl+C on an empty continuation line"
wait_bare_prompt "the unfinished input abandoned"
keys 'echo "a' C-z 'b"' Enter
wait_for '^ab$' "Ctrl+Z typed in a line has no effect"

echo "== editing"
keys 'echo 中文字' Left Left 'X'
wait_for '^P> echo 中X文字$' "a wide character inserted between wide ones"
expect_cursor "11,$(cursor_row)" "after the inserted character"
keys Enter
wait_for '^中X文字$' "the edited wide-character line runs"
tmux -L "$socket" send-keys -t "s$session" -l "echo xé"
sleep 0.5
keys Left
expect_cursor "9,$(cursor_row)" "one step left passes the letter and its combining mark"
keys 'Y' Enter
wait_for '^xYé$' "a letter inserted before a combining sequence"
keys 'echo one two three' C-w C-a M-f M-f C-k C-e ' end' C-y Enter
wait_for '^one end two$' "Ctrl+W, Alt+F, Ctrl+K, Ctrl+E and Ctrl+Y"
keys 'junk' C-u 'cho hi'
home_key
keys 'e'
end_key
keys '!' Enter
wait_for '^hi!$' "Ctrl+U, Home and End"
keys 'echo one two' C-Left C-Left M-d 'three' Enter
wait_for '^three two$' "Ctrl+Left and Alt+D"
keys Up
wait_for '^P> echo three two$' "Up recalls the line before"
keys C-u
long=$(printf '0123456789%.0s' $(seq 13))
tmux -L "$socket" send-keys -t "s$session" -l "echo $long"
wait_for "^${long:112}\$" "a line longer than the window wraps"
row=$(cursor_row)
screen | grep -q "^P> echo ${long:0:52}\$" || fail "the first row holds the prompt and 52 characters"
screen | grep -q "^${long:52:60}\$" || fail "the second row holds the next 60"
expect_cursor "18,$row" "the cursor after the line's end"
keys C-a
expect_cursor "3,$((row - 2))" "Ctrl+A goes back two rows"
keys Enter
wait_for "^${long:0:60}\$" "the long line runs"

echo "== completion"
mkdir -p "$work/zzdirectory"
echo "file text" >"$work/zzdirectory/zzfile.txt"
keys 'Get-Len' Tab
wait_for '^P> Get-Length$' "a command name completed"
enter '[1, 2, 3]' '^3$' "and run"
enter 'def zzchoice-one { "one" }' '^P>$' "a definition"
enter 'def zzchoice-two { "two" }' '^P>$' "another"
keys 'zzch' Tab
wait_for '^P> zzchoice-$' "completed as far as the choices agree"
keys Tab Tab
wait_for '^zzchoice-one +zzchoice-two$' "the second Tab lists the choices"
wait_for '^P> zzchoice-$' "under them the line again"
keys 't' Tab Enter
wait_for '^two$' "the choice completed and run"
keys 'Read-File ZZdir' Tab
wait_for '^P> Read-File zzdirectory\\$' "a directory completed with its separator, ignoring case"
keys 'zzf' Tab Enter
wait_for '^file text$' "a file name completed"

echo "== pasted lines"
paste_into "$session" $'echo pasted 1\necho pasted 2\n'
wait_for '^pasted 2$' "two pasted lines run"
screen | grep -q '^pasted 1$' || fail "the first pasted line ran too"
keys 'echo cleared' C-l
sleep 1
[ "$(screen | head -n 1)" = "P> echo cleared" ] || fail "Ctrl+L clears the screen and draws the line at its top"
keys Enter
wait_for '^cleared$' "the line still runs"
keys C-d
wait_for '^P> exit$' "Ctrl+D echoes exit"
wait_for '^EXITED 0$' "the shell ends with status 0"

echo "== the history after a restart, searched ignoring case both ways"
start "$run"
wait_prompt "the prompt"
keys Up
wait_for '> echo cleared$' "the last line of the shell before recalled"
keys C-u C-r 'aDD 1'
wait_for "^\(reverse-i-search\)\`aDD 1': Add 11 22\$" "Ctrl+R finds the older match"
keys Enter
wait_for '^33$' "the match runs"
keys 'Add 1 100' Enter 'Add 2 100' Enter
keys C-r '100' C-r
wait_for "^\(reverse-i-search\)\`100': Add 1 100\$" "Ctrl+R again finds the match before"
keys C-s
wait_for "^\(i-search\)\`100': Add 2 100\$" "Ctrl+S finds the newer match"
keys Enter
wait_for '^102$' "the forward match runs"
keys 'Add 7 7' C-r 'add 2' C-g Enter
wait_for '^14$' "Ctrl+G gives the typed line back"
keys 'Add 8 8' C-r 'add 2' C-c Enter
wait_for '^16$' "so does Ctrl+C"
keys 'echo still here' Enter
wait_for '^still here$' "and the shell goes on after the line it ran"
keys C-c
wait_for '^EXITED 0$' "Ctrl+C on an empty prompt ends the shell"

echo "== two shells appending to the history at once"
rm -f "$history"
keep=1
start "$run"
start "$run"
unset keep
lines=40
first="" second=""
for i in $(seq $lines); do
  first+="echo first-$i"$'\n'
  second+="echo second-$i"$'\n'
done
for s in $((session - 1)) $session; do
  poll 150 screen_has '>$' "$s"
done
paste_into $((session - 1)) "$first"
paste_into $session "$second"
for s in $((session - 1)) $session; do
  poll 150 screen_has "^(first|second)-$lines\$" "$s"
done
for prefix in first second; do
  got=$(grep -c "^echo $prefix-[0-9]*\$" "$history")
  [ "$got" -eq "$lines" ] || fail "$got of the $lines lines of the $prefix shell in the file"
  grep "^echo $prefix-" "$history" | cut -d- -f2 | sort -c -n || fail "the $prefix shell's lines in order"
done
[ "$(wc -l <"$history")" -eq $((2 * lines)) ] || fail "every line of the file is one of theirs"

echo "== a history file with invalid UTF-8 and a NUL byte"
printf 'echo "nul\000byte"\necho "bad\377byte"\n' >"$history"
start "$run"
wait_prompt "the shell starts"
keys Up
wait_for '> echo "bad.byte"$' "the entry recalled, the invalid byte replaced"
keys Enter
wait_for '^bad.byte$' "and run"
keys Up Up Up
wait_for '> echo "nul\^@byte"$' "the NUL byte shown as ^@"
keys C-u 'echo alive' Enter
wait_for '^alive$' "the shell goes on"
printf 'echo "nul\000byte"\necho "bad\377byte"\n' | cmp -s - <(head -c 32 "$history") ||
  fail "the file's own lines are left as they were"

echo "== the console closing ends the shell"
start "$run"
wait_prompt "the shell starts"
enter 'echo before closing' '^before closing$' "a line"
shell=$(pgrep -P "$(tmux -L "$socket" display -p -t "s$session" '#{pane_pid}')")
tmux -L "$socket" kill-session -t "s$session"
gone() { ! kill -0 "$1" 2>/dev/null; }
poll 50 gone "$shell"
kill -0 "$shell" 2>/dev/null && fail "the shell still runs 10 seconds after its console closed"
[ "$(tail -n 1 "$history")" = "echo before closing" ] || fail "the line read before is in the history"

echo "== output to a pipe: the console's input read as one script"
start "$run | cat"
sleep 2
keys 'echo piped (6 * 7)' Enter C-z Enter
wait_for '^piped 42$' "the script's output through the pipe"
wait_for '^EXITED 0$' "the script ran to its end"

report
