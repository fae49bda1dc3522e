# A text tablet at 9600 baud on a pseudo-terminal, 100 records a second,
# beside a plain blocking read loop on the same kind of line: records lost,
# latency from a record's last byte to its callback, CPU time per record,
# and the CPU an idle open port takes.
vorem_bench(bench_tablet
  SOURCES bench_tablet.cpp
  LIBS vorem_exchange_devices vorem_core util)
