# The workbook layer: rows inserted before "konec" beside rows appended,
# and a sheet of 150,000 rows of 44 cells written beside openpyxl's
# write-only mode (the speed reference; the product never uses Python).
vorem_bench(bench_excel SOURCES bench_excel.cpp LIBS vorem_port_excel)
target_compile_definitions(bench_excel PRIVATE
  VOREM_EXCEL_WRITE_ONLY_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/excel_write_only.py")
