#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz entry of the area symbol file: Srafy.txt read, every symbol it
// keeps checked and used to fill an area with a hole on a small picture.
int FuzzAreaSymbolFile(const std::uint8_t *data, std::size_t size);
