#pragma once

// The fuzz entry point of the SQLite store's readers. The first byte of the
// input chooses what is damaged in a store holding one compartment written
// by our writer:
//   0: the rest of the input is the whole source file (damaged bytes);
//   1: the rest is a list of four-byte edits, each putting a value of some
//      kind (NULL, a number, a text, a blob, a copy of another row's ID)
//      into a column of a row of a hierarchy table.
// The store is then opened and every compartment read; nothing may crash.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace pluvo::lite::testing {

int fuzzLiteStore(const uint8_t *data, size_t size);
// The source file of the store the entry point starts from, with the
// leading 0 of the first mode.
QByteArray liteStoreSeed();

} // namespace pluvo::lite::testing
