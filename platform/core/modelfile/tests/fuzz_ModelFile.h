#pragma once

// Fuzz entry of the model-file reader (see platform/core/testing/Fuzzing.h).

#include <cstddef>
#include <cstdint>

int FuzzModelFile(const std::uint8_t *data, std::size_t size);
