#pragma once

// The fuzz entry point of the drawing imports: the first byte chooses the
// format (even: DXF, odd: DGN); the rest is the file's content, read whole.
// Every element made must lie on a level or in the target, and no point
// beyond 100,000,000 may come out of a DGN file.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
