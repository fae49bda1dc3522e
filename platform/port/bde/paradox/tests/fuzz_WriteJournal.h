#pragma once

// The fuzz entry point of the write journal's recovery: the input is the
// journal file a killed save left beside a table file; recovery reads it
// and puts back only what it names within its own folder.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
