#pragma once

// The fuzz entry point of the central database's compartment reader: the
// rows of one compartment as a server answers them (written by our writer
// into an SQLite central database and fetched once), changed by the input
// and handed to the builder. The input is a list of four-byte edits:
// table, row, column and a value (NULL, a number, a text, a number as a
// text with a comma, an unlikely size), or a row removed, doubled or moved
// to the end, or a row of another compartment. Nothing may crash; a row the
// builder cannot take is a CentralDbError.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace pluvo::central::testing {

int fuzzCentralRows(const uint8_t *data, size_t size);

} // namespace pluvo::central::testing
