#!/usr/bin/env python3
"""Checks the four parcel inventories RunParcelInventories.cmake made in the
work folder given against the stand groups the script listed in
vzor/SoupisParcel.txt: by compartment, every stand group appears and each
stand's pieces sum to its map area within 0.0001 ha; by parcel, the units
on the parcels are the compartments and sub-compartments of the forest,
each parcel's once and in the plan's order; by
parcel group, the stand-group area is the forest's; the land-use inventory
lists exactly the stand group renumbered 510. Prints what it found; exits
1 on a difference."""
import sys
from collections import defaultdict

try:
    import openpyxl
except ImportError:
    print("python3-openpyxl is not installed: nothing checked")
    sys.exit(0)

folder = sys.argv[1]
groups = []
with open(folder + "/vzor/SoupisParcel.txt", encoding="utf-8") as listing:
    for line in listing:
        odd, dil, por, sk, area = line.rstrip("\r\n").split("|")
        groups.append((odd.strip(), dil.strip(), por.strip(), sk.strip(), float(area.replace(",", "."))))
failures = []


def text(value):
    if isinstance(value, float) and value.is_integer():
        value = int(value)
    return "" if value is None else str(value).strip()


# By compartment, split by stand group.
ws = openpyxl.load_workbook(folder + "/SoupisOddeleni.xlsx")["Soupis parcel"]
seen = set()
pieces = defaultdict(float)
for r in range(2, ws.max_row + 1):
    stand = (text(ws.cell(r, 1).value), text(ws.cell(r, 2).value), text(ws.cell(r, 3).value))
    if not stand[0]:
        continue
    seen.add(stand + (text(ws.cell(r, 4).value),))
    pieces[stand] += ws.cell(r, 10).value
stands = defaultdict(float)
for odd, dil, por, sk, area in groups:
    stands[(odd, dil, por)] += area / 10000.0
    if (odd, dil, por, sk) not in seen:
        failures.append("by compartment: stand group %s%s%s/%s not listed" % (odd, dil, por, sk))
worst = 0.0
for stand, area in stands.items():
    worst = max(worst, abs(pieces.get(stand, 0.0) - area))
    if abs(pieces.get(stand, 0.0) - area) > 0.0001:
        failures.append("stand %s: pieces %.6f ha, map %.6f ha" % ("".join(stand), pieces.get(stand, 0.0), area))

# By parcel: the units named on the parcels, each parcel's in the plan's
# order (compartment by number, then sub-compartment by name).
def plan_order(unit):
    odd, _, dil = unit.partition(" ")
    return (int(odd), dil.casefold())


ws = openpyxl.load_workbook(folder + "/SoupisParcely.xlsx")["Soupis parcel"]
named = set()
rows = 0
for r in range(1, ws.max_row + 1):
    if isinstance(ws.cell(r, 1).value, (int, float)):
        rows += 1
        # The list wraps after its commas: each designation without the
        # line break before it.
        units = [unit.strip() for unit in text(ws.cell(r, 9).value).split(",") if unit.strip()]
        named.update(units)
        if units != sorted(set(units), key=plan_order):
            failures.append("by parcel: parcel %s lists %s out of the plan's order"
                            % (text(ws.cell(r, 1).value), ",".join(units)))
wanted = {"%s %s" % (odd, dil) for odd, dil, _, _, _ in groups}
if named != wanted:
    failures.append("by parcel: units %r, forest %r" % (sorted(named - wanted), sorted(wanted - named)))

# By parcel group: the stand-group area of group 1.
ws = openpyxl.load_workbook(folder + "/SoupisSkupiny.xlsx")["Soupis parcel"]
total = sum(area for *_, area in groups) / 10000.0
sums = [ws.cell(r, 7).value for r in range(1, ws.max_row + 1) if ws.cell(r, 1).value == "SOUČET:"]
if len(sums) != 1 or abs(sums[0] - total) > 0.006:
    failures.append("by parcel group: stand-group sums %r, forest %.4f ha" % (sums, total))

# Land use: exactly the renumbered stand group.
ws = openpyxl.load_workbook(folder + "/SoupisKultury.xlsx")["Převod z kultury 10"]
listed = {text(ws.cell(r, 10).value) for r in range(3, ws.max_row + 1) if ws.cell(r, 3).value is not None}
if listed != {"510"}:
    failures.append("land use 10: stand groups %r" % sorted(listed))
first = groups[0]
units = " ".join(text(ws.cell(r, 9).value) for r in range(3, ws.max_row + 1))
if not units.startswith(first[0] + " "):
    failures.append("land use 10: units %r, renumbered %s%s%s" % (units, first[0], first[1], first[2]))

print("stand groups %d, stands %d, %.4f ha; worst stand difference %.6f ha; parcel rows %d"
      % (len(groups), len(stands), total, worst, rows))
if failures:
    print("\n".join(failures))
    sys.exit(1)
