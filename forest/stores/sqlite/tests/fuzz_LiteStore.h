#pragma once

// The fuzz entry point of the SQLite store's readers. The first byte of the
// input chooses what is damaged in a store holding one compartment written
// by our writer:
//   0: the rest of the input is the whole source file (damaged bytes);
//   1: the rest is a list of four-byte edits, each putting a value of some
//      kind (NULL, a number, a text, a blob, a copy of another row's ID)
//      into a column of a row of a hierarchy table;
//   2: the rest is the whole plan-level file PHS/PHS.s3db;
//   3: the rest is the whole category file PHS/KategPor.s3db;
//   4: the code-list tables of PHS/PHS.s3db get a few rows (the thinning
//      table in its older layout when the next byte is odd) and the rest
//      is a list of four-byte edits of those rows.
// The plan's code lists are read, written back and read again.
// The store is then opened, every compartment read and saved again with
// one value changed; nothing may crash. A module that cannot be opened says
// why in a LiteStoreError naming the file.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace pluvo::lite::testing {

int fuzzLiteStore(const uint8_t *data, size_t size);
// The source file of the store the entry point starts from, with the
// leading 0 of the first mode.
QByteArray liteStoreSeed();
// The plan-level file (mode 2) or the category file (mode 3) of that
// store, with its leading mode byte.
QByteArray litePlanFileSeed(int mode);
// The message of the module's refusal to open the last input; empty when
// it opened.
QString lastLiteOpenError();

} // namespace pluvo::lite::testing
