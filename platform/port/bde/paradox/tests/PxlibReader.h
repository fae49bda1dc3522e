#pragma once

// The independent second reader of the tests: Debian's pxlib, through its C
// API. It decodes the records itself (PX_get_data_*), follows the .PX for
// keyed tables and reads blobs from the .MB, so a value that survives our
// writer and pxlib's reader is laid out as the format says.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace bde::paradox::testing {

struct PxTable {
    QStringList fieldNames;
    std::vector<int> fieldTypes; // pxlib's pxf* codes
    int declaredRecords = 0;
    int codePage = 0;
    std::vector<QList<QVariant>> rows; // in pxlib's order (key order with .PX)
};

// Graphic fields read as "<skipped>": pxlib's graphic reader overruns a
// stack buffer. Reads a table with pxlib; texts are recoded by pxlib (iconv) from the
// header's code page. Empty `pxPath`/`mbPath` mean "do not use". Fails the
// current test (and answers an empty table) when pxlib refuses the file.
PxTable readWithPxlib(const QString &dbPath, const QString &pxPath = {}, const QString &mbPath = {});

// Writes an unkeyed table with pxlib's own writer (code page 1250): fields
// Nazev A10, Pocet S, Datum D, Cislo I, Objem N, Platny L; rows i = 0..2 hold
// "šmrk i", i, 2000-01-(i+1), i * 100000, i + 0.5, i even.
void writeSampleWithPxlib(const QString &dbPath);

} // namespace bde::paradox::testing
