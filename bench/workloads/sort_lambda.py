import functools

x = 42
l = []
for _ in range(100000):
    x = (x * 16807) % 2147483647
    l.append(x)
s = sorted(l, key=functools.cmp_to_key(lambda a, b: (a > b) - (a < b)))
assert s[0] <= s[-1]
