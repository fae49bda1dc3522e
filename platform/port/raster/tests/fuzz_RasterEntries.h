#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz entry of the world-file reader: the input is a world file.
int FuzzWorldFile(const std::uint8_t *data, std::size_t size);
// Fuzz entry of the TIFF reader: the input is a TIFF file, opened and
// read in two windows.
int FuzzTiffFile(const std::uint8_t *data, std::size_t size);
// Fuzz entry of the GeoTIFF placement: the input is a TIFF file whose
// GeoTIFF tags are read.
int FuzzGeoTiffFile(const std::uint8_t *data, std::size_t size);
// Fuzz entry of the companion file (".tfe") reader.
int FuzzCompanionFile(const std::uint8_t *data, std::size_t size);
