# About 10 MB of text joined from a million pieces, split on a separator, replaced in, and
# measured in code points.
dots = "."
for _ in range(20):
    dots = dots + dots
text = " ipsüm ".join(list(dots))
parts = text.split(" ")
print(len("".join(parts)))
print(len(text.replace("ipsüm", "dolor")))
print(len(text))
