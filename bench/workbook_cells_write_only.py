#!/usr/bin/env python3
"""Writes the cells of a dump (one line per row: tab-separated cells, each
"n<number>", "s<text>" or empty) with openpyxl's write-only mode into a
workbook and prints the seconds the filling and the save took; reading the
dump is not counted."""
import sys
import time

import openpyxl


def cell(field):
    if not field:
        return None
    if field[0] == "n":
        return float(field[1:])
    return field[1:]


def main(dump, path):
    with open(dump, encoding="utf-8") as f:
        rows = [[cell(x) for x in line.rstrip("\n").split("\t")] for line in f]
    start = time.perf_counter()
    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet("List1")
    for row in rows:
        ws.append(row)
    wb.save(path)
    print("%.3f" % (time.perf_counter() - start))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
