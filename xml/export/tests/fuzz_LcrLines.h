#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz entry of the line readers that complete and repair state-enterprise
// documents: the input is a document, read line by line.
int FuzzLcrLineReaders(const std::uint8_t *data, std::size_t size);
