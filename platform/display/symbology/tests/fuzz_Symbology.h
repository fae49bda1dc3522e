#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz entries of the symbology readers.
// A keyword file, read to its end with every getter on every value.
int FuzzKeywordFile(const std::uint8_t *data, std::size_t size);
// A stroke font file: loaded, every code measured and drawn.
int FuzzStrokeFont(const std::uint8_t *data, std::size_t size);
// A text styles file (first byte even) or a symbol font list (odd).
int FuzzSymbolLists(const std::uint8_t *data, std::size_t size);
// A line-signature file: every signature read, each link turned, drawn and
// split; every pen step a finite point.
int FuzzLineSignatures(const std::uint8_t *data, std::size_t size);
