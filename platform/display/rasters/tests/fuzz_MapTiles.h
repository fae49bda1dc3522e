#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz entry of the tile description reader: the input is "MapTiles.xml".
int FuzzMapTiles(const std::uint8_t *data, std::size_t size);
