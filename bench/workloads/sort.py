x = 42
l = []
for _ in range(100000):
    x = (x * 16807) % 2147483647
    l.append(x)
s = sorted(l)
assert s[0] <= s[-1]
