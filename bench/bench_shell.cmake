# The shell: the whole start-up of vorem (registry of all classes, world,
# main tool, settings, start scripts, main window) as a process on the
# offscreen platform, which ends right after its start-up; and a flood of
# 100,000 protocol lines from a worker thread, with the longest time the
# event loop was held while they were shown.
vorem_bench(bench_shell
  SOURCES bench_shell.cpp
  LIBS vorem_shell vorem_shell_core vorem_script vorem_core)
add_dependencies(bench_shell vorem)
target_compile_definitions(bench_shell PRIVATE VOREM_PROGRAM="$<TARGET_FILE:vorem>")
