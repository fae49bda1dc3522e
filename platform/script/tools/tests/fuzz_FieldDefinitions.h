#pragma once

// The fuzz entry point of the dBASE field-definition readers: the first
// byte chooses the kind of file (even: a ".CRT" field-definition file, odd:
// the header of a ".DBF" file), the rest is the file. Its definitions are
// read, and a ".CRT" file is also made into a table, in a scratch folder.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
