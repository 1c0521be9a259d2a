def inc(x):
    return x + 1
i = 0
while i < 1000000:
    i = inc(i)
