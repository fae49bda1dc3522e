#pragma once

// The fuzz entry point of the script language: the input is the bytes of a
// script file, decoded as script files are (UTF-8, else Windows-1250), and
// run against a fresh world holding a small object model: a text whose
// first line names PROGRAM is compiled and run as a program, any other is
// run line by line in DDE mode. A run is cut off after a fixed number of
// lines (line mode) or of loop passes and calls (programs), so that a
// script looping for ever ends like any other.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
