/*
 * Declares the entry point that libFuzzer calls with each input.
 */
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
