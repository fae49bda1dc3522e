#!/usr/bin/env python3
"""Reads a workbook with openpyxl and prints what the tests compare, as JSON:
per sheet the cells (values, formulas with "="), merged areas, row breaks,
row heights, bottom borders, fonts, font colours, alignment and wrapping of
formatted cells, the printed page's orientation and scale to pages; the
workbook-level names with their references.

With --serve it reads one workbook per input line (see serve())."""
import json
import sys
import traceback
import warnings

try:
    import openpyxl
except ImportError:
    print(json.dumps({"missing": "openpyxl"}))
    sys.exit(0)


def names_of(wb):
    out = {}
    dn = wb.defined_names
    if hasattr(dn, "definedName"):  # openpyxl 3.0
        items = [(d.name, d) for d in dn.definedName]
    else:  # openpyxl 3.1
        items = list(dn.items())
    for name, d in items:
        if getattr(d, "localSheetId", None) is None:
            out[name] = d.attr_text
    return out


def read(path):
    wb = openpyxl.load_workbook(path)
    calc = getattr(wb, "calculation", None)
    result = {"sheets": {}, "names": names_of(wb),
              "fullCalcOnLoad": bool(calc is not None and calc.fullCalcOnLoad)}
    for ws in wb.worksheets:
        cells = {}
        borders = {}
        fonts = {}
        for row in ws.iter_rows():
            for c in row:
                if c.value is not None:
                    v = c.value
                    if not isinstance(v, (int, float, str, bool)):
                        v = str(v)
                    cells[c.coordinate] = v
                if c.border is not None and c.border.bottom is not None and c.border.bottom.style:
                    borders[c.coordinate] = c.border.bottom.style
                if c.font is not None and c.has_style and c.font.name:
                    fonts[c.coordinate] = [c.font.name, float(c.font.sz or 0), bool(c.font.b)]
        formats = {}
        for row in ws.iter_rows():
            for c in row:
                if not c.has_style:
                    continue
                a = c.alignment
                color = ""
                if c.font is not None and c.font.color is not None and c.font.color.type == "rgb":
                    color = str(c.font.color.rgb)
                if (c.number_format != "General"
                        or (a is not None and (a.horizontal or a.textRotation or a.wrap_text or a.vertical))
                        or (c.font is not None and (c.font.b or c.font.u)) or color):
                    formats[c.coordinate] = {
                        "numFmt": c.number_format,
                        "horizontal": (a.horizontal or "") if a is not None else "",
                        "vertical": (a.vertical or "") if a is not None else "",
                        "wrap": bool(a.wrap_text) if a is not None else False,
                        "rotation": int(a.textRotation or 0) if a is not None else 0,
                        "bold": bool(c.font.b) if c.font is not None else False,
                        "underline": bool(c.font.u) if c.font is not None else False,
                        "size": float(c.font.sz or 0) if c.font is not None else 0.0,
                        "color": color,
                    }
        widths = {}
        for letter, dim in ws.column_dimensions.items():
            if dim.customWidth and dim.width is not None:
                for col in range(dim.min or 0, (dim.max or 0) + 1):
                    widths[openpyxl.utils.get_column_letter(col)] = dim.width
        conditional = []
        for rng in ws.conditional_formatting:
            for rule in rng.rules:
                conditional.append([str(rng.sqref), list(rule.formula or [])])
        validations = []
        for dv in ws.data_validations.dataValidation:
            validations.append([str(dv.sqref), dv.formula1 or "", dv.formula2 or ""])
        heights = {}
        for r, dim in ws.row_dimensions.items():
            if dim.height is not None:
                heights[str(r)] = dim.height
        result["sheets"][ws.title] = {
            "cells": cells,
            "merges": sorted(str(m) for m in ws.merged_cells.ranges),
            "breaks": sorted(b.id for b in ws.row_breaks.brk),
            "heights": heights,
            "borders": borders,
            "fonts": fonts,
            "formats": formats,
            "widths": widths,
            "orientation": ws.page_setup.orientation or "",
            # The scale to pages: on or off, and the pages across and down
            # (-1 where the file names no count).
            "fitToPage": bool(ws.sheet_properties.pageSetUpPr is not None
                              and ws.sheet_properties.pageSetUpPr.fitToPage),
            "fitToWidth": -1 if ws.page_setup.fitToWidth is None else int(ws.page_setup.fitToWidth),
            "fitToHeight": -1 if ws.page_setup.fitToHeight is None else int(ws.page_setup.fitToHeight),
            "conditional": sorted(conditional),
            "validations": sorted(validations),
        }
    return result


def serve():
    """Answers each line of the input (a path as a JSON string) with one line
    of JSON: the workbook as read() sees it, or {"error": traceback}. One
    interpreter then reads every workbook of a test process."""
    warnings.simplefilter("ignore")  # openpyxl's notes on the styles change no answer
    for line in sys.stdin:
        try:
            answer = read(json.loads(line))
        except Exception:  # reported to the test, which fails the case
            answer = {"error": traceback.format_exc()}
        sys.stdout.write(json.dumps(answer, ensure_ascii=False, sort_keys=True) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    if sys.argv[1:] == ["--serve"]:
        serve()
    else:
        print(json.dumps(read(sys.argv[1]), ensure_ascii=False, sort_keys=True))
