// The workbook layer at report sizes.
//
// BM_Write150000Rows: a sheet of 150,000 rows of 44 cells (the largest plan
// extract) filled and saved as .xlsx; the target is 15 s and less than
// 1 GB of memory at its peak. openpyxl's write-only mode writes the same
// cells in the same run; ours must not be slower. Both times and our peak
// are printed and given as counters.
//
// BM_InsertBeforeKonec: 10,000 rows inserted one by one before the name
// "konec" and written, beside the same rows written at the end without
// insertion; the target is a ratio of at most 1.5.

#include "platform/port/excel/Workbook.h"

#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

using bench::PeakResidentBytes;
using bench::ResetPeakResident;

constexpr int kRows = 150000;
constexpr int kColumns = 44;

// The same cells as excel_write_only.py: a short text every fourth column,
// numbers elsewhere.
void FillSheet(excel::Sheet &sheet, int rows, int columns)
{
    QString texts[100];
    for (int i = 0; i < 100; ++i)
        texts[i] = QStringLiteral("T%1").arg(i);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            if (c % 4 == 1)
                sheet.setString(r, c, texts[r % 100]);
            else
                sheet.setNumber(r, c, r * 0.01 + c);
        }
}

QString PythonForOpenpyxl()
{
    return QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable() ? QStringLiteral("/usr/bin/python3")
                                                                        : QStringLiteral("python3");
}

void BM_Write150000Rows(benchmark::State &state)
{
    QTemporaryDir dir;
    double ours = 0;
    double peak = 0;
    for (auto _ : state) {
        ResetPeakResident();
        const auto start = Clock::now();
        {
            auto wb = excel::Workbook::create();
            FillSheet(*wb->sheetAt(0), kRows, kColumns);
            wb->saveAs(dir.filePath(QStringLiteral("ours.xlsx")));
        }
        ours = SecondsSince(start);
        peak = PeakResidentBytes();
        state.SetIterationTime(ours);
    }
    QProcess python;
    python.start(PythonForOpenpyxl(), {QStringLiteral(VOREM_EXCEL_WRITE_ONLY_SCRIPT), QString::number(kRows),
                                       QString::number(kColumns), dir.filePath(QStringLiteral("openpyxl.xlsx"))});
    python.waitForFinished(-1);
    bool ok = false;
    const double theirs = python.readAllStandardOutput().trimmed().toDouble(&ok);
    state.counters["ours_s"] = ours;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["file_MB"] = double(QFileInfo(dir.filePath(QStringLiteral("ours.xlsx"))).size()) / 1e6;
    if (ok) {
        state.counters["openpyxl_s"] = theirs;
        state.counters["ours_per_openpyxl"] = ours / theirs;
        std::printf("150000 x 44 cells: ours %.2f s (peak %.0f MB), openpyxl write-only %.2f s, ratio %.2f\n", ours,
                    peak / 1e6, theirs, ours / theirs);
    } else {
        std::printf("150000 x 44 cells: ours %.2f s (peak %.0f MB); openpyxl did not run: %s\n", ours, peak / 1e6,
                    python.readAllStandardError().constData());
    }
}
BENCHMARK(BM_Write150000Rows)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// A report template: a heading with formats, the start row, the end row
// "konec" with a sum and a merged caption, and a page break below.
std::unique_ptr<excel::Workbook> KonecTemplate()
{
    auto wb = excel::Workbook::create();
    excel::Sheet *s = wb->sheetAt(0);
    s->setString(1, 1, QStringLiteral("Přehled"));
    s->merge({1, 1, 1, 6});
    for (int c = 1; c <= 6; ++c)
        s->setBottomBorder(3, c, excel::BorderWeight::Thin);
    s->setString(4, 1, QStringLiteral("CELKEM"));
    s->setFormula(4, 2, QStringLiteral("SUM(B3:B4)"));
    s->merge({4, 3, 4, 4});
    s->addPageBreakBefore(6);
    wb->defineName(QStringLiteral("Zacatek"), s, {3, 1, 3, 1});
    wb->defineName(QStringLiteral("konec"), s, {4, 1, 4, 1});
    return wb;
}

constexpr int kInserted = 10000;

void WriteReportRow(excel::Sheet &sheet, int row, int i)
{
    sheet.setValue(row, 1, QStringLiteral("SM"));
    sheet.setNumber(row, 2, i * 0.5);
    sheet.setNumber(row, 3, i);
    sheet.setValue(row, 4, QStringLiteral("1A2"));
    sheet.setNumber(row, 5, 12.25);
    sheet.setNumber(row, 6, i % 17);
}

void BM_InsertBeforeKonec(benchmark::State &state)
{
    // The best of the passes of each kind: the machine's other work adds
    // noise, not the layer.
    double inserted = 1e9, appended = 1e9;
    for (auto _ : state) {
        {
            auto wb = KonecTemplate();
            const auto start = Clock::now();
            excel::Sheet *sheet = nullptr;
            int row = 0, column = 0, startRow = 0;
            wb->findName(QStringLiteral("Zacatek"), &sheet, &startRow, &column);
            for (int i = 0; i < kInserted; ++i) {
                wb->findName(QStringLiteral("konec"), &sheet, &row, &column);
                sheet->insertRows(row);
                WriteReportRow(*sheet, startRow + i + 1, i);
            }
            inserted = std::min(inserted, SecondsSince(start));
            benchmark::DoNotOptimize(sheet->lastRow());
        }
        {
            auto wb = KonecTemplate();
            const auto start = Clock::now();
            excel::Sheet *sheet = nullptr;
            int column = 0, startRow = 0;
            wb->findName(QStringLiteral("Zacatek"), &sheet, &startRow, &column);
            for (int i = 0; i < kInserted; ++i) {
                int konec = 0;
                wb->findName(QStringLiteral("konec"), &sheet, &konec, &column);
                WriteReportRow(*sheet, konec + 2 + i, i);
            }
            appended = std::min(appended, SecondsSince(start));
            benchmark::DoNotOptimize(sheet->lastRow());
        }
        state.SetIterationTime(inserted);
    }
    state.counters["appended_ms"] = appended * 1000;
    state.counters["inserted_per_appended"] = inserted / appended;
    std::printf("10000 rows: inserted before konec %.1f ms, appended %.1f ms, ratio %.2f\n", inserted * 1000,
                appended * 1000, inserted / appended);
}
BENCHMARK(BM_InsertBeforeKonec)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
