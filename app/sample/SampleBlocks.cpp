// The sample map written as TopoL blocks by the block exports, and the
// layer script that makes a map project of them again.

#include "app/sample/SampleProject.h"

#include "platform/core/text/TextFile.h"
#include "platform/display/symbology/StrokeFontWriter.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/export/t_ExportLHC.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <QDir>
#include <QFile>
#include <QHash>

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

// The stands' attribute table (kind 1 of the area objects, "P0001.DBF"):
// the table's fields and the script that fills them from the properties
// the export hands over.
const char kStandTableDefinition[] = "(definice)\r\n"
                                     "CISLO N 8 0\r\n"
                                     "DRUH N 4 0\r\n"
                                     "DISP_BARVA N 4 0\r\n"
                                     "DISP_ZNAC N 4 0\r\n"
                                     "PLOCHA N 14 4\r\n"
                                     "LHC N 6 0\r\n"
                                     "OZNACENI C 8 0\r\n"
                                     "ODD N 4 0\r\n"
                                     "DIL C 1 0\r\n"
                                     "POR N 2 0\r\n"
                                     "PSK C 2 0\r\n"
                                     "VEKTR N 2 0\r\n"
                                     "POKRYV C 10 0\r\n"
                                     "VYMERA N 10 4\r\n";
const char kStandTransferScript[] = "*LHC LHC\r\n"
                                    "*OZNACENI OZNACENI\r\n"
                                    "*ODD ODD\r\n"
                                    "*DIL DIL\r\n"
                                    "*POR POR\r\n"
                                    "*PSK PSK\r\n"
                                    "*VEKTR VEKTR\r\n"
                                    "*POKRYV POKRYV\r\n"
                                    "*VYMERA VYMERA\r\n";

// The parcel groups' table (kind 2, "P0002.DBF").
const char kParcelGroupTableDefinition[] = "(definice)\r\n"
                                           "CISLO N 8 0\r\n"
                                           "DRUH N 4 0\r\n"
                                           "DISP_BARVA N 4 0\r\n"
                                           "DISP_ZNAC N 4 0\r\n"
                                           "PLOCHA N 14 4\r\n"
                                           "KU_KOD N 6 0\r\n"
                                           "SKP N 4 0\r\n";
const char kParcelGroupTransferScript[] = "*KU_KOD KU_KOD\r\n"
                                          "*SKP SKP\r\n";

// The parcel parts' table (kind 4, "P0004.DBF").
const char kParcelTableDefinition[] = "(definice)\r\n"
                                      "CISLO N 8 0\r\n"
                                      "DRUH N 4 0\r\n"
                                      "DISP_BARVA N 4 0\r\n"
                                      "DISP_ZNAC N 4 0\r\n"
                                      "PLOCHA N 14 4\r\n"
                                      "KU_KOD N 6 0\r\n"
                                      "SKP N 4 0\r\n"
                                      "PARCELA C 12 0\r\n"
                                      "VLASTNIK C 10 0\r\n"
                                      "OLH_ID C 10 0\r\n"
                                      "OLH_PR_TIT C 20 0\r\n"
                                      "VYMERA N 10 4\r\n";
const char kParcelTransferScript[] = "*KU_KOD KU_KOD\r\n"
                                     "*SKP SKP\r\n"
                                     "*PARCELA PARCELA\r\n"
                                     "*VLASTNIK VLASTNIK\r\n"
                                     "*OLH_ID OLH_ID\r\n"
                                     "*OLH_PR_TIT OLH_PR_TIT\r\n"
                                     "*VYMERA VYMERA\r\n";

QString coverName(SampleStandArea::Cover cover)
{
    switch (cover) {
    case SampleStandArea::Cover::Clearing: return QStringLiteral("holina");
    case SampleStandArea::Cover::Plantation: return QStringLiteral("kultura");
    case SampleStandArea::Cover::NonForest: return QStringLiteral("bezlesí");
    case SampleStandArea::Cover::Forest: break;
    }
    return QStringLiteral("porost");
}

// Each stand area gets the values of its attribute record in its property
// list (which already names its stand group), which the export copies into
// the table. Its measured area VYMERA is the area it draws, in hectares: the
// forest map model takes it as the groups' measured area, which the plan's
// stand groups keep too.
void giveStandsTheirAttributes(TEntity *stands)
{
    QHash<QString, SampleStandArea> byDesignation;
    for (const SampleStandArea &a : SampleStandAreas())
        byDesignation.insert(a.designation(), a);
    for (TElement *e : stands->Children()) {
        auto *stand = dynamic_cast<TTopolAreaElement *>(e);
        if (!stand || !byDesignation.contains(stand->GetName()))
            continue;
        const SampleStandArea &a = byDesignation.value(stand->GetName());
        auto *values = dynamic_cast<TDynamicProperties *>(stand->Properties());
        if (!values) {
            values = new TDynamicProperties;
            stand->SetProperties(values);
        }
        values->SetPropertyIntByName(QStringLiteral("LHC"), kSampleLhcKod);
        values->SetPropertyStringByName(QStringLiteral("OZNACENI"), a.designation());
        values->SetPropertyIntByName(QStringLiteral("ODD"), a.compartment);
        values->SetPropertyStringByName(QStringLiteral("DIL"), QString(a.subCompartment));
        values->SetPropertyIntByName(QStringLiteral("POR"), a.stand);
        values->SetPropertyIntByName(QStringLiteral("VEKTR"), a.ageClass);
        values->SetPropertyStringByName(QStringLiteral("POKRYV"), coverName(a.cover));
        if (auto *shape = dynamic_cast<TAreaElement *>(stand->Geometry()))
            values->SetPropertyStringByName(QStringLiteral("VYMERA"),
                                            QString::number(shape->GetArea() / 10000.0, 'f', 4));
    }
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
    const QDir definitions(QDir(folder).filePath(QLatin1String(kAttributeDefinitionsFolder)));
    if (!QDir().mkpath(definitions.path())) {
        if (reason)
            *reason = QStringLiteral("Složku %1 nelze vytvořit").arg(definitions.path());
        return false;
    }
    if (!WriteFileSafely(definitions.filePath(QStringLiteral("P0001.CRT")), QByteArray(kStandTableDefinition), reason) ||
        !WriteFileSafely(definitions.filePath(QStringLiteral("P0001.TDS")), QByteArray(kStandTransferScript), reason) ||
        !WriteFileSafely(definitions.filePath(QStringLiteral("P0003.CRT")), QByteArray(kStandTableDefinition), reason) ||
        !WriteFileSafely(definitions.filePath(QStringLiteral("P0003.TDS")), QByteArray(kStandTransferScript), reason) ||
        !WriteFileSafely(definitions.filePath(QStringLiteral("P0002.CRT")), QByteArray(kParcelGroupTableDefinition),
                         reason) ||
        !WriteFileSafely(definitions.filePath(QStringLiteral("P0002.TDS")), QByteArray(kParcelGroupTransferScript),
                         reason) ||
        !WriteFileSafely(definitions.filePath(QStringLiteral("P0004.CRT")), QByteArray(kParcelTableDefinition),
                         reason) ||
        !WriteFileSafely(definitions.filePath(QStringLiteral("P0004.TDS")), QByteArray(kParcelTransferScript), reason))
        return false;
    // Every export registers the objects it writes in the world's object
    // register, when there is a world, and would leave them there: a later
    // reading of the block in the same program (the forest map model that
    // WriteSampleMapModels builds) would then get the exported objects back
    // instead of the block's, areas bordered by lines that no line layer
    // holds. So each export frees the register again.
    std::unique_ptr<TOwnerEntity> data(BuildSampleData());
    giveStandsTheirAttributes(layerOf(*data, "Porosty"));
    std::unique_ptr<TPolyLineCollection> borders(BuildSampleStandBorders());
    {
        TExportLHCLinesAndAreas stands;
        stands.SetControlDIR(definitions.path());
        stands.SetAreaGroup(0); // each area's own kind
        stands.SetLinesEntity(borders.get());
        stands.SetAreasEntity(layerOf(*data, "Porosty"));
        stands.SetBlockName(maps.filePath(QStringLiteral("POROSTY.BLK")));
        stands.SetAreaColorPropertyName(QStringLiteral("Barva"));
        stands.SetAreaSymbolPropertyName(QStringLiteral("Znacka"));
        stands.SetFreeRegisterIfPossible(true);
        stands.DoIt();
    }
    // The parcel groups and the parcels: areas of one kind with their
    // border lines, each into a block of its own.
    const auto exportAreaBlock = [&](TAreaCollection *areas, TPolyLineCollection *borders, int kind,
                                     const QString &block) {
        std::unique_ptr<TAreaCollection> heldAreas(areas);
        std::unique_ptr<TPolyLineCollection> heldBorders(borders);
        TExportLHCLinesAndAreas export_;
        export_.SetControlDIR(definitions.path());
        export_.SetAreaGroup(kind);
        export_.SetLinesEntity(heldBorders.get());
        export_.SetAreasEntity(heldAreas.get());
        export_.SetBlockName(maps.filePath(block));
        export_.SetAreaColorPropertyName(QStringLiteral("Barva"));
        export_.SetAreaSymbolPropertyName(QStringLiteral("Znacka"));
        export_.SetFreeRegisterIfPossible(true);
        export_.DoIt();
    };
    exportAreaBlock(BuildSampleParcelGroups(), BuildSampleParcelGroupBorders(), kParcelGroupAreaKind,
                    QStringLiteral("SKUPINY.BLK"));
    exportAreaBlock(BuildSampleParcels(), BuildSampleParcelBorders(), kParcelAreaKind, QStringLiteral("PARCELY.BLK"));
    {
        TExportLHCLines lines;
        lines.SetLinesEntity(layerOf(*data, "Linie"));
        lines.SetBlockName(maps.filePath(QStringLiteral("LINIE.BLK")));
        lines.SetFreeRegisterIfPossible(true);
        lines.DoIt();
    }
    {
        TExportLHCPoints points;
        points.SetPointsEntity(layerOf(*data, "Body"));
        points.SetBlockName(maps.filePath(QStringLiteral("BODY.BLK")));
        points.SetFreeRegisterIfPossible(true);
        points.DoIt();
    }
    {
        std::unique_ptr<TTextCollection> texts(compartmentTexts(layerOf(*data, "Popisy")));
        TExportLHCTexts export_;
        export_.SetInput(texts.get());
        export_.SetCodePageStr(QStringLiteral("1250"));
        export_.SetBlockName(maps.filePath(QStringLiteral("POPISY.BLK")));
        export_.SetFreeRegisterIfPossible(true);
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
    if (!WriteFileSafely(QDir(programFolder).filePath(QStringLiteral("Simp.LVF")), digitFont(), reason))
        return false;
    // The text style 20 of the digit font (font 8, "Simp"), 12 m high, for
    // the stand-group labels; a style file already there is kept.
    const QString styles = QDir(programFolder).filePath(QStringLiteral("Styly.txt"));
    if (QFile::exists(styles))
        return true;
    return WriteFileSafely(styles, QByteArray("[STYL]\r\nDRUH=20\r\nREZIM=X\r\nFONT=8\r\nVYSKA=12\r\nSIRKA=1\r\nBARVA=3\r\n[END]\r\n"),
                           reason);
}

} // namespace vorem::sample
