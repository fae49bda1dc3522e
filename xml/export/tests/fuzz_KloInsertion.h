#pragma once

// The fuzz entry of the cartographic-line insertion's line reader: the
// bytes are checked as a source document and walked line by line; every
// line is looked at for the start of a KLO element, and the lines put
// together again must give the bytes back.

#include <cstddef>
#include <cstdint>

int FuzzKloInsertion(const std::uint8_t *data, std::size_t size);
