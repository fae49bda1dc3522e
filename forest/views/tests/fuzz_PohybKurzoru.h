#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz entry of the cursor-rule reader: the input is a rule file.
int FuzzPohybKurzoru(const std::uint8_t *data, std::size_t size);
