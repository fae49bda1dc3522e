# Cleaning a layer at the size of a large map: duplicate areas of 10,000
# stands, and degenerate lines among 100,000 lines.
vorem_bench(bench_cleaning SOURCES bench_cleaning.cpp LIBS vorem_geometry_cleaning vorem_script)
