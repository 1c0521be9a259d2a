# A 100,000-row table built row by row, sorted by a column and drawn as text.
rows = []
x = 42
for i in range(100000):
    x = (x * 16807) % 2147483647
    row = {"id": "", "name": "", "score": ""}
    rows.append(row)
    row["id"] = str(i)
    row["name"] = "item" + str(i)
    row["score"] = str(x)
rows.sort(key=lambda r: float(r["score"]))
head = ["#", "ID", "NAME", "SCORE"]
cells = [[str(n), r["id"], r["name"], r["score"]] for n, r in enumerate(rows)]
widths = [max(len(h), *(len(c[k]) for c in cells)) for k, h in enumerate(head)]
lines = [" " * (sum(widths) + 2 * len(widths))]
lines.append(" ".join(" " + h.ljust(w) + " " for h, w in zip(head, widths)))
lines.append(" " * (sum(widths) + 3 * len(widths) - 1))
for c in cells:
    lines.append(" ".join(" " + (v.rjust(w) if k == 0 else v.ljust(w)) + " "
                          for k, (v, w) in enumerate(zip(c, widths))))
lines.append(lines[0])
text = "\n".join(lines)
print(len(text))
