#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz entry of the palette file reader: the input is a palette file.
int FuzzPaletteFile(const std::uint8_t *data, std::size_t size);
