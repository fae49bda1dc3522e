/*
 * Declares the fuzz entry libFuzzer calls per input.
 */
#pragma once

#include <cstddef>
#include <cstdint>

/* C linkage keeps the name unmangled for libFuzzer. */
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
