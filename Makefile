# make run   - install dependencies, build, start VOREM (its main window;
#              without a display it starts off screen and ends after start-up)
# make test  - install dependencies, build with sanitizers, run every test;
#              the threading tests once more under ThreadSanitizer, beside them
#              (both builds keep line tables only as debug information: the
#              sanitizers' reports still name file and line, and a cold
#              build on a small machine stays short)
# make bench - release build of the benchmarks, then run them
# make bench-check - the ratio benchmarks beside their references, each
#              ratio against its goal (BENCH_CHECK_ARGS="--cpu 7" pins them,
#              "--repetitions 5" takes medians of five)

JOBS      ?= $(shell nproc)
RUN_DIR   := build/release
TEST_DIR  := build/test
TSAN_DIR  := build/tsan
BENCH_DIR := build/bench
CMAKE_GEN := -G Ninja

.PHONY: all deps run test run-tests bench bench-check build-run build-test build-tsan check-budget clean

all: build-run

deps:
	./scripts/setup-deps

build-run: deps
	cmake -S . -B $(RUN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOREM_TESTS=OFF
	cmake --build $(RUN_DIR) -j $(JOBS)

ARGS ?=

run: build-run
	./$(RUN_DIR)/app/vorem $(ARGS)

build-test: deps
	cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVOREM_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
	cmake --build $(TEST_DIR) -j $(JOBS)

# ThreadSanitizer cannot share a build with AddressSanitizer. This small
# build holds the object model's libraries and the threading tests only.
build-tsan: deps
	cmake -S . -B $(TSAN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVOREM_TSAN=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
	cmake --build $(TSAN_DIR) -j $(JOBS) --target test_core_threads test_script_threads test_exchange_devices test_port_excel_streamed test_xml_import_threads

test: build-test build-tsan
	$(MAKE) --no-print-directory run-tests

# The tests of both builds, without building: each test executable is one
# CTest entry (long ones a few shards), so a case costs its work and not a
# process start; a failing entry prints its output with the failing cases.
# The tests' temporary folders lie in memory (/dev/shm) where the machine
# has it: the stores' tests make, sync and delete thousands of small files,
# which on a disk cost a sixth of the tests' CPU time and most of their wait.
# AddressSanitizer keeps freed memory out of use for a while to catch a use
# after free, by default up to 256 MB per process: each test process keeps
# touching fresh memory until it holds that much, and on a virtual machine a
# fresh page is dear, dearer still in a forked process (the killed-save
# tests fork one per write), where every page written is copied first. At
# 16 MB instead of 64 the compartment tests take a seventh less CPU time
# and two fifths fewer page faults: a use
# after free in a test is caught while fewer than 16 MB were freed after
# the block (a test's dangling pointer is used within a few calls, far
# below that); every other check stays. The stacks of allocation and free
# in a report keep their default depth.
# Nor does the allocator hand the pages of freed blocks back to the system
# every five seconds, as it does by default: a test process frees and
# allocates all the time, and each page handed back is taken again soon
# after, a fresh page fault for the block and its shadow, the first write
# to the shadow a second one. Kept, the pages of a test's heap are faulted
# in once; a subset of heap-heavy entries took a quarter less system time.
# The heap a test process holds at its peak is the same; only the free
# pages stay its own until it ends. No check changes.
# The ThreadSanitizer build's few entries run beside the sanitizer build's
# many, not after them: run after them they added their longest entry's
# time to the phase, while beside them they use cores that the last long
# entries of the other run leave idle. Their output is kept and printed
# after the other run's; the phase fails when either run failed.
run-tests:
	@tmp=$$(mktemp -d /dev/shm/vorem-tests.XXXXXX 2>/dev/null || mktemp -d) || exit 1; trap 'rm -rf "$$tmp"' EXIT; \
	export TMPDIR="$$tmp" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="quarantine_size_mb=16 allocator_release_to_os_interval_ms=-1 $$ASAN_OPTIONS"; \
	(cd $(TSAN_DIR) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --output-on-failure -j $(JOBS) >"$$tmp/tsan.log" 2>&1) & tsan=$$!; \
	(cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)); asan_rc=$$?; \
	wait $$tsan; tsan_rc=$$?; \
	echo "ThreadSanitizer build ($(TSAN_DIR)):"; cat "$$tmp/tsan.log"; \
	[ $$asan_rc -eq 0 ] && [ $$tsan_rc -eq 0 ]

# The figures of the build and test budget on a fresh clone (see the script).
check-budget:
	./scripts/check-budget

bench: deps
	cmake -S . -B $(BENCH_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVOREM_TESTS=OFF -DVOREM_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	for b in $(BENCH_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The ratio benchmarks of the kernel, the script engine, the text
# conversion and the SQLite full save beside their references (GEOS, Lua,
# SQLite, the texts drawn, the same rows written by libsqlite3), each ratio
# printed beside its goal; fails when one is more than a quarter above it.
# Not part of `make test`: run it before a change to platform/core,
# platform/geometry, platform/script, platform/display, platform/port/sql
# or forest/stores/sqlite.
BENCH_CHECK := bench_quadtree bench_qex bench_condition bench_joining bench_overlay bench_areas bench_geometry \
  bench_annotation bench_sqlite_store

bench-check: deps
	cmake -S . -B $(BENCH_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVOREM_TESTS=OFF -DVOREM_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target $(BENCH_CHECK)
	./scripts/bench-check --build $(BENCH_DIR) $(BENCH_CHECK_ARGS)

clean:
	rm -rf build
