// Fuzz entry of the sheet list file reader: the input is a sheet list file.
// Every sheet read is a 1:50000 cell of the national grid, and at its
// centre the names by point give its name and its inner 1:5000 indices.

#include "fuzz_SheetList.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"

#include <QTemporaryDir>

#include <memory>

using pluvo::test::FuzzCheck;

int FuzzSheetList(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MAPLSMO.TXT"));
    if (!pluvo::test::WriteFuzzInput(path, data, size))
        return 0;
    pluvo::RegisterLayoutSheetClasses();
    std::unique_ptr<pluvo::TSMO> smo(new pluvo::TSMO);
    QString error;
    const bool read = smo->Create_SMO_50_ByScript(path, &error);
    FuzzCheck(read || !error.isEmpty(), "a failed reading says why");
    pluvo::TSpaceMatrix *m = smo->ExistingMatrix();
    if (!m)
        return 0;
    for (pluvo::TElement *column : m->Children())
        for (pluvo::TElement *e : static_cast<pluvo::TSpaces *>(column)->Children()) {
            auto *sheet = static_cast<pluvo::TSMO_50 *>(e);
            FuzzCheck(sheet->MaxX() - sheet->MinX() == 25000, "a sheet is 25 km wide");
            FuzzCheck(sheet->MaxY() - sheet->MinY() == 20000, "a sheet is 20 km high");
            FuzzCheck(sheet->Zkratka().size() <= 4, "an abbreviation has at most 4 characters");
            QString n50, n25, n10, n5, n2;
            smo->GetSMONamesByCoord(sheet->MaxX() - 100, sheet->MaxY() - 100, n50, n25, n10, n5, n2);
            FuzzCheck(n25 == QStringLiteral("2"), "the north-east corner is in the second quarter");
            FuzzCheck(n5.endsWith(QStringLiteral(" 0-0")), "the north-east corner is 1:5000 sheet 0-0");
        }
    return 0;
}
