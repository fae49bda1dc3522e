// A layer script's map saved back into its TopoL blocks. The blocks are
// written by the program's own exports (two stands side by side with their
// border lines and an attribute table, points with theirs, texts), the
// script names them, the map is read as --map reads it, objects are edited
// in memory and the map is saved: the edited block reads back with the
// edit and its attributes, the blocks no edit touched keep every byte, a
// second save writes nothing; a layer that cannot be written back whole is
// said and not written; a save killed at its steps leaves the old block or
// the new.

#include "ScriptsTestSupport.h"

#include "platform/core/values/e_TypeElements.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/display/scripts/LayerScriptProject.h"
#include "platform/display/scripts/LayerScriptSave.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/export/t_ExportLHC.h"
#include "platform/exchange/topol/TopolBlockFiles.h"
#include "platform/exchange/topol/TopolBlockSave.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/exchange/topol/t_TopolBlokReader.h"
#include "platform/exchange/topol/testing/TopolBlockBuilder.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_BGIText.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/core/text/Real48.h"
#include "platform/port/bde/paradox/tests/SaveFaults.h"
#include "platform/port/bde/tests/DbaseFileRows.h"

#include <QDir>
#include <QFile>

#include <shapefil.h>

#include <sys/stat.h>

#include <cmath>
#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Internal coordinates of the map: the stands' corners.
constexpr double kLeft = -700200, kMiddle = -700100, kRight = -700000;
constexpr double kBottom = -1100100, kTop = -1100000;

TTopolLineElement *lineOf(std::initializer_list<std::pair<double, double>> points)
{
    auto *polyline = new TPolyLineElement;
    for (const auto &[x, y] : points)
        polyline->AddXY(x, y);
    polyline->RecalculateRect();
    auto *line = new TTopolLineElement;
    line->SetGeometry(polyline);
    return line;
}

// A stand the export finds under its new area: the kind, the name its
// attribute record gets.
TTopolAreaElement *standOf(double minX, double maxX, const QString &name)
{
    auto *ring = new TAreaElement;
    for (const auto &[x, y] : {std::pair{minX, kBottom}, {minX, kTop}, {maxX, kTop}, {maxX, kBottom}, {minX, kBottom}})
        ring->AddXY(x, y);
    ring->RecalculateRect();
    auto *stand = new TTopolAreaElement;
    stand->SetGeometry(ring);
    auto *values = new TDynamicProperties;
    values->SetPropertyStringByName(QStringLiteral("NAZEV"), name);
    stand->SetProperties(values);
    return stand;
}

TTopolPointElement *pointOf(double x, double y, const QString &name)
{
    auto *geometry = new TPointElement;
    geometry->SetByDoubleRect({x, y, x, y});
    auto *point = new TTopolPointElement;
    point->SetGeometry(geometry);
    point->SetDruh(3);
    auto *values = new TDynamicProperties;
    values->SetPropertyStringByName(QStringLiteral("NAZEV"), name);
    point->SetProperties(values);
    return point;
}

TTopolTextElement *textOf(double x, double y, const QString &value)
{
    auto *text = new TTopolTextElement;
    text->SetGeometry(new TTextElement);
    text->SetText(value);
    text->SetHeight(3);
    text->SetWidthCoef(1);
    text->SetStartPoint(new T2DCoordinate(x, y));
    return text;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The names of the files that differ between two folder contents, for a
// failure's message.
std::string filesThatDiffer(const std::map<QString, QByteArray> &a, const std::map<QString, QByteArray> &b)
{
    QStringList names;
    for (const auto &[name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes)
            names << name;
    for (const auto &[name, bytes] : b)
        if (!a.count(name))
            names << name;
    return names.join(QLatin1Char(' ')).toStdString();
}

quint64 inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

double stored(double value)
{
    double out = 0;
    RoundToReal48(value, out);
    return out;
}

class LayerScriptSave : public LayerScriptTest {
protected:
    void SetUp() override
    {
        LayerScriptTest::SetUp();
        root = dir.filePath(QStringLiteral("mapa"));
        const QString control = QDir(root).filePath(QStringLiteral("Ridici"));
        writeFile(QDir(control).filePath(QStringLiteral("P0001.CRT")),
                  "(definice)\r\nCISLO N 8 0\r\nDRUH N 4 0\r\nPLOCHA N 14 4\r\nNAZEV C 10 0\r\n");
        writeFile(QDir(control).filePath(QStringLiteral("P0001.TDS")), "*NAZEV NAZEV\r\n");
        writeFile(QDir(control).filePath(QStringLiteral("B0003.CRT")), "(definice)\r\nCISLO N 8 0\r\nNAZEV C 10 0\r\n");
        writeFile(QDir(control).filePath(QStringLiteral("B0003.TDS")), "*NAZEV NAZEV\r\n");
        {
            // Two stands side by side, their borders in four lines.
            TPolyLineCollection lines;
            for (TTopolLineElement *line :
                 {lineOf({{kLeft, kBottom}, {kLeft, kTop}, {kMiddle, kTop}}),
                  lineOf({{kMiddle, kTop}, {kRight, kTop}, {kRight, kBottom}, {kMiddle, kBottom}}),
                  lineOf({{kMiddle, kBottom}, {kLeft, kBottom}}), lineOf({{kMiddle, kTop}, {kMiddle, kBottom}})})
                lines.AddAndUpdateRect(line);
            TAreaCollection stands;
            stands.AddAndUpdateRect(standOf(kLeft, kMiddle, QStringLiteral("levy")));
            stands.AddAndUpdateRect(standOf(kMiddle, kRight, QStringLiteral("pravy")));
            TExportLHCLinesAndAreas export_;
            export_.SetControlDIR(control);
            export_.SetAreaGroup(1);
            export_.SetLinesEntity(&lines);
            export_.SetAreasEntity(&stands);
            export_.SetBlockName(blockPath("LES.BLK"));
            export_.SetFreeRegisterIfPossible(true);
            export_.DoIt();
        }
        {
            TPointCollection points;
            points.AddAndUpdateRect(pointOf(kLeft + 20, kBottom + 30, QStringLiteral("prvni")));
            points.AddAndUpdateRect(pointOf(kMiddle + 40, kBottom + 50, QStringLiteral("druhy")));
            TExportLHCPoints export_;
            export_.SetControlDIR(control);
            export_.SetPointsEntity(&points);
            export_.SetBlockName(blockPath("BODY.BLK"));
            export_.SetFreeRegisterIfPossible(true);
            export_.DoIt();
        }
        {
            TTextCollection texts;
            texts.AddElement(textOf(kLeft + 10, kBottom + 10, QStringLiteral("11a")));
            texts.AddElement(textOf(kMiddle + 10, kBottom + 10, QStringLiteral("11b")));
            TExportLHCTexts export_;
            export_.SetInput(&texts);
            export_.SetCodePageStr(QStringLiteral("1250"));
            export_.SetBlockName(blockPath("POPISY.BLK"));
            export_.SetFreeRegisterIfPossible(true);
            export_.DoIt();
        }
        ASSERT_FALSE(bde::testing::DbaseFileRows(QDir(blockPath("LES.BLK")).filePath(QStringLiteral("P0001.DBF"))).isEmpty());
        ASSERT_FALSE(bde::testing::DbaseFileRows(QDir(blockPath("BODY.BLK")).filePath(QStringLiteral("B0003.DBF"))).isEmpty());
        host.clear();
    }
    void TearDown() override
    {
        model.reset();
        map.reset();
        LayerScriptTest::TearDown();
    }
    QString blockPath(const char *name) const { return QDir(root).filePath(QLatin1String(name)); }
    // The map of the script as --map reads it.
    void readMap(const QString &script)
    {
        const QString file = QDir(root).filePath(QStringLiteral("mapa.lay"));
        writeFile(file, script.toUtf8());
        model.reset();
        // The objects of a map read before go with their register.
        if (TRegister *objects = ObjectModelRegister(false))
            World()->ObjectModel()->FreeElement(objects);
        map = std::make_unique<LayerScriptMap>();
        model.reset(BuildLayerScriptProject(file, map.get()));
        ASSERT_TRUE(model);
    }
    TEntity *layer(const char *block, const char *kind) const
    {
        const QString name = DiskPath(blockPath(block)) + QLatin1Char(' ') + QLatin1String(kind);
        for (TElement *child : model->Children())
            if (child->GetName().compare(name, Qt::CaseInsensitive) == 0)
                return ElementAs<TEntity>(child);
        return nullptr;
    }
    // The stands' line of three vertices round the right stand: its corner
    // at the top right moved by (dx, dy).
    TPolyLineElement *moveTheRightCorner(double dx, double dy)
    {
        for (TElement *child : layer("LES.BLK", "LIN")->Children()) {
            auto *line = ElementAs<TPolyLineElement>(ElementAs<TTopolLineElement>(child)->Geometry());
            if (line->CoordsCount() == 4) {
                line->SetX(1, line->GetX(1) + dx);
                line->SetY(1, line->GetY(1) + dy);
                line->RecalculateRect();
                return line;
            }
        }
        return nullptr;
    }
    std::map<QString, std::map<QString, QByteArray>> allFiles() const
    {
        std::map<QString, std::map<QString, QByteArray>> out;
        for (const QString &name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            out[name] = bde::testing::FolderFiles(QDir(root).filePath(name));
        return out;
    }

    QString root;
    std::unique_ptr<LayerScriptMap> map;
    std::unique_ptr<TRectEntity> model;
};

const char kScript[] = "ARE=LES.BLK\nLIN=LES.BLK\nPNT=BODY.BLK\nTXT=POPISY.BLK\n";

// The lines and areas of the block as a reader of another program gets
// them: every vertex of the lines, and each area's attribute NAZEV with its
// vertices.
struct BlockRead {
    QStringList lines, areas;
};
BlockRead readBlock(const QString &block)
{
    // Objects of their own, not the map's.
    const PrivateRegisterScope own;
    TTopoLBlokReader reader;
    reader.CreateBlock(block);
    std::unique_ptr<TPolyLineCollection> lines(reader.ReadLines());
    std::unique_ptr<TAreaCollection> areas(reader.ReadAreas());
    BlockRead read;
    for (TElement *child : lines ? lines->Children() : std::vector<TElement *>()) {
        QStringList xy;
        ElementAs<TPolyElement>(ElementAs<TGeometryElement>(child)->Geometry())->WalkVertices([&](double x, double y) {
            xy << QString::number(x, 'f', 3) + QLatin1Char(' ') + QString::number(y, 'f', 3);
            return true;
        });
        read.lines << xy.join(QStringLiteral(", "));
    }
    for (TElement *child : areas ? areas->Children() : std::vector<TElement *>()) {
        auto *area = ElementAs<TTopolAreaElement>(child);
        read.areas << area->GetPropertyStringByName(QStringLiteral("NAZEV")).trimmed() + QLatin1Char(' ') +
                          QString::number(ElementAs<TAreaElement>(area->Geometry())->GetArea(), 'f', 1);
    }
    areas.reset();
    lines.reset();
    return read;
}

} // namespace

// A corner of the right stand moved: the stand block is written whole (its
// lines, areas and attribute table), the map's objects reach their
// attribute records under their new numbers, the other blocks keep every
// byte, and a second save finds nothing to write.
TEST_F(LayerScriptSave, AnEditedBlockReadsBackWithTheEditAndItsAttributes)
{
    readMap(QLatin1String(kScript));
    const BlockRead was = readBlock(blockPath("LES.BLK"));
    const auto before = allFiles();
    ASSERT_EQ(was.areas.size(), 2);
    ASSERT_EQ(was.lines.size(), 4);

    // Unedited: nothing to write.
    LayerScriptSaving saving = SaveLayerScriptMap(*map);
    EXPECT_FALSE(saving.edited);
    EXPECT_TRUE(saving.written.isEmpty());
    EXPECT_TRUE(allFiles() == before);

    TPolyLineElement *moved = moveTheRightCorner(7.25, 3.5);
    ASSERT_TRUE(moved);
    const double x = moved->GetX(1), y = moved->GetY(1);
    saving = SaveLayerScriptMap(*map);
    EXPECT_TRUE(saving.edited);
    EXPECT_TRUE(saving.Saved()) << saving.refused.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(saving.written.size(), 1);
    EXPECT_EQ(QFileInfo(saving.written.first()).fileName(), QStringLiteral("LES.BLK"));
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();

    const auto after = allFiles();
    EXPECT_TRUE(after.at(QStringLiteral("BODY.BLK")) == before.at(QStringLiteral("BODY.BLK"))) << filesThatDiffer(after.at(QStringLiteral("BODY.BLK")), before.at(QStringLiteral("BODY.BLK")));
    EXPECT_TRUE(after.at(QStringLiteral("POPISY.BLK")) == before.at(QStringLiteral("POPISY.BLK"))) << filesThatDiffer(after.at(QStringLiteral("POPISY.BLK")), before.at(QStringLiteral("POPISY.BLK")));
    EXPECT_TRUE(after.at(QStringLiteral("Ridici")) == before.at(QStringLiteral("Ridici"))) << filesThatDiffer(after.at(QStringLiteral("Ridici")), before.at(QStringLiteral("Ridici")));
    // Nothing of the save is left beside the block.
    for (const auto &[name, bytes] : after.at(QStringLiteral("LES.BLK")))
        EXPECT_FALSE(name.startsWith(QLatin1Char('~'))) << name.toStdString();

    const BlockRead is = readBlock(blockPath("LES.BLK"));
    ASSERT_EQ(is.lines.size(), 4);
    const QString corner = QString::number(stored(x), 'f', 3) + QLatin1Char(' ') + QString::number(stored(y), 'f', 3);
    EXPECT_TRUE(is.lines.join(QLatin1Char('|')).contains(corner)) << is.lines.join(QLatin1Char('|')).toStdString();
    // Both stands with their names; the right one larger by the moved
    // corner, the left one as it was.
    ASSERT_EQ(is.areas.size(), 2);
    EXPECT_EQ(is.areas.filter(QStringLiteral("levy")), was.areas.filter(QStringLiteral("levy")));
    ASSERT_EQ(is.areas.filter(QStringLiteral("pravy ")).size(), 1);
    EXPECT_NE(is.areas.filter(QStringLiteral("pravy ")), was.areas.filter(QStringLiteral("pravy ")));
    // The map's own stands reach their records under the new numbers.
    QStringList names;
    for (TElement *child : layer("LES.BLK", "ARE")->Children())
        names << child->GetPropertyStringByName(QStringLiteral("NAZEV")).trimmed();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("levy"), QStringLiteral("pravy")}));

    // Saved: the next save has nothing to write. (The look-ups of the
    // records above made the table's index.)
    const auto looked = allFiles();
    saving = SaveLayerScriptMap(*map);
    EXPECT_FALSE(saving.edited);
    EXPECT_TRUE(allFiles() == looked);
}

// Points and texts edited: their files are written, the attribute table
// of the points and INFO.TXT of the texts, written anew with the same
// content, keep their bytes (the very files); the stand block keeps every
// byte.
TEST_F(LayerScriptSave, FilesWrittenWithTheSameContentKeepTheirBytes)
{
    readMap(QLatin1String(kScript));
    const auto before = allFiles();
    const QString table = QDir(blockPath("BODY.BLK")).filePath(QStringLiteral("B0003.DBF"));
    const QString info = QDir(blockPath("POPISY.BLK")).filePath(QStringLiteral("INFO.TXT"));
    const quint64 tableInode = inodeOf(table), infoInode = inodeOf(info);

    auto *point = ElementAs<TGeometryElement>(layer("BODY.BLK", "PNT")->Children().front());
    point->Geometry()->SetMinX(point->Geometry()->GetX() + 12);
    auto *text = ElementAs<TTopolTextElement>(layer("POPISY.BLK", "TXT")->Children().back());
    text->SetText(QStringLiteral("11c"));

    const LayerScriptSaving saving = SaveLayerScriptMap(*map);
    EXPECT_TRUE(saving.Saved()) << saving.refused.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(saving.written.size(), 2);
    const auto after = allFiles();
    EXPECT_TRUE(after.at(QStringLiteral("LES.BLK")) == before.at(QStringLiteral("LES.BLK"))) << filesThatDiffer(after.at(QStringLiteral("LES.BLK")), before.at(QStringLiteral("LES.BLK")));
    EXPECT_NE(after.at(QStringLiteral("BODY.BLK")).at(QStringLiteral("TN.PNT")),
              before.at(QStringLiteral("BODY.BLK")).at(QStringLiteral("TN.PNT")));
    EXPECT_NE(after.at(QStringLiteral("POPISY.BLK")).at(QStringLiteral("TN.TTX")),
              before.at(QStringLiteral("POPISY.BLK")).at(QStringLiteral("TN.TTX")));
    EXPECT_EQ(after.at(QStringLiteral("BODY.BLK")).at(QStringLiteral("B0003.DBF")),
              before.at(QStringLiteral("BODY.BLK")).at(QStringLiteral("B0003.DBF")));
    EXPECT_EQ(inodeOf(table), tableInode);
    EXPECT_EQ(after.at(QStringLiteral("POPISY.BLK")).at(QStringLiteral("INFO.TXT")),
              before.at(QStringLiteral("POPISY.BLK")).at(QStringLiteral("INFO.TXT")));
    EXPECT_EQ(inodeOf(info), infoInode);

    // Read back: the moved point, the new text, the point's name.
    const PrivateRegisterScope own;
    TTopoLBlokReader points;
    points.CreateBlock(blockPath("BODY.BLK"));
    std::unique_ptr<TPointCollection> read(points.ReadPoints());
    ASSERT_EQ(read->GetCount(), 2);
    auto *first = ElementAs<TGeometryElement>(read->Children().front());
    EXPECT_DOUBLE_EQ(first->Geometry()->GetX(), stored(point->Geometry()->GetX()));
    EXPECT_EQ(first->GetPropertyStringByName(QStringLiteral("NAZEV")).trimmed(), QStringLiteral("prvni"));
    TTopoLBlokReader texts;
    texts.CreateBlock(blockPath("POPISY.BLK"));
    std::unique_ptr<TTextCollection> labels(texts.ReadTexts());
    ASSERT_EQ(labels->GetCount(), 2);
    EXPECT_EQ(ElementAs<TTopolTextElement>(labels->Children().back())->Text(), QStringLiteral("11c"));
    read.reset();
    labels.reset();
}

// A layer that cannot be written back whole: the save says which and why
// in one line, writes nothing and leaves every file as it was.
TEST_F(LayerScriptSave, ALayerThatCannotBeWrittenWholeIsSaidAndLeftAsItWas)
{
    // A line block with an arc (a curve the reader passes over), a block in
    // Gauss-Krüger coordinates, and a shapefile.
    topol::test::TopolBlockBuilder arcs;
    ASSERT_TRUE(arcs.Parse(QStringLiteral("lin 1 700000,1100000 700050,1100000\n"
                                          "lin 2 700050,1100000 700100,1100050 attr=4\n")));
    ASSERT_TRUE(arcs.Write(blockPath("OBLOUKY.BLK")));
    topol::test::TopolBlockBuilder gauss;
    ASSERT_TRUE(gauss.Parse(QStringLiteral("info SOURADNYSYSTEM=GAUSS-KRUGER\n"
                                           "lin 1 3500000,5500000 3500050,5500000\n")));
    ASSERT_TRUE(gauss.Write(blockPath("GAUSS.BLK")));
    {
        SHPHandle shp = SHPCreate(QFile::encodeName(QDir(root).filePath(QStringLiteral("CESTY.shp"))).constData(), SHPT_ARC);
        ASSERT_TRUE(shp);
        const double xs[] = {0, 100}, ys[] = {0, 0};
        SHPObject *object = SHPCreateSimpleObject(SHPT_ARC, 2, xs, ys, nullptr);
        SHPWriteObject(shp, -1, object);
        SHPDestroyObject(object);
        SHPClose(shp);
        DBFHandle dbf = DBFCreate(QFile::encodeName(QDir(root).filePath(QStringLiteral("CESTY.dbf"))).constData());
        DBFAddField(dbf, "ID", FTInteger, 6, 0);
        DBFWriteIntegerAttribute(dbf, 0, 0, 1);
        DBFClose(dbf);
    }
    auto moveFirstVertex = [](TEntity *layer) {
        auto *line = ElementAs<TPolyElement>(ElementAs<TGeometryElement>(layer->Children().front())->Geometry());
        line->SetX(0, line->GetX(0) + 5);
        line->RecalculateRect();
    };
    auto movePoint = [](TEntity *layer) {
        TGeometry *g = ElementAs<TGeometryElement>(layer->Children().front())->Geometry();
        g->SetMinX(g->GetX() + 5);
    };
    enum Edit { kMoveVertex, kMovePoint, kTakeOut };
    struct Case {
        const char *script;
        const char *block; // the layer edited: its block and kind
        const char *kind;
        Edit edit;
        QStringList refused; // the lines the save gives
    };
    const Case cases[] = {
        {"PNT=BODY.BLK\n!DRUH=3\n", "BODY.BLK", "PNT", kMovePoint,
         {QStringLiteral("PNT=BODY.BLK: vrstva je načtena jen s filtrem !DRUH=3")}},
        {"PNT=BODY.BLK\n@Barva=5\n", "BODY.BLK", "PNT", kMovePoint,
         {QStringLiteral("PNT=BODY.BLK: vrstva je načtena s nastavením čtení @Barva=5")}},
        {"LIN=OBLOUKY.BLK\n", "OBLOUKY.BLK", "LIN", kMoveVertex,
         {QStringLiteral("LIN=OBLOUKY.BLK: vrstva nemá 1 z 2 objektů bloku (oblouky, kružnice nebo poškozené "
                         "záznamy program nenačítá)")}},
        {"LIN=GAUSS.BLK\n", "GAUSS.BLK", "LIN", kMoveVertex,
         {QStringLiteral("LIN=GAUSS.BLK: blok je v souřadnicovém systému Gauss-Krüger a program zapisuje bloky jen v "
                         "S-JTSK")}},
        {"LIN=LES.BLK\n", "LES.BLK", "LIN", kMoveVertex,
         {QStringLiteral("LIN=LES.BLK: linie bloku ohraničují jeho plochy a mapa plochy bloku nenačetla (vrstva ARE "
                         "bloku ve skriptu chybí)")}},
        // The filtered line layer's lines bound the areas: both layers
        // changed, neither is written.
        {"ARE=LES.BLK\nLIN=LES.BLK\n!DRUH=0\n", "LES.BLK", "LIN", kMoveVertex,
         {QStringLiteral("ARE=LES.BLK: vrstva LIN=LES.BLK je načtena jen s filtrem !DRUH=0"),
          QStringLiteral("LIN=LES.BLK: vrstva je načtena jen s filtrem !DRUH=0")}},
        // A border line taken out of the line layer while its areas keep it.
        {"ARE=LES.BLK\nLIN=LES.BLK\n", "LES.BLK", "LIN", kTakeOut,
         {QStringLiteral("LIN=LES.BLK: plochy bloku ohraničují linie, které z vrstvy LIN bloku zmizely; plochy by se "
                         "ze zapsaného bloku nenačetly")}},
        {"LIN=CESTY.shp\n", nullptr, "LIN", kMoveVertex,
         {QStringLiteral("LIN=CESTY.shp: zdroj vrstvy není blok TopoLu, program ho nezapisuje")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        readMap(QLatin1String(c.script));
        const auto before = allFiles();
        TEntity *edited = nullptr;
        if (c.block) {
            edited = layer(c.block, c.kind);
        } else {
            for (TElement *child : model->Children())
                edited = edited ? edited : ElementAs<TEntity>(child);
        }
        ASSERT_TRUE(edited && !edited->Children().empty());
        if (c.edit == kMovePoint)
            movePoint(edited);
        else if (c.edit == kMoveVertex)
            moveFirstVertex(edited);
        else
            edited->RemoveElement(edited->Children().front());
        const LayerScriptSaving saving = SaveLayerScriptMap(*map);
        EXPECT_TRUE(saving.edited);
        EXPECT_TRUE(saving.written.isEmpty());
        EXPECT_EQ(saving.refused, c.refused);
        EXPECT_TRUE(allFiles() == before);
    }
}

// Another program changed the block after the map was read, and a folder
// that cannot be written into: the edit is not written over it.
TEST_F(LayerScriptSave, ABlockChangedSinceOrInAReadOnlyFolderIsNotWritten)
{
    readMap(QStringLiteral("PNT=BODY.BLK\n"));
    TGeometry *g = ElementAs<TGeometryElement>(layer("BODY.BLK", "PNT")->Children().front())->Geometry();
    g->SetMinX(g->GetX() + 5);
    // The same bytes written again by another program.
    const QString points = QDir(blockPath("BODY.BLK")).filePath(QStringLiteral("TN.PNT"));
    const QByteArray bytes = [&] {
        QFile f(points);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QFile::remove(points);
    writeFile(points, bytes);
    const auto before = allFiles();
    LayerScriptSaving saving = SaveLayerScriptMap(*map);
    EXPECT_EQ(saving.refused,
              QStringList{QStringLiteral("PNT=BODY.BLK: soubory bloku od načtení mapy změnil jiný program")});
    EXPECT_TRUE(allFiles() == before);

    // A small disk of its own made read-only, with the block on it.
    bde::testing::SmallDisk disk(dir.filePath(QStringLiteral("disk")), 1 << 20);
    if (!disk.ok())
        GTEST_SKIP() << "no right to mount a small disk";
    const QString folder = QDir(disk.folder()).filePath(QStringLiteral("BODY.BLK"));
    QDir().mkpath(folder);
    for (const auto &[name, content] : before.at(QStringLiteral("BODY.BLK")))
        writeFile(QDir(folder).filePath(name), content);
    writeFile(QDir(disk.folder()).filePath(QStringLiteral("mapa.lay")), "PNT=BODY.BLK\n");
    map = std::make_unique<LayerScriptMap>();
    model.reset(BuildLayerScriptProject(QDir(disk.folder()).filePath(QStringLiteral("mapa.lay")), map.get()));
    ASSERT_TRUE(model && model->GetCount() == 1);
    ASSERT_TRUE(disk.makeReadOnly());
    g = ElementAs<TGeometryElement>(ElementAs<TEntity>(model->Children().front())->Children().front())->Geometry();
    g->SetMinX(g->GetX() + 5);
    saving = SaveLayerScriptMap(*map);
    EXPECT_EQ(saving.refused, QStringList{QStringLiteral("PNT=BODY.BLK: do složky bloku nelze zapisovat")});
    model.reset();
}

// The stand block's save killed before each of a few of its steps (the
// first, the middle and the last write, rename or removal): the block reads
// back as the old one or the new, every file of it, nothing left beside.
TEST_F(LayerScriptSave, ASaveKilledAtItsStepsLeavesTheOldBlockOrTheNew)
{
    readMap(QLatin1String(kScript));
    const QString block = blockPath("LES.BLK");
    const std::map<QString, QByteArray> old = bde::testing::FolderFiles(block);
    ASSERT_TRUE(moveTheRightCorner(7.25, 3.5));
    const auto save = [&] { SaveLayerScriptMap(*map); };
    // The steps counted and the new block made in a child of its own, so
    // that this map stays edited.
    const int steps = bde::testing::CountWriteStepsInChild(save);
    std::map<QString, QByteArray> fresh = bde::testing::FolderFiles(block);
    std::erase_if(fresh, [](const auto &file) { return file.first.endsWith(QLatin1String(".IND")); });
    ASSERT_NE(fresh, old);
    ASSERT_GE(steps, 4);
    int oldSeen = 0, newSeen = 0;
    for (const int kill : {1, steps / 2, steps}) {
        SCOPED_TRACE(kill);
        ASSERT_TRUE(bde::testing::putFolderFiles(block, old));
        // The old files put back are the ones the map was read from.
        map->SetReadBlockFiles(block, LayerScriptMap::StampBlockFiles(block));
        ASSERT_EQ(bde::testing::RunKilledAtStep(kill, save), 77);
        topol::RecoverBlock(block);
        // An attribute table's index is made by any look-up of its records
        // (the save looks up the old ones): it goes with the table, not
        // with the block's content.
        std::map<QString, QByteArray> after = bde::testing::FolderFiles(block);
        std::erase_if(after, [](const auto &file) { return file.first.endsWith(QLatin1String(".IND")); });
        if (after == old)
            ++oldSeen;
        else if (after == fresh)
            ++newSeen;
        else
            ADD_FAILURE() << "neither the old block nor the new: " << filesThatDiffer(after, old) << " / "
                          << filesThatDiffer(after, fresh);
    }
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
    ASSERT_TRUE(bde::testing::putFolderFiles(block, old));
}

// Blocks of other shapes written back whole: an area layer without its line
// layer (its lines, all bounding its areas, written with it), a line block
// without areas, a point layer emptied (its file keeps only its header, its
// attribute table goes).
TEST_F(LayerScriptSave, BlocksOfOtherShapesAreWrittenBackWhole)
{
    topol::test::TopolBlockBuilder lines;
    ASSERT_TRUE(lines.Parse(QStringLiteral("lin 1 700000,1100000 700050,1100000 700060,1100020\n"
                                           "lin 2 700060,1100020 700100,1100050\n")));
    ASSERT_TRUE(lines.Write(blockPath("CARY.BLK")));
    // The first vertex of the first border part of the first area, or of
    // the first line, moved 4 m.
    auto moveFirstVertex = [](TEntity *layer) -> std::pair<double, double> {
        TGeometry *g = ElementAs<TGeometryElement>(layer->Children().front())->Geometry();
        if (g->Is<TAreaElement>())
            for (TElement *part : g->Children())
                if (part->Is<TPolyLineElement>()) {
                    g = static_cast<TGeometry *>(part);
                    break;
                }
        auto *poly = ElementAs<TPolyElement>(g);
        poly->SetX(0, poly->GetX(0) + 4);
        poly->RecalculateRect();
        return {poly->GetX(0), poly->GetY(0)};
    };
    auto hasVertex = [](const QStringList &lines, double x, double y) {
        const QString vertex = QString::number(stored(x), 'f', 3) + QLatin1Char(' ') + QString::number(stored(y), 'f', 3);
        return lines.join(QLatin1Char('|')).contains(vertex);
    };
    {
        SCOPED_TRACE("areas alone");
        readMap(QStringLiteral("ARE=LES.BLK\n"));
        const auto [x, y] = moveFirstVertex(layer("LES.BLK", "ARE"));
        const LayerScriptSaving saving = SaveLayerScriptMap(*map);
        EXPECT_TRUE(saving.Saved()) << saving.refused.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(saving.written.size(), 1);
        const BlockRead read = readBlock(blockPath("LES.BLK"));
        EXPECT_EQ(read.lines.size(), 4);
        EXPECT_TRUE(hasVertex(read.lines, x, y)) << read.lines.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(read.areas.size(), 2);
        EXPECT_EQ(read.areas.filter(QStringLiteral("levy")).size(), 1);
        EXPECT_EQ(read.areas.filter(QStringLiteral("pravy")).size(), 1);
    }
    {
        SCOPED_TRACE("lines without areas");
        readMap(QStringLiteral("LIN=CARY.BLK\n"));
        const auto [x, y] = moveFirstVertex(layer("CARY.BLK", "LIN"));
        const LayerScriptSaving saving = SaveLayerScriptMap(*map);
        EXPECT_TRUE(saving.Saved()) << saving.refused.join(QLatin1Char('\n')).toStdString();
        const BlockRead read = readBlock(blockPath("CARY.BLK"));
        ASSERT_EQ(read.lines.size(), 2);
        EXPECT_TRUE(hasVertex(read.lines, x, y)) << read.lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(read.areas.isEmpty());
    }
    {
        SCOPED_TRACE("points emptied");
        readMap(QStringLiteral("PNT=BODY.BLK\n"));
        layer("BODY.BLK", "PNT")->FreeAll();
        const LayerScriptSaving saving = SaveLayerScriptMap(*map);
        EXPECT_TRUE(saving.Saved()) << saving.refused.join(QLatin1Char('\n')).toStdString();
        const std::map<QString, QByteArray> files = bde::testing::FolderFiles(blockPath("BODY.BLK"));
        EXPECT_EQ(files.at(QStringLiteral("TN.PNT")), topol::HeaderRecord(topol::kFilePnt));
        EXPECT_FALSE(files.count(QStringLiteral("B0003.DBF")));
    }
}
