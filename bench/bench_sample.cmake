# The sample project opened (its palette, symbology and data file read) and
# its first full drawing finished on a bitmap device of 1300 × 1000 pixels.
find_package(Qt6 REQUIRED COMPONENTS Gui)
vorem_bench(bench_sample SOURCES bench_sample.cpp LIBS vorem_sample_project Qt6::Gui)
