# Reading about 200 MB from a pipe (a named one a program writes into) as one value.
import os
import subprocess
import sys

fifo = "pipe-bench.tmp"
if os.path.lexists(fifo):
    os.remove(fifo)
os.mkfifo(fifo)
writer = subprocess.Popen(["sh", "-c", "yes 123456789 | head -c 200000000 >" + fifo])
with open(fifo) as f:
    data = f.read()
writer.wait()
os.remove(fifo)
if len(data) != 200000000:
    sys.exit(1)
