# Whole-file work on about 100 MB (write, read back, copy) and a listing of 10,000 files.
import os
import shutil

d = "files-bench.tmp"
shutil.rmtree(d, ignore_errors=True)
os.mkdir(d)
s = "0123456789" * 10
for _ in range(20):
    s = s + s
with open(d + "/big", "w") as f:
    f.write(s)
with open(d + "/big") as f:
    back = f.read()
shutil.copyfile(d + "/big", d + "/copy")
os.mkdir(d + "/many")
for i in range(10000):
    open(d + "/many/f" + str(i), "w").close()
listing = [(e.name, e.stat().st_size, e.stat().st_mtime, e.stat().st_mode, e.is_dir())
           for e in sorted(os.scandir(d + "/many"), key=lambda e: e.name)]
names = sorted(os.listdir(d + "/many"))
shutil.rmtree(d)
