#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz entry of the exchange-file import: the input is an exchange file.
int FuzzExchangeFile(const std::uint8_t *data, std::size_t size);
// Fuzz entry of the map text import: the input is a map text file, read
// in the VGI form when its first byte is odd.
int FuzzMapText(const std::uint8_t *data, std::size_t size);
