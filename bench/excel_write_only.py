#!/usr/bin/env python3
"""Writes ROWS x COLS cells with openpyxl's write-only mode, the same cells
bench_excel writes with our layer (see CellValue there), and prints the
seconds the filling and the save took."""
import sys
import time

import openpyxl


def main(rows, cols, path):
    start = time.perf_counter()
    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet("List1")
    for r in range(1, rows + 1):
        line = []
        for c in range(1, cols + 1):
            if c % 4 == 1:
                line.append("T%d" % (r % 100))
            else:
                line.append(r * 0.01 + c)
        ws.append(line)
    wb.save(path)
    print("%.3f" % (time.perf_counter() - start))


if __name__ == "__main__":
    main(int(sys.argv[1]), int(sys.argv[2]), sys.argv[3])
