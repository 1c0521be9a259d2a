# A JSON array of 262144 records (about 20 MB), written by the script, decoded and encoded.
import sys

del sys.path[0]  # this file's own name would hide the standard json module
import json  # noqa: E402

rec = '{"id":12345,"name":"item é","tags":["alpha","beta","gamma"],"score":1.5,"note":"a<b"},'
dots = "."
for _ in range(18):
    dots = dots + dots
text = "[" + dots.replace(".", rec).rstrip(",") + "]"
print(len(text))
doc = json.loads(text)
out = json.dumps(doc, ensure_ascii=False, separators=(",", ":"), sort_keys=True)
print(len(out.replace("<", "\\u003c")))
