/*
 * Turns a DGN drawing of cadastral parcels into parcels of the model that is set as the tool's
 * Output. DoIt runs the steps in order, each only while Error() is below 1: check the settings,
 * read the level tree, sort lines and texts into layers, build areas from the lines, and make a
 * parcel for each text found in an area. Lines go to LIN_PAR, while m_dgn, m_texts and m_areas
 * carry the rest from step to step. Coordinates have to be transformed before the areas are built,
 * because texts are matched to areas by position.
 */
#include "gis/models/cadastre/t_CreateParcelModelFromDGN.h"

#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/world/e_World.h"
#include "platform/exchange/cad/t_DGNImport.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>

#include <algorithm>
#include <unordered_set>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCreateParcelModelFromDGN, TTool, "t_CreateParcelModelFromDGN")

void TCreateParcelModelFromDGN::declareProperties(PropertyTable<TCreateParcelModelFromDGN> &t)
{
    t.add("ParcelModel", &Self::ParcelModel, &Self::SetParcelModel);
    t.add("ARE_PAR", &Self::ARE_PAR, &Self::SetARE_PAR);
    t.add("LIN_PAR", &Self::LIN_PAR, &Self::SetLIN_PAR);
    t.add("LIN_PARSLU", &Self::LIN_PARSLU, &Self::SetLIN_PARSLU);
    t.add("ParcelyLevels", &Self::ParcelyLevels, &Self::SetParcelyLevels);
    t.add("KatastrLevels", &Self::KatastrLevels, &Self::SetKatastrLevels);
    t.add("TextParcelyLevel", &Self::TextParcelyLevel, &Self::SetTextParcelyLevel);
    t.add("TextStavebniLevel", &Self::TextStavebniLevel, &Self::SetTextStavebniLevel);
    t.add("TextKatastrLevel", &Self::TextKatastrLevel, &Self::SetTextKatastrLevel);
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("WithOutDialog", &Self::WithOutDialog, &Self::SetWithOutDialog);
    t.add("Lin_ParcelaGroup", &Self::Lin_ParcelaGroup, &Self::SetLin_ParcelaGroup);
    t.add("Lin_ParcelaColor", &Self::Lin_ParcelaColor, &Self::SetLin_ParcelaColor);
    t.add("Lin_ParcelaSymbol", &Self::Lin_ParcelaSymbol, &Self::SetLin_ParcelaSymbol);
    t.add("Lin_KatastrGroup", &Self::Lin_KatastrGroup, &Self::SetLin_KatastrGroup);
    t.add("Lin_KatastrColor", &Self::Lin_KatastrColor, &Self::SetLin_KatastrColor);
    t.add("Lin_KatastrSymbol", &Self::Lin_KatastrSymbol, &Self::SetLin_KatastrSymbol);
    t.add("Lin_BudovaGroup", &Self::Lin_BudovaGroup, &Self::SetLin_BudovaGroup);
    t.add("Lin_BudovaColor", &Self::Lin_BudovaColor, &Self::SetLin_BudovaColor);
    t.add("Lin_BudovaSymbol", &Self::Lin_BudovaSymbol, &Self::SetLin_BudovaSymbol);
    t.add("Lin_DPMGroup", &Self::Lin_DPMGroup, &Self::SetLin_DPMGroup);
    t.add("Lin_DPMColor", &Self::Lin_DPMColor, &Self::SetLin_DPMColor);
    t.add("Lin_DPMSymbol", &Self::Lin_DPMSymbol, &Self::SetLin_DPMSymbol);
    t.add("Are_ParcelaColor", &Self::Are_ParcelaColor, &Self::SetAre_ParcelaColor);
    t.add("KU_KOD", &Self::KU_KOD, &Self::SetKU_KOD);
    t.add("CoordinateSystem", &Self::CoordinateSystem, &Self::SetCoordinateSystem);
    t.add("TrafoRequired", &Self::TrafoRequired, &Self::SetTrafoRequired);
    t.add("TrafoFinished", &Self::TrafoFinished, &Self::SetTrafoFinished);
    t.add("UserDialog", &Self::UserDialog, &Self::SetUserDialog);
    t.add("Test", &Self::Test, &Self::SetTest);
    t.add("TXErr", &Self::TXErr, &Self::SetTXErr);
    t.add("Gusterberg", &Self::Gusterberg, &Self::SetGusterberg);
    t.add("Stepan", &Self::Stepan, &Self::SetStepan);
    // These two have no setter; reading either one creates the object if it does not exist yet.
    t.readOnly("TrafoTable", &Self::TrafoTable);
    t.readOnly("Trafo", &Self::Trafo);
}

TTransformationTable *TCreateParcelModelFromDGN::TrafoTable()
{
    // The transformation holds the table it was fitted to.
    TTransformation_Kolinearni2D *trafo = Trafo();
    // Transform() sets a new table each time it changes sheets, so callers should ask for the
    // table again and not keep the pointer.
    if (!trafo->TransformationTable()) {
        auto *table = new TTransformationTable;
        table->SetName(QStringLiteral("TrafoTable"));
        trafo->SetTransformationTable(table);
    }
    return trafo->TransformationTable();
}

TTransformation_Kolinearni2D *TCreateParcelModelFromDGN::Trafo()
{
    // Created on first use and then reused, so TrafoTable() and Transform() work on the same
    // transformation.
    if (!m_trafo)
        m_trafo.replace(*this, new TTransformation_Kolinearni2D);
    return m_trafo.get();
}

Tgis_ParcelModel *TCreateParcelModelFromDGN::model() const
{
    // Null when Output is unset or of another class. CHeckProperties() tests for that once, and
    // the later steps use the result without asking again.
    return ElementAs<Tgis_ParcelModel>(Output());
}

void TCreateParcelModelFromDGN::fail(const QString &message)
{
    // Only reports and sets the error; it does not leave the caller, which has to return by
    // itself.
    port::showMessage(message);
    SetError(1);
}

TEntity *TCreateParcelModelFromDGN::newTexts(const QString &name)
{
    auto *texts = new TOwnerEntity;
    texts->SetName(name);
    // Takes the place of the texts of an earlier run. The member keeps the entity, and the
    // returned pointer is for filling it.
    m_texts.replace(*this, texts);
    return texts;
}

TEntity *TCreateParcelModelFromDGN::GetLevel(int number) const
{
    // Levels are found by name, so number 12 looks for "Level 12". The result is null when no
    // drawing has been read or the level is absent, and callers then skip it.
    TEntity *levels = m_dgn.get();
    return levels ? ElementAs<TEntity>(
                        levels->FindElementName(QStringLiteral("Level ") + QString::number(number)))
                  : nullptr;
}

void TCreateParcelModelFromDGN::resetLayer(TEntity *layer)
{
    // Does nothing for a layer that is not a TRectEntity.
    if (auto *rect = ElementAs<TRectEntity>(layer))
        rect->ResetAndUpdate();
}

QList<int> TCreateParcelModelFromDGN::levelNumbers(const QString &list)
{
    QList<int> numbers;
    for (const QString &piece : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Pieces that are not numbers are dropped without a message: "1, 5,,x,7" gives 1, 5 and 7.
        // Repeated numbers are kept.
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok);
        if (ok)
            numbers.append(n);
    }
    return numbers;
}

void TCreateParcelModelFromDGN::DoIt()
{
    // Cleared first, so an error or a count of unplaced texts from an earlier run does not carry
    // over into this one.
    m_txErr = 0;
    SetError(0);
    CHeckProperties();
    if (Error() < 1)
        OpenFile();
    if (Error() < 1) {
        StartProgress(QStringLiteral("Import Parcel z ") + m_fileName, 0, 100);
        SetProgressText(QStringLiteral("Načítání souboru..."));
        ReadData();
    }
    if (Error() < 1) {
        SetProgressText(QStringLiteral("Tvorba modelu ..."));
        CreateModel();
    }
    if (Error() < 1)
        Finish();
    // Reached after a failed step as well, so the progress display is closed whichever step
    // stopped the run.
    EndProgress();
}

void TCreateParcelModelFromDGN::CHeckProperties()
{
    if (!model()) {
        fail(QStringLiteral("Model parcel chybí nebo není modelem parcel, operace končí"));
        // Leaves at the first problem, so the user gets one message and not two.
        return;
    }
    if (!m_arePar || !m_linPar)
        fail(QStringLiteral("Povinný parametr ARE_PAR nebo LIN_PAR  chybí, operace končí"));
}

void TCreateParcelModelFromDGN::OpenFile()
{
    // A folder with this name is refused too, since isFile() is true only for files.
    if (m_fileName.isEmpty() || !QFileInfo(m_fileName).isFile())
        fail(QStringLiteral("Soubor ") + m_fileName + QStringLiteral(" neexistuje, operace končí"));
}

void TCreateParcelModelFromDGN::ReadData()
{
    // Dropped before reading, so levels of an earlier file cannot be taken for those of this one.
    m_dgn.replace(*this, nullptr);
    try {
        TDGNImport reader;
        reader.SetNoProgress(true);
        reader.SetFileName(m_fileName);
        // PrepareLayers picks up only TtmpText elements, so the reader is asked for texts in that
        // form.
        reader.SetAsTMPText(true);
        reader.DoIt();
        // The reader makes the level tree and leaves it to its caller.
        if (auto *levels = ElementAs<TEntity>(reader.Output())) {
            levels->SetName(QStringLiteral("DGN"));
            m_dgn.replace(*this, levels);
        }
    } catch (const std::exception &) {
        fail(QStringLiteral("při načítání souboru nastala neznámá katastrofa, operace končí!"));
    }
}

void TCreateParcelModelFromDGN::CreateModel()
{
    PrepareLayers();
    // With Test set the run stops here without an error: the lines and texts are sorted and
    // transformed, but no areas or parcels are made.
    if (Error() >= 1 || m_test)
        return;
    BuildAreas();
    if (Error() < 1)
        BuildParcels();
}

void TCreateParcelModelFromDGN::takeLevelLines(const QString &levels, const int style[3], double &maxY)
{
    // style holds kind, colour and symbol, in that order. maxY is both read and written, so it
    // keeps growing over the calls for parcel and cadastre levels.
    for (int number : levelNumbers(levels)) {
        TEntity *level = GetLevel(number);
        if (!level)
            continue;
        // Walks a copy of the child list, because adding a line to another layer may change the
        // level's own list during the loop.
        for (TElement *e : std::vector<TElement *>(level->Children())) {
            auto *line = ElementAs<TTopolLineElement>(e);
            if (!line)
                continue;
            line->SetDruh(qint16(style[0]));
            line->SetBarva(qint16(style[1]));
            line->SetZnacka(qint16(style[2]));
            m_linPar->AddElement(line);
            maxY = std::max(maxY, line->MaxY());
        }
    }
}

void TCreateParcelModelFromDGN::PrepareLayers()
{
    // Starts far below zero, so if no line is taken it stays negative and no transformation is
    // asked for.
    double maxY = -5000000.0;
    SetProgressText(QStringLiteral("Příprava linií parcel... vrstvy ") + m_parcelyLevels);
    takeLevelLines(m_parcelyLevels, m_linParcela, maxY);
    SetProgressText(QStringLiteral("Příprava linií katastru... vrstvy ") + m_katastrLevels);
    takeLevelLines(m_katastrLevels, m_linKatastr, maxY);

    TEntity *texts = newTexts(QStringLiteral("TXTs"));
    // An empty or non-numeric level setting takes no texts. For building parcels "123/4" becomes
    // "-123/4", which BuildParcels later reads as number -123 with subdivision 4.
    const auto takeTexts = [&](const QString &levelText, bool building) {
        SetProgressText(QStringLiteral("Příprava textů ... ") + levelText);
        bool ok = false;
        const int number = levelText.trimmed().toInt(&ok);
        TEntity *level = ok ? GetLevel(number) : nullptr;
        if (!level)
            return;
        for (TElement *e : std::vector<TElement *>(level->Children()))
            if (auto *text = ElementAs<TtmpText>(e)) {
                // Building parcels carry negative numbers.
                if (building)
                    text->SetText(QStringLiteral("-") + text->Text());
                texts->AddElement(text);
            }
    };
    takeTexts(m_textParcelyLevel, false);
    takeTexts(m_textStavebniLevel, true);

    bool ok = false;
    const int katastrLevel = m_textKatastrLevel.trimmed().toInt(&ok);
    if (TEntity *level = ok ? GetLevel(katastrLevel) : nullptr)
        if (auto *text = level->FindChild<TtmpText>()) {
            // Only the first text of the level is read, and one that is not a number gives code 1.
            // Without such a level or text the code set from outside stays.
            const int code = text->Text().trimmed().toInt(&ok);
            m_kuKod = ok ? code : 1;
        }
    // Internal coordinates of national data are negative: positive ones
    // are in the cadastral system of the sheets.
    m_trafoRequired = maxY > 0;
    // Placed after the need for a transformation is worked out and before Transform() reads it, so
    // the dialog can still change TrafoRequired or CoordinateSystem.
    runUserDialog();
    Transform();
    resetLayer(m_linPar.get());
}

void TCreateParcelModelFromDGN::runUserDialog()
{
    if (m_userDialog.isEmpty())
        return;
    TWorld *world = World();
    if (TTechnology *main = world ? world->MainToolIfAny() : nullptr)
        PostTextMsg(tm_Run, m_userDialog, main);
    // The message is only posted above; it has to be processed here for the dialog to run before
    // the transformation.
    for (int i = 0; i < 2; ++i)
        ProcessPendingMessages();
}

void TCreateParcelModelFromDGN::Transform()
{
    if (!m_trafoRequired)
        return;
    // Only systems 2 and 3 have a sheet grid. With any other value nothing is moved, no error is
    // set and TrafoFinished is left as it was.
    TMaps_SK *grid = m_coordinateSystem == 2   ? m_gusterberg.get()
                     : m_coordinateSystem == 3 ? m_stepan.get()
                                               : nullptr;
    if (!grid)
        return;
    TMap_SK *sheetInUse = nullptr;
    TTransformation_Kolinearni2D *trafo = Trafo();
    // The point mapped through its sheet; the sheet's corners are set up
    // as identical points when the sheet changes.
    const auto map = [&](double x, double y, double &nx, double &ny) {
        TMap_SK *sheet = grid->GetMapByXY_SK(x, y);
        if (!sheet)
            return false;
        // The corner table is rebuilt only when the sheet differs from the last one used, so
        // consecutive points on one sheet share it.
        if (sheet != sheetInUse) {
            auto *table = new TTransformationTable;
            table->SetName(QStringLiteral("TrafoTable"));
            // Each row pairs a corner in the sheet system with its target position. The order is
            // top left, top right, bottom right, bottom left, and X1 to Y4 of the sheet have to
            // follow the same order, or the corners would be matched crosswise.
            const double corners[4][4] = {{sheet->MinX_SK(), sheet->MaxY_SK(), sheet->X1, sheet->Y1},
                                          {sheet->MaxX_SK(), sheet->MaxY_SK(), sheet->X2, sheet->Y2},
                                          {sheet->MaxX_SK(), sheet->MinY_SK(), sheet->X3, sheet->Y3},
                                          {sheet->MinX_SK(), sheet->MinY_SK(), sheet->X4, sheet->Y4}};
            for (int i = 0; i < 4; ++i) {
                auto *point = new TIDBod;
                point->SetCislo(i + 1);
                point->zX = corners[i][0];
                point->zY = corners[i][1];
                point->cX = corners[i][2];
                point->cY = corners[i][3];
                table->AddElement(point);
            }
            trafo->SetTransformationTable(table);
            sheetInUse = sheet;
        }
        long double tx = 0, ty = 0;
        // A sheet whose corners yield no usable key counts as a failure, just like a point that
        // lies on no sheet.
        if (!trafo->KlicVypocten() || !trafo->TransformXY(x, y, tx, ty))
            return false;
        nx = double(tx);
        ny = double(ty);
        return true;
    };

    // Every new position is worked out first; nothing moves until all are.
    struct Moved {
        TCoordinate *vertex;
        double x, y;
    };
    std::vector<Moved> vertices;
    // Lines can share a vertex object; the set makes sure that it is mapped and stored once.
    std::unordered_set<const TCoordinate *> seen;
    std::vector<TPolyLineElement *> lines;
    const auto offGrid = [&](double x, double y) {
        fail(QStringLiteral("Bod ") + QString::number(x, 'f', 2) + QStringLiteral(", ") +
             QString::number(y, 'f', 2) +
             QStringLiteral(" neleží na žádném listu katastrální mapy, transformace neproběhla"));
    };
    for (TElement *e : m_linPar->Children()) {
        auto *element = ElementAs<TGeometryElement>(e);
        auto *line = element ? ElementAs<TPolyLineElement>(element->Geometry()) : nullptr;
        if (!line)
            continue;
        lines.push_back(line);
        for (int i = 0; i < line->CoordsCount(); ++i) {
            TCoordinate *vertex = line->GetOrientedCoordElement(i, true);
            if (!vertex || !seen.insert(vertex).second)
                continue;
            Moved m{vertex, 0, 0};
            // Returns before anything has been moved, so lines and texts still fit each other, and
            // the error set by offGrid keeps CreateModel from building areas.
            if (!map(vertex->GetX(), vertex->GetY(), m.x, m.y)) {
                offGrid(vertex->GetX(), vertex->GetY());
                return;
            }
            vertices.push_back(m);
        }
    }
    std::vector<std::pair<TtmpText *, std::pair<double, double>>> texts;
    if (TEntity *all = m_texts.get())
        for (TElement *e : all->Children())
            if (auto *text = ElementAs<TtmpText>(e)) {
                double nx = 0, ny = 0;
                if (!map(text->GetX(), text->GetY(), nx, ny)) {
                    offGrid(text->GetX(), text->GetY());
                    return;
                }
                texts.push_back({text, {nx, ny}});
            }
    // From here on no step can fail, so either everything moves or nothing does.
    for (const Moved &m : vertices) {
        m.vertex->SetX(m.x);
        m.vertex->SetY(m.y);
    }
    // Done in a loop of its own after all vertices are set: a line may share vertices with others,
    // and its rectangle and label data must come from final positions.
    for (TPolyLineElement *line : lines) {
        line->RecalculateRect();
        line->CalculateLabelProps();
    }
    // Move takes a shift and not a target: a text at x 100 that belongs at 130 is moved by 30.
    for (auto &[text, to] : texts)
        text->Move(to.first - text->GetX(), to.second - text->GetY());
    // Reached only when every point was mapped; the early returns above leave it alone.
    m_trafoFinished = true;
}

void TCreateParcelModelFromDGN::BuildAreas()
{
    SetProgressText(QStringLiteral("Tvorba ploch z liniové kresby ... ") + m_parcelyLevels);
    auto *builder = new TAreasFromClearLines;
    // The member holds the builder while its output is still being read.
    m_areaBuilder.replace(*this, builder);
    builder->SetNoProgress(true);
    builder->SetInput(m_linPar.get());
    builder->DoIt();
    auto *areas = ElementAs<TEntity>(builder->Output());
    // No error is set here. BuildParcels then searches an empty tree and counts each text in
    // TXErr.
    if (!areas) {
        m_areas.replace(*this, nullptr);
        return;
    }
    // The area string is the builder's; the areas are kept by an entity of
    // the import's own that outlives the builder.
    auto *kept = new TOwnerEntity;
    kept->SetName(QStringLiteral("Areas"));
    for (TElement *a : areas->Children())
        kept->AddElement(a);
    m_areas.replace(*this, kept);
    // Released last, once the areas have been handed to kept and kept is held by m_areas.
    m_areaBuilder.replace(*this, nullptr);
}

void TCreateParcelModelFromDGN::BuildParcels()
{
    Tgis_ParcelModel *parcels = model();
    const QString title = QStringLiteral("Tvorba parcel z ploch a textů ");
    SetProgressText(title);
    SetProgressText(title + QStringLiteral("... pracovní struktura"));
    TRectEntityQTree tree;
    tree.SetName(QStringLiteral("Areas QT"));
    // The tree lets each text find its area by position without testing every area. Without areas
    // it stays empty.
    if (TEntity *areas = m_areas.get()) {
        TAddEntityToQTree fill;
        fill.SetNoProgress(true);
        fill.SetInput(areas);
        fill.SetOutput(&tree);
        fill.DoIt();
    }
    TFindRectEntityInQTreeByXY finder;
    finder.SetInput(&tree);
    // No margin around the point, so a text just outside an area is not given to it.
    finder.SetTolerance(0);
    SetProgressText(title + QStringLiteral("... přenos atributů z textů"));

    // Zero means that neither the caller nor the drawing gave a code, and 1 takes its place.
    if (m_kuKod == 0)
        m_kuKod = 1;
    // AssignParcel passes neither a cadastre nor a group number, so both have to be created before
    // the first parcel.
    parcels->CreateKatastrCislo(m_kuKod);
    parcels->CreateSkupinaParcelCislo(1);

    TEntity *texts = m_texts.get();
    const std::vector<TElement *> all = texts ? texts->Children() : std::vector<TElement *>();
    SetMaxProgress(int(all.size()));
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i % 50 == 0)
            SetProgress(int(i));
        auto *text = ElementAs<TtmpText>(all[i]);
        if (!text)
            continue;
        // Searches with the middle of the text and not its insertion point, which may lie outside
        // a small parcel.
        const double x = text->CenterX(), y = text->CenterY();
        finder.SetX(x);
        finder.SetY(y);
        finder.DoIt();
        auto *area = ElementAs<TAreaElement>(finder.Output());
        if (!area) {
            // A text that hits no area makes no parcel; it is only counted, and the total can be
            // read as TXErr.
            ++m_txErr;
            continue;
        }
        // The area's label point moves to the text, so if several texts hit one area, the last one
        // decides.
        area->SetAbsRefX(x);
        area->SetAbsRefY(y);
        const QString value = text->Text();
        const qsizetype slash = value.indexOf(QLatin1Char('/'));
        bool ok = false;
        // "123/4" gives number 123 and subdivision 4, "57" gives 57 and 0, and "abc" gives 0 and
        // 0. An unreadable number does not stop the import.
        int parcis = (slash < 0 ? value : value.left(slash)).trimmed().toInt(&ok);
        if (!ok)
            parcis = 0;
        // Without a slash ok still holds the result for the main number; the reset below is then
        // harmless, as the subdivision is 0 already.
        int parpod = slash < 0 ? 0 : value.mid(slash + 1).trimmed().toInt(&ok);
        if (!ok)
            parpod = 0;
        AssignParcel(text, parcis, area, parpod);
    }
    // Done once after the loop, when all parts are in the layer, and not for each part.
    resetLayer(m_arePar.get());
    parcels->SetUpdateAll(true);
}

void TCreateParcelModelFromDGN::AssignParcel(TtmpText *, int parcis, TAreaElement *area, int parpod)
{
    Tgis_ParcelModel *parcels = model();
    // The area is not attached to the parcel itself but to a part created under it. If either
    // object cannot be made, the text is left without a parcel and is not counted in TXErr.
    Tgis_Parcela *parcel = parcels->CreateParcelaCislo(parcis, parpod, 0);
    if (!parcel)
        return;
    parcel->SetBarva(m_areParcelaColor);
    parcel->SetZnacka(1);
    // Takes no parcel as argument, so it has to follow directly after the call that created the
    // parcel it belongs to.
    Tgis_ParcelaCast *part = parcels->CreateParCast();
    if (!part)
        return;
    part->SetBarva(m_areParcelaColor);
    part->SetZnacka(1);
    part->AddGeometry(area);
    // The check keeps a part that already belongs to ARE_PAR from being added a second time.
    if (!part->IsMyOwner(m_arePar.get()))
        m_arePar->AddElement(part);
}

} // namespace pluvo
