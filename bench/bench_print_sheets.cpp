// Printing a page layout over many sheets.
//
// BM_PrintA3Sheets: the bench map (3,000 stand-group areas and their 6,130
// border lines, bench/ForestBenchMap.h) in one view at 1:1450 on a layout
// of 2.96 × 0.83 m, printed by TPrint in silent mode into a PDF on 10 × 2
// A3 portrait sheets at 300 dpi through the default interpret script.
// Beside it in the same run, the reference: QPainter drawing the same
// areas (filled) and lines onto a QPdfWriter of 20 A3 pages directly, each
// page mapped to its piece of the map at the same scale, the elements
// outside a page skipped by their boxes. Reported: seconds of each, the
// pages written and the ratio (goal ≤ 1.2).

#include "ForestBenchMap.h"
#include "OffscreenApplication.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/world/e_World.h"
#include "platform/display/Colors.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/drawing/DrawingRegistration.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/lines/LineInterprets.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/print/PrintRegistration.h"
#include "platform/display/print/PrinterService.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/display/scripts/t_ModelByScript.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/layout/printing/PrintingRegistration.h"
#include "platform/layout/printing/t_Print.h"
#include "platform/layout/render/LayoutRenderRegistration.h"
#include "platform/layout/views/e_View.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPolygonF>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace pluvo;

namespace {

using Clock = std::chrono::steady_clock;

double printSheetsSeconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

constexpr int kPrintColumns = 10, kPrintRows = 2;
constexpr double kPrintScale = 1450;
constexpr double kSheetW = 0.297, kSheetH = 0.42;
constexpr double kLayoutW = 2.96, kLayoutH = 0.83;
constexpr int kPrintDpi = 300;
// The areas' fill (each channel a multiple of 8, so that the 15-bit colour
// code of the map keeps it exactly).
constexpr quint32 kPrintAreaRed = 120, kPrintAreaGreen = 200, kPrintAreaBlue = 120;

void printSheetsSetUp()
{
    static const bool done = [] {
        bench::StartOffscreenApplication<QGuiApplication>("bench_print_sheets");
        bench::registerMapClasses();
        // The TopoL objects' classes and the line renderer: the default
        // interpret script binds the renderers to the classes by their
        // registered names, and leaves out what is not registered.
        InitExchangeModule();
        InitDisplayModule();
        RegisterDisplayLinesClasses();
        RegisterDisplayDrawingClasses();
        RegisterDisplayTopoLClasses();
        InitDisplayScriptsModule();
        RegisterDisplayPrintClasses();
        RegisterLayoutViewsClasses();
        InitLayoutRenderModule();
        RegisterLayoutPrintingClasses();
        SetWorld(new TWorld);
        SetMessagePump([] { World()->ProcessMessages(); });
        return true;
    }();
    (void)done;
}

// The pages of a PDF (pdfinfo), 0 when it cannot be read.
int printSheetsPdfPages(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(60000))
        return 0;
    for (const QByteArray &line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return 0;
}

struct PrintSheetsMap {
    TPolyLineCollection *lines = nullptr;
    TAreaCollection *areas = nullptr;
    TDoubleRect box;
};

// The reference: every page of the writer shows its piece of the map at the
// same scale, areas filled, lines drawn, those outside the page skipped.
[[gnu::noinline]] void printSheetsWithQPainter(const PrintSheetsMap &map, const QString &pdf)
{
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A3));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(kPrintDpi);
    QPainter painter(&writer);
    const double pixelsPerMetre = kPrintDpi / 0.0254 / kPrintScale; // page pixels per map metre
    const double pageW = kSheetW * kPrintScale, pageH = kSheetH * kPrintScale;
    const double minX = (map.box.MinX + map.box.MaxX) / 2 - kPrintColumns * pageW / 2;
    const double maxY = (map.box.MinY + map.box.MaxY) / 2 + kPrintRows * pageH / 2;
    const QPen pen(Qt::black, 1);
    const QBrush brush{QColor(int(kPrintAreaRed), int(kPrintAreaGreen), int(kPrintAreaBlue))};
    for (int row = 0; row < kPrintRows; ++row)
        for (int col = 0; col < kPrintColumns; ++col) {
            if (row + col > 0)
                writer.newPage();
            const TDoubleRect page{minX + col * pageW, maxY - (row + 1) * pageH, minX + (col + 1) * pageW,
                                   maxY - row * pageH};
            QTransform t;
            t.scale(pixelsPerMetre, -pixelsPerMetre);
            t.translate(-page.MinX, -page.MaxY);
            painter.setTransform(t);
            // Each element of the collection inside the page, its vertices
            // drawn by `draw`.
            auto drawInside = [&page](TEntity *collection, auto draw) {
                for (TElement *e : collection->Children()) {
                    const TDoubleRect r = static_cast<TRectEntity *>(e)->GetRect()->DoubleRect();
                    if (r.MaxX < page.MinX || r.MinX > page.MaxX || r.MaxY < page.MinY || r.MinY > page.MaxY)
                        continue;
                    auto *shape = dynamic_cast<TPolyElement *>(static_cast<TGeometryElement *>(e)->Geometry());
                    QPolygonF vertices;
                    for (int i = 0; i < shape->CoordsCount(); ++i)
                        vertices << QPointF(shape->GetX(i), shape->GetY(i));
                    draw(vertices);
                }
            };
            painter.setPen(Qt::NoPen);
            painter.setBrush(brush);
            drawInside(map.areas, [&painter](const QPolygonF &ring) { painter.drawPolygon(ring); });
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            drawInside(map.lines, [&painter](const QPolygonF &line) { painter.drawPolyline(line); });
        }
    painter.end();
}

void BM_PrintA3Sheets(benchmark::State &state)
{
    printSheetsSetUp();
    QTemporaryDir dir;
    bench::ForestBenchMap built = bench::makeForestBenchMap();
    PrintSheetsMap map;
    map.lines = built.lines.release();
    map.areas = built.areas.release();
    map.box = map.areas->GetRect()->DoubleRect();
    // Drawn as a map shows them and as the reference draws them: areas
    // filled plain in its green, borders in black (colour 0 would be no
    // colour: the line renderer draws no such line).
    const qint16 green = RGBToColor15(kPrintAreaRed | kPrintAreaGreen << 8 | kPrintAreaBlue << 16);
    for (TElement *e : map.areas->Children()) {
        static_cast<TTopolAreaElement *>(e)->SetBarva(green);
        static_cast<TTopolAreaElement *>(e)->SetZnacka(1);
    }
    for (TElement *e : map.lines->Children()) {
        static_cast<TTopolLineElement *>(e)->SetBarva(kDirectBlack);
        static_cast<TTopolLineElement *>(e)->SetZnacka(1);
    }

    // The layout: one view over all of it showing the map at 1:1450.
    auto *model = new TOwnerEntity;
    model->AddElement(map.areas);
    model->AddElement(map.lines);
    auto *layout = new TDesktop;
    layout->SetRect(new TRectangle(TDoubleRect{0, 0, kLayoutW, kLayoutH}));
    auto *view = new TView;
    view->SetName(QStringLiteral("MAPA"));
    view->SetRect(new TRectangle(TDoubleRect{0, 0, kLayoutW, kLayoutH}));
    view->Projection()->SetView(view);
    view->SetScale(kPrintScale);
    view->SetModelCenterX((map.box.MinX + map.box.MaxX) / 2);
    view->SetModelCenterY((map.box.MinY + map.box.MaxY) / 2);
    view->SetVirtualScale(kPrintScale);
    view->SetModel(model);
    layout->AddElement(view);
    TOwnerEntity drawing;
    drawing.AddElement(layout);

    TPrinterService &printer = CurrentPrinter();
    printer.SetPageSize(QPageSize(QPageSize::A3));
    printer.SetOrientation(QPageLayout::Portrait);
    printer.SetResolution(kPrintDpi);
    printer.SetFullPage(true);
    TUniversalTopolScriptCreator creator;
    creator.DoIt();
    TOwnerEntity owner;
    auto *renderer = new TUniversalInterpret;
    owner.AddElement(renderer);
    renderer->SetScript(dynamic_cast<TInterpretScript *>(creator.Output()));
    auto *window = new TBitmapDevice;
    owner.AddElement(window);
    window->Page()->SetColor(0xFFFFFF);
    window->SetBitmapWidth(400);
    window->SetBitmapHeight(300);
    window->Projection()->ChangeProjection({kLayoutW / 2, kLayoutH / 2}, window->Page(), 1);
    renderer->SetDevice(window);
    renderer->SetInput(&drawing);

    double ours = 0, reference = 0;
    int oursPages = 0, referencePages = 0;
    int pass = 0;
    for (auto _ : state) {
        ++pass;
        const QString pdf = dir.filePath(QStringLiteral("tisk%1.pdf").arg(pass));
        auto t = Clock::now();
        TPrint print;
        print.SetInterpret(renderer);
        print.SetFileName(pdf);
        print.SetSilentMode(true);
        print.DoIt();
        World()->ProcessMessages();
        ours += printSheetsSeconds(t);
        const QString direct = dir.filePath(QStringLiteral("primo%1.pdf").arg(pass));
        t = Clock::now();
        printSheetsWithQPainter(map, direct);
        reference += printSheetsSeconds(t);
        oursPages = printSheetsPdfPages(pdf);
        referencePages = printSheetsPdfPages(direct);
        if (const QByteArray keep = qgetenv("VOREM_KEEP_PRINT"); !keep.isEmpty() && pass == 1) {
            QFile::copy(pdf, QString::fromLocal8Bit(keep) + QStringLiteral("-tisk.pdf"));
            QFile::copy(direct, QString::fromLocal8Bit(keep) + QStringLiteral("-primo.pdf"));
        }
    }
    const double n = double(state.iterations());
    state.counters["tprint_s"] = ours / n;
    state.counters["qpdfwriter_s"] = reference / n;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
    state.counters["tprint_pages"] = oursPages;
    state.counters["qpdfwriter_pages"] = referencePages;
    std::printf("TPrint %.3f s, QPdfWriter %.3f s per 20 A3 sheets: ratio %.2f (goal <= 1.2), pages %d and %d\n",
                ours / n, reference / n, reference > 0 ? ours / reference : 0, oursPages, referencePages);
    renderer->SetInput(nullptr);
}
BENCHMARK(BM_PrintA3Sheets)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
