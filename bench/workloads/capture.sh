# Capturing about 100 MB of a program's output as one value.
out=$(yes 123456789 | head -c 100000000)
