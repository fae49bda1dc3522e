#pragma once

// Fuzz entry of the dBASE readers: the input is taken as a .DBF file, as its
// .DBT memo file (both layouts), as an .NDX index and as an .MDX production
// index; every reader must answer BdeError or a result, never crash. Used by
// the libFuzzer target and by the corpus replay test.

#include <cstddef>
#include <cstdint>

namespace bde::dbf {

int fuzzDbfInput(const std::uint8_t *data, std::size_t size);

} // namespace bde::dbf
