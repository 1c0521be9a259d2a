# Reading about 200 MB from a pipe (a named one a program writes into) as one value.
fifo=pipe-bench.tmp
rm -f "$fifo"
mkfifo "$fifo"
sh -c "yes 123456789 | head -c 200000000 >$fifo" &
data=$(cat "$fifo")
wait
rm "$fifo"
[ ${#data} -eq 199999999 ] || exit 1
