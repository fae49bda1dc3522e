#pragma once

// The fuzz entry point of the Paradox reader (and of the writer on what the
// reader accepted). Input: a little-endian 32-bit length n, then n bytes of
// a .DB file, then the table's .MB file (possibly empty). Tables are opened
// with the password "tajne", so scrambled seeds reach the unscrambling code.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
