# All matches of a word pattern in about 11 MB of text built by doubling one sentence.
import re

text = "The running dog was singing while the king kept bringing string things; nothing is boring. "
for _ in range(17):
    text = text + text
words = re.findall(r"\w+ing\b", text)
print(re.search(r"\w+ing\b", text).group(0))
