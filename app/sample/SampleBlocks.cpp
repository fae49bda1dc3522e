// The sample map written as TopoL blocks by the block exports, and the
// layer script that makes a map project of them again.

#include "app/sample/SampleProject.h"

#include "platform/core/text/TextFile.h"
#include "platform/display/symbology/StrokeFontWriter.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/export/t_ExportLHC.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace vorem::sample {

using namespace pluvo;

namespace {

// Digits as seven segments of a 6 × 10 box, for the compartment numbers.
QByteArray digitFont()
{
    // Segments: a top, b upper right, c lower right, d bottom, e lower
    // left, f upper left, g middle.
    static const char *const segments[10] = {"abcdef", "bc", "abged", "abgcd", "fgbc",
                                             "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"};
    auto stroke = [](char segment) -> std::pair<StrokeFontStroke, StrokeFontStroke> {
        switch (segment) {
        case 'a': return {{0, 10, false}, {6, 10, true}};
        case 'b': return {{6, 10, false}, {6, 5, true}};
        case 'c': return {{6, 5, false}, {6, 0, true}};
        case 'd': return {{6, 0, false}, {0, 0, true}};
        case 'e': return {{0, 0, false}, {0, 5, true}};
        case 'f': return {{0, 5, false}, {0, 10, true}};
        default: return {{0, 5, false}, {6, 5, true}};
        }
    };
    std::map<int, StrokeFontGlyph> glyphs;
    for (int digit = 0; digit < 10; ++digit) {
        StrokeFontGlyph glyph;
        for (const char *s = segments[digit]; *s; ++s) {
            const auto [from, to] = stroke(*s);
            glyph.strokes.push_back(from);
            glyph.strokes.push_back(to);
        }
        // The advance: the pen ends where the next digit starts.
        glyph.strokes.push_back({9, 0, false});
        glyph.advance = 9;
        glyphs[int('0') + digit] = glyph;
    }
    return MakeStrokeFontFile(int('0'), int('9'), 10, glyphs, false);
}

TEntity *layerOf(TEntity &data, const char *name)
{
    return dynamic_cast<TEntity *>(data.FindElementName(QLatin1String(name)));
}

// The compartment numbers (point objects named by the number) as text
// objects 30 m high, centred on their points.
TTextCollection *compartmentTexts(TEntity *numbers)
{
    auto *texts = new TTextCollection;
    for (TElement *e : numbers->Children()) {
        auto *point = dynamic_cast<TTopolPointElement *>(e);
        if (!point)
            continue;
        const QString value = point->GetName();
        auto *text = new TTopolTextElement;
        auto *geometry = new TTextElement;
        text->SetGeometry(geometry);
        text->SetText(value);
        text->SetCodePage(TCodePage::cpWindows);
        text->SetTextMode(1);
        text->SetHeight(3.0); // metres per font unit: digits 30 m high
        text->SetWidthCoef(1.0);
        text->SetBarva(point->Barva());
        const double width = 3.0 * 9 * value.size();
        text->SetStartPoint(new T2DCoordinate(point->AbsRefX() - width / 2, point->AbsRefY() - 15));
        texts->AddElement(text);
    }
    return texts;
}

} // namespace

bool WriteSampleBlocks(const QString &folder, const QString &programFolder, QString *reason)
{
    const QDir maps(QDir(folder).filePath(QStringLiteral("MAPA")));
    if (!QDir().mkpath(maps.path())) {
        if (reason)
            *reason = QStringLiteral("Složku %1 nelze vytvořit").arg(maps.path());
        return false;
    }
    std::unique_ptr<TOwnerEntity> data(BuildSampleData());
    std::unique_ptr<TPolyLineCollection> borders(BuildSampleStandBorders());
    {
        TExportLHCLinesAndAreas stands;
        stands.SetLinesEntity(borders.get());
        stands.SetAreasEntity(layerOf(*data, "Porosty"));
        stands.SetBlockName(maps.filePath(QStringLiteral("POROSTY.BLK")));
        stands.SetAreaColorPropertyName(QStringLiteral("Barva"));
        stands.SetAreaSymbolPropertyName(QStringLiteral("Znacka"));
        stands.DoIt();
    }
    {
        TExportLHCLines lines;
        lines.SetLinesEntity(layerOf(*data, "Linie"));
        lines.SetBlockName(maps.filePath(QStringLiteral("LINIE.BLK")));
        lines.DoIt();
    }
    {
        TExportLHCPoints points;
        points.SetPointsEntity(layerOf(*data, "Body"));
        points.SetBlockName(maps.filePath(QStringLiteral("BODY.BLK")));
        points.DoIt();
    }
    {
        std::unique_ptr<TTextCollection> texts(compartmentTexts(layerOf(*data, "Popisy")));
        TExportLHCTexts export_;
        export_.SetInput(texts.get());
        export_.SetCodePageStr(QStringLiteral("1250"));
        export_.SetBlockName(maps.filePath(QStringLiteral("POPISY.BLK")));
        export_.DoIt();
    }
    const QStringList script{
        QStringLiteral("; Mapa vzorového lesního celku: porosty, linie, body a čísla oddělení"),
        QStringLiteral("ARE=MAPA\\POROSTY.BLK"),
        QStringLiteral("LIN=MAPA\\POROSTY.BLK"),
        QStringLiteral("LIN=MAPA\\LINIE.BLK"),
        QStringLiteral("PNT=MAPA\\BODY.BLK"),
        QStringLiteral("TXT=MAPA\\POPISY.BLK"),
    };
    if (!WriteTextLines(QDir(folder).filePath(QLatin1String(kLayerScriptName)), script, TextEncoding::Utf8,
                        QStringLiteral("\r\n"), reason))
        return false;
    return WriteFileSafely(QDir(programFolder).filePath(QStringLiteral("Simp.LVF")), digitFont(), reason);
}

} // namespace vorem::sample
