#pragma once

// The fuzz entry point of the set-file reader: the input is the content of a
// set file, read with every forest class registered.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
