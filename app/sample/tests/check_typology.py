#!/usr/bin/env python3
"""Checks what tests/data/SoupisTyp.qex made in the work folder given: the
SUMA rows of Typologie.xlsx (the total under "PLOCHA", in hectares)
against the stand groups' areas the script listed in vzor/Typologie.txt,
and Nastroje.xlsx with B3 written and read back. Prints what it found;
exits 1 on a difference."""
import sys

try:
    import openpyxl
except ImportError:
    print("python3-openpyxl is not installed: nothing checked")
    sys.exit(0)

folder = sys.argv[1]
areas = []
b3 = None
with open(folder + "/vzor/Typologie.txt", encoding="utf-8") as listing:
    for line in listing:
        parts = line.rstrip("\r\n").split("|")
        if parts[0] == "plocha":
            areas.append(float(parts[1].replace(",", ".")))
        elif parts[0] == "B3":
            b3 = parts[1:]
stands_ha = sum(areas) / 10000.0

ws = openpyxl.load_workbook(folder + "/Typologie.xlsx")["Typologie"]
# The SUMA rows: the total under "PLOCHA" (column D), nothing under the
# other headings.
suma = [r for r in range(1, ws.max_row + 1) if ws.cell(r, 1).value == "SUMA"]
sums = [ws.cell(r, 4).value for r in suma]
failures = []
if len(sums) != 2:
    failures.append("SUMA rows: %r" % sums)
for r in suma:
    others = [ws.cell(r, c).value for c in (2, 3, 5)]
    if any(v is not None for v in others):
        failures.append("SUMA row %d: %r under CHS, PCHS and %%" % (r, others))
    if not isinstance(ws.cell(r, 4).value, (int, float)) or "ha" not in ws.cell(r, 4).number_format:
        failures.append("SUMA row %d: total %r, format %r" % (r, ws.cell(r, 4).value, ws.cell(r, 4).number_format))
for total in sums:
    if abs(total - stands_ha) > 0.001:
        failures.append("SUMA %.4f ha, the stand groups %.4f ha" % (total, stands_ha))
if ws.cell(2, 1).value != "SLT" or ws.cell(2, 4).value != "PLOCHA":
    failures.append("header %r" % [ws.cell(2, c).value for c in range(1, 6)])
if ws.cell(3, 4).number_format != "0.00" or ws.cell(3, 5).number_format != "0.0%":
    failures.append("formats %r %r" % (ws.cell(3, 4).number_format, ws.cell(3, 5).number_format))
tools = openpyxl.load_workbook(folder + "/Nastroje.xlsx")["Nastroje"]
if tools["B3"].value != "Smrk" or b3 != ["Nastroje", "Smrk"]:
    failures.append("B3 %r, read back %r" % (tools["B3"].value, b3))
if tools["C1"].alignment.horizontal != "center" or tools["C4"].number_format != "0.00":
    failures.append("tools' formats %r %r" % (tools["C1"].alignment.horizontal, tools["C4"].number_format))
print("stand groups %d, %.4f ha; SUMA %r" % (len(areas), stands_ha, sums))
if failures:
    print("\n".join(failures))
    sys.exit(1)
