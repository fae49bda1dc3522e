#pragma once

// The fuzz entry point of the mensuration files: the input is decoded as a
// text file and read as a ULT grid file, as the ULT list of tables with their
// height rows, and as a site-curve coefficient file.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
