#pragma once

// The fuzz entry point of the plan container's model files: the input is
// the content of the management-set code list's file, loaded into a plan
// container with every plan class registered.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
