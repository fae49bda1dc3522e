#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz entry of the map geometries read from the central database: the
// bytes read as an area and as a line; whatever is accepted is written
// again and must read back to the same vertices.
int FuzzMapWkb(const std::uint8_t *data, std::size_t size);
