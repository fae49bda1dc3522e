#pragma once

// The fuzz entry point of shapefile main files: the input is the ".shp"
// content. It is read whole and by kind; what was read is written again as
// a shapefile, which must then read back with the same record count.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
