#pragma once

#include <cstddef>
#include <cstdint>

// The fuzz entry of the options' settings file (fuzz_Options.cpp).
int FuzzOptionsIni(const std::uint8_t *data, std::size_t size);
