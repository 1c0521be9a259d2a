"""Formats the figures of bench/run.sh.

  table.py figures WORKLOAD HYPERFINE_JSON NAME...   one line per program: workload, name,
                                                     median and user-CPU seconds
  table.py table FIGURES_TSV PEAKS_TSV               the table: medians, mora's ratio to each
                                                     peer, user CPU seconds, peak KiB
"""
import json
import sys

PEERS = ["bash", "dash", "python3"]


def figures(workload, path, names):
    results = json.load(open(path))["results"]
    for name, r in zip(names, results):
        print(f"{workload}\t{name}\t{r['median']:.4f}\t{r['user']:.4f}")


def read_tsv(path):
    with open(path) as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]


def table(figures_path, peaks_path):
    rows, order = {}, []
    for workload, name, median, user in read_tsv(figures_path):
        if workload not in rows:
            order.append(workload)
            rows[workload] = {}
        rows[workload][name] = {"median": float(median), "user": float(user)}
    for workload, name, kib in read_tsv(peaks_path):
        rows[workload][name]["kib"] = kib
    head = ["workload", "mora s"] + [f"{p} s" for p in PEERS] + [f"mora/{p}" for p in PEERS]
    head += ["mora user s"] + [f"{p} user s" for p in PEERS]
    head += ["mora KiB"] + [f"{p} KiB" for p in PEERS]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for workload in order:
        r = rows[workload]
        mora = r["mora"]

        def each(key, fmt):
            return [fmt(r[p][key]) if p in r else "-" for p in PEERS]

        cells = [workload, f"{mora['median']:.3f}"] + each("median", lambda v: f"{v:.3f}")
        cells += [f"{mora['median'] / r[p]['median']:.2f}" if p in r else "-" for p in PEERS]
        cells += [f"{mora['user']:.3f}"] + each("user", lambda v: f"{v:.3f}")
        cells += [mora.get("kib", "-")] + each("kib", str)
        print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    if sys.argv[1] == "figures":
        figures(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        table(sys.argv[2], sys.argv[3])
