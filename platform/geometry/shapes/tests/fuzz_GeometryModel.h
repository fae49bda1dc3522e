#pragma once

// The fuzz entry point of model files holding geometry: the input is the
// bytes of a model file in either format. Whatever the reader accepts is
// walked (lengths, areas, label points, boxes, point in ring, the origin
// bits of multi-lines) and written again.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
