# Whole-file work on about 100 MB (write, read back, copy) and a listing of 10,000 files.
dir=files-bench.tmp
rm -rf "$dir"
mkdir "$dir"
head -c 104857600 /dev/zero | tr '\0' 0 > "$dir/big"
back=$(cat "$dir/big")
cp "$dir/big" "$dir/copy"
mkdir "$dir/many"
i=0
while [ $i -lt 10000 ]; do : > "$dir/many/f$i"; i=$((i + 1)); done
listing=$(ls -l "$dir/many")
names=$(ls "$dir/many")
rm -rf "$dir"
