#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz entry of the sheet list file reader: the input is a sheet list file.
int FuzzSheetList(const std::uint8_t *data, std::size_t size);
