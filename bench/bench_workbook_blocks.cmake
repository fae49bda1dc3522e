# The workbooks of the plan extracts over the bench store with spread
# values: the species list (150,000 lines of 44 cells, goal at most 10 s and
# 500 MB added by the block) and the storey list beside openpyxl's
# write-only mode writing the same cells (the speed reference; the product
# never uses Python).
vorem_store_bench(bench_workbook_blocks
  SOURCES bench_workbook_blocks.cpp
  LIBS vorem_forest_reports_workbooks)
target_compile_definitions(bench_workbook_blocks PRIVATE
  VOREM_WORKBOOK_CELLS_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/workbook_cells_write_only.py")
