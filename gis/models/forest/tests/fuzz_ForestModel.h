#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz entry of model files holding the forest and parcel map models:
// whatever the reader accepts is walked (every published value of every
// unit read by name, the cursor, sorting, box updates, both selectors and
// the connection check over the stand groups).
int FuzzForestModelFile(const std::uint8_t *data, std::size_t size);
