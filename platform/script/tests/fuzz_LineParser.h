#pragma once

// The fuzz entry point of the line-mode interpreter: the input is the bytes
// of a script file, decoded as script files are (UTF-8, else Windows-1250),
// and run line by line in DDE mode against a fresh world holding a small
// object model. A run is cut off after a fixed number of lines, so that a
// script looping for ever ends like any other.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
