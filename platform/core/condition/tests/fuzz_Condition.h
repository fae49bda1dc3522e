#pragma once

// Fuzz entry of the condition parser (see platform/core/testing/Fuzzing.h).

#include <cstddef>
#include <cstdint>

int FuzzCondition(const std::uint8_t *data, std::size_t size);
