#pragma once

// The fuzz entry point of the SQLite code-list reader: the input is the
// bytes of a code-list database file. The database is opened as the
// program opens it, the store is filled, and every list of the lookups,
// key searches and ORP questions is read through it.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
