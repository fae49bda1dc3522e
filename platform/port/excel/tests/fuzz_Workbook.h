#pragma once

#include <cstddef>
#include <cstdint>

// The fuzz entry of the workbook reader: a workbook package ("PK...") or,
// for any other bytes, the XML of the one sheet of a new workbook.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
