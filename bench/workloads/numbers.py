# The memory of a list of a million numbers kept in a variable.
l = list(range(1000000))
print(len(l))
