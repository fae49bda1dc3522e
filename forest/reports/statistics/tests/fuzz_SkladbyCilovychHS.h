#pragma once

// The fuzz entry point of the target-species reader: the input is the
// bytes of a plan folder's cilHSDrev.db. Two target sets are completed
// from it as the statistics run completes them; a table that cannot be
// read must answer an error and stay byte for byte as it was.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
