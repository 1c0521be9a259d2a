fib() { if [ $1 -lt 2 ]; then r=$1; return; fi; fib $(($1 - 1)); local a=$r; fib $(($1 - 2)); r=$((a + r)); }
fib 20
[ "$r" -eq 6765 ] || { echo wrong; exit 1; }
