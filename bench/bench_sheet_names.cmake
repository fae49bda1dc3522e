# Sheet names by point over 200 1:50000 sheets, beside a flat scan of the
# same sheets' boxes (benchmarks only).
vorem_bench(bench_sheet_names SOURCES bench_sheet_names.cpp LIBS vorem_layout_sheets vorem_geometry vorem_core)
