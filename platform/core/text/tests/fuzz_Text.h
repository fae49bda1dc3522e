#pragma once

// Fuzz entries of the text library's readers (see platform/core/testing/
// Fuzzing.h): the INI reader and the text-line reader.

#include <cstddef>
#include <cstdint>

int FuzzIniFile(const std::uint8_t *data, std::size_t size);
int FuzzCtiRadek(const std::uint8_t *data, std::size_t size);
