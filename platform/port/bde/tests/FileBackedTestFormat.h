#pragma once

// A stand-in codec for the engine's tests: the table is serialised into its
// file after every change (and a keyed table gets a ".PX" companion), so
// that opening, reopening, copying and deleting work on real files without
// depending on the Paradox or dBASE codec.

#include "platform/port/bde/Table.h"
#include "platform/port/bde/TableFiles.h"

namespace bde::test {

// Installs the stand-in for both formats; the destructor restores the
// built-in codecs.
class FileBackedTestFormat {
public:
    FileBackedTestFormat();
    ~FileBackedTestFormat();
    // Makes the next write fail with IoFailure (once), to test failed posts.
    static void failNextWrite();
};

// A field definition in one line.
FieldDef field(const char *name, FieldType type, int size = 0, bool required = false);

// Appends the rows (values in field order) to an open table, posting each.
void appendRows(Table &table, const QList<Row> &rows);

} // namespace bde::test
