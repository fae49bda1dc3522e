// Any bytes as a workbook: a package is read whole, other bytes become the
// sheet of a new package. A read either fails with the layer's error or
// gives a workbook that survives its row operations and reads back with
// the same cells from what a save would write.

#include "fuzz_Workbook.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/port/excel/ExcelError.h"
#include "platform/port/excel/Workbook.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace excel;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        std::unique_ptr<Workbook> wb;
        if (bytes.startsWith("PK")) {
            wb = Workbook::fromBytes(bytes, QStringLiteral("fuzz.xlsx"));
        } else {
            std::vector<PackagePart> parts = Workbook::newPackageParts(QStringLiteral("List1"));
            for (PackagePart &p : parts)
                if (p.name == u"xl/worksheets/sheet1.xml")
                    p.data = bytes;
            wb = Workbook::fromParts(std::move(parts), QStringLiteral("fuzz.xlsx"));
        }
        Sheet *s = wb->sheetAt(0);
        std::size_t cells = 0;
        for (const auto &[r, row] : s->rows())
            for (const Cell &c : row.cells)
                if (c.kind != CellKind::Empty) {
                    ++cells;
                    (void)s->text(r, c.column);
                }
        auto back = Workbook::fromParts(wb->packageParts(false), QStringLiteral("fuzz.xlsx"));
        std::size_t backCells = 0;
        for (const auto &[r, row] : back->sheetAt(0)->rows())
            for (const Cell &c : row.cells)
                backCells += c.kind != CellKind::Empty ? 1 : 0;
        pluvo::test::FuzzCheck(backCells == cells, "cells lost between a read and a save");
        if (s->lastRow() < 1000) {
            s->autoFitColumns(1, 20);
            (void)s->columnWidth(3);
            s->setLandscape(!s->isLandscape());
            s->setFitToPagesWide(s->fitToPagesWide() > 0 ? 0 : 1);
            s->setWrapText({1, 1, 2, 2}, !s->wrapText(1, 1));
            (void)s->rowHeight(1);
            s->insertRows(2, 2);
            s->copyRows(1, 2, 6);
            s->deleteRows(1, 3);
            (void)wb->packageParts(false);
        }
    } catch (const ExcelError &) {
    }
    return 0;
}
