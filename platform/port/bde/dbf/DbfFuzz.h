#pragma once

// Fuzz entry of the dBASE readers: the input is taken as a .DBF file, as its
// .DBT memo file (both layouts), as an .NDX index, as an .MDX production
// index and as a .cpg file's content; every reader must answer BdeError or a
// result, never crash, and the writer must cope with what the reader took
// (a row written back, one added, one deleted). Used by the libFuzzer target
// and by the corpus replay test.

#include <cstddef>
#include <cstdint>

namespace bde::dbf {

int fuzzDbfInput(const std::uint8_t *data, std::size_t size);

} // namespace bde::dbf
