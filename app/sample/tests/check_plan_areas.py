#!/usr/bin/env python3
"""Checks the sample's plan against its map as a GIS program sees them: the
areas GDAL measures (ST_Area) of the stand groups and stands of the
GeoPackage export vzor/LesniMapa.gpkg against the areas the plan gives them
in the exchange XML vzor/Vzor.xml. Every stand group and non-stocked row of
the plan (PSK_P0, BZL_P0) has one map area and every map area a row, each
within the plan's rounding to 0.01 ha; every stand (its stand soil POR_P,
the sum of its rounded groups, and its non-stocked land) within that
rounding once for each of its rows. Prints what it found; exits 1 on a
difference."""
import subprocess
import sys
import xml.etree.ElementTree as ET

folder = sys.argv[1]
ROUNDING = 0.005 + 1e-6  # half of 0.01 ha, and what a float's digits leave


def measured(layer):
    """The designation and the area in hectares of every feature of the
    layer, as ogrinfo's SQL reads them; None for a feature without one."""
    sql = "SELECT OZNACENI, ST_Area(geom) / 10000.0 AS HA FROM %s" % layer
    out = subprocess.run(["ogrinfo", "-ro", "-q", folder + "/vzor/LesniMapa.gpkg", "-sql", sql],
                         check=True, capture_output=True, text=True).stdout
    areas, name = {}, None
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("OZNACENI ("):
            name = line.split("=", 1)[1].strip()
        elif line.startswith("HA (") and name is not None:
            value = line.split("=", 1)[1].strip()
            if name in areas:
                failures.append("%s: map area %s twice" % (layer, name))
            areas[name] = None if value == "(null)" else float(value)
            name = None
    return areas


failures = []
groups, stands, group_count = {}, {}, {}
root = ET.parse(folder + "/vzor/Vzor.xml").getroot()
for odd in root.iter("ODD"):
    for dil in odd.iter("DIL"):
        for por in dil.iter("POR"):
            stand = odd.get("ODD").strip() + dil.get("DIL").strip() + por.get("POR").strip()
            # The stand's land: its stand soil and its non-stocked land.
            stands[stand] = float(por.get("POR_P"))
            for row in por:
                if row.tag not in ("PSK", "BZL"):
                    continue
                if row.tag == "BZL":
                    stands[stand] += float(row.get("BZL_P"))
                name = stand + " " + row.get(row.tag).strip()
                area = row.get(row.tag + "_P0", "")
                if not area:
                    failures.append("%s %s: no %s_P0 in the plan" % (row.tag, name, row.tag))
                    continue
                if name in groups:
                    failures.append("%s: two rows of the plan" % name)
                groups[name] = float(area)
                group_count[stand] = group_count.get(stand, 0) + 1

for layer, plan, allowed in (("skupiny", groups, lambda name: ROUNDING),
                             ("porosty", stands, lambda name: ROUNDING * group_count.get(name, 1))):
    drawn = measured(layer)
    for name in sorted(set(plan) - set(drawn)):
        failures.append("%s: %s of the plan has no map area" % (layer, name))
    for name in sorted(set(drawn) - set(plan)):
        failures.append("%s: map area %s has no row of the plan" % (layer, name))
    worst = 0.0
    for name in sorted(set(plan) & set(drawn)):
        if drawn[name] is None:
            failures.append("%s: %s has no geometry" % (layer, name))
            continue
        worst = max(worst, abs(plan[name] - drawn[name]))
        if abs(plan[name] - drawn[name]) > allowed(name):
            failures.append("%s: %s is %.4f ha in the plan, %.6f ha on the map" %
                            (layer, name, plan[name], drawn[name]))
    print("%s: %d of the plan, %d on the map, worst difference %.6f ha" % (layer, len(plan), len(drawn), worst))

if failures:
    print("\n".join(failures))
    sys.exit(1)
