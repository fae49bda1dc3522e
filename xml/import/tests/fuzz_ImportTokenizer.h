#pragma once

// The fuzz entry of the exchange-file import: the bytes are read by the
// import's tokenizer and every element goes through the loader's dispatch
// into a forest model and map layers, which are then finished.

#include <cstddef>
#include <cstdint>

int FuzzXmlImport(const std::uint8_t *data, std::size_t size);
