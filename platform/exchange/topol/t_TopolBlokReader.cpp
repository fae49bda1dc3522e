#include "platform/exchange/topol/t_TopolBlokReader.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/shapes/e_RectElements.h"

#include "platform/geometry/plane/e_Rectangle.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <vector>

namespace pluvo {

using namespace topol;

PLUVO_DEFINE_CLASS(TTopoLBlokReader, TTopoLReader, "t_TopolBlokReader")
PLUVO_DEFINE_CLASS_NOPROPS(TGetTopolPathExts, TTool, "t_TopolBlokReader")

void TTopoLBlokReader::declareProperties(PropertyTable<TTopoLBlokReader> &t)
{
    t.readOnly("CodePage", &Self::CodePage);
    t.add("ReadAreaAsBoundary", &Self::ReadAreaAsBoundary, &Self::SetReadAreaAsBoundary);
    t.writeOnly("Block", &Self::SetBlock);
    t.add("Layer", &Self::Layer, &Self::SetLayer);
}

QString TTopoLBlokReader::NumberToPropertyName(int number)
{
    return script::parameterAt(number, {"Block", "Layer"});
}

void TTopoLBlokReader::DoIt()
{
    TTool::DoIt();
    const QString layer = m_layer.trimmed().toUpper();
    TRectEntity *read = nullptr;
    if (layer.isEmpty())
        read = ReadBlock();
    else if (layer == QLatin1String("ARE"))
        read = ReadAreas();
    else if (layer == QLatin1String("LIN"))
        read = ReadLines();
    else if (layer == QLatin1String("PNT"))
        read = ReadPoints();
    else if (layer == QLatin1String("TXT"))
        read = ReadTexts();
    else if (layer == QLatin1String("LINSYM"))
        read = ReadLineSymbols();
    if (read)
        ElementHandles::refOf(read);
    SetOutput(read);
}

namespace {

// A father chain that returns to an area being read.
class ETopolFatherLoop : public std::runtime_error {
public:
    ETopolFatherLoop() : std::runtime_error("father loop") {}
};

// Makes the object reader for the folder; none when that raises (a
// missing strings file of the texts).
template <typename Reader> std::unique_ptr<Reader> makeBlockObjectReader(const QString &folder, TWCS *wcs)
{
    auto reader = std::make_unique<Reader>();
    try {
        reader->CreateBlockWCS(folder, wcs);
    } catch (const std::exception &) {
        return nullptr;
    }
    return reader;
}

// The object reader of a layer for the block reader's folder; none, with
// the layer's protocol line, when it cannot be made.
template <typename Reader> std::unique_ptr<Reader> makeLayerReader(TTopoLBlokReader &block, const QString &failText)
{
    // The files the block's earlier layers read are not read again.
    topol::LoadedFiles::Use keptFiles(block.KeptFiles());
    auto reader = makeBlockObjectReader<Reader>(block.BlockName(), block.GetWCS());
    if (!reader)
        block.SetProtocol(failText + block.BlockName());
    return reader;
}

// Frees a map object no layer or slot keeps beside the one letting it go.
void freeUnlessShared(TElement *element)
{
    if (element && element->GetOwnersCount() < 2)
        delete element;
}

// Runs the records of one layer between StartGauge and EndGauge; an error
// (a missing file included) posts the layer's reading-error line. `finish`
// runs after the records, before the error line and the end of the gauge.
template <typename Step, typename Finish>
void readLayerRecords(TTopoLBlokReader &block, TTopoLReader &reader, int first, const QString &errorText,
                      Step &&step, Finish &&finish)
{
    reader.StartGauge();
    // A file cut inside a record reads its whole records; the cut is said,
    // since the objects after it are missing from the layer.
    if (const int trailing = reader.TrailingBytes(); trailing > 0)
        block.SetProtocol(QStringLiteral("%1: soubor %2 končí uprostřed záznamu č.%3 (%4 z %5 bajtů); "
                                         "čte se jen %6 celých záznamů")
                              .arg(block.BlockName(), QFileInfo(reader.FilePath()).fileName())
                              .arg(reader.Size())
                              .arg(trailing)
                              .arg(reader.RecordSize())
                              .arg(reader.Size()));
    try {
        if (!reader.HasStream())
            throw ETopolReadError("no file");
        reader.SeekTo(first);
        for (int index = first; index < reader.Size(); ++index)
            step(index);
    } catch (const std::exception &) {
        finish();
        block.SetProtocol(errorText + block.BlockName());
        reader.EndGauge();
        return;
    }
    finish();
    reader.EndGauge();
}

// Record numbers as a short text: runs joined, "3, 5–9".
QString recordRuns(const std::vector<int> &records)
{
    QStringList runs;
    for (size_t i = 0; i < records.size();) {
        size_t j = i;
        while (j + 1 < records.size() && records[j + 1] == records[j] + 1)
            ++j;
        runs << (j == i ? QString::number(records[i])
                        : QStringLiteral("%1–%2").arg(records[i]).arg(records[j]));
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}

// The records of a layer's file that hold nothing readable (only bytes 00
// or only bytes FF) are said in one line and not read: the objects they
// held are missing from the layer.
std::vector<int> reportBlankRecords(TTopoLBlokReader &block, const TTopoLReader &reader, const QString &objects)
{
    std::vector<int> blank = reader.BlankRecords(1);
    if (!blank.empty())
        block.SetProtocol(QStringLiteral("%1: soubor %2 má nečitelné záznamy (jen bajty 00 nebo FF) č. %3; %4 z nich "
                                         "nebyly načteny")
                              .arg(block.BlockName(), QFileInfo(reader.FilePath()).fileName(), recordRuns(blank),
                                   objects));
    return blank;
}

bool isBlank(const std::vector<int> &blank, int index)
{
    return std::binary_search(blank.begin(), blank.end(), index);
}

template <typename Step>
void readLayerRecords(TTopoLBlokReader &block, TTopoLReader &reader, int first, const QString &errorText,
                      Step &&step)
{
    readLayerRecords(block, reader, first, errorText, std::forward<Step>(step), [] {});
}

// A collection of the layer, named and with the settings handed over.
template <typename Collection> Collection *newLayer(TTopoLBlokReader &block, const QString &type)
{
    auto *collection = new Collection;
    block.NameCollection(collection, type);
    return collection;
}

// Adds the element when it is within the limits, and takes it out again
// when the condition rejects it; false when it was let go.
bool addWithinLimits(TTopoLBlokReader &block, TTopoLReader &reader, TRectEntity &collection, TElement *element)
{
    if (!block.OKInRectLimits(element)) {
        freeUnlessShared(element);
        return false;
    }
    collection.AddAndUpdateRect(element);
    if (reader.OKCondition(element))
        return true;
    collection.RemoveElement(element);
    freeUnlessShared(element);
    return false;
}

} // namespace

TTopoLBlokReader::TTopoLBlokReader() = default;

TTopoLBlokReader::~TTopoLBlokReader() = default;

void TTopoLBlokReader::CreateBlock(const QString &blockDirectory)
{
    m_readAreas = true;
    m_loadedFiles.Clear();
    auto *info = new TTopoLBlokInfoReader;
    info->CreateBlock(blockDirectory);
    m_infoReader.replace(*this, info);
    SetBlockName(blockDirectory);
    SetWCS(info->GetWCS());
    m_codePage = info->GetCodePage();
}

void TTopoLBlokReader::PassSettings(TTopoLReader &reader)
{
    reader.SetFiltrDruhu(FiltrDruhu());
    reader.SetRectLimits(RectLimits());
    reader.SetMinSize(MinSize());
    reader.SetCondition(Condition());
    reader.SetOnNewObject(OnNewObject());
    if (ReplacesBarva())
        reader.SetBarva(Barva());
    if (ReplacesZnacka())
        reader.SetZnacka(Znacka());
}

void TTopoLBlokReader::NameCollection(TRectEntity *collection, const QString &type) const
{
    if (!collection)
        return;
    collection->SetName(BlockName() + QLatin1Char(' ') + type);
    if (auto *layer = dynamic_cast<TGeometryElementCollection *>(collection)) {
        layer->SetBlockName(BlockName());
        layer->SetTYPE(type);
    }
}

bool TTopoLBlokReader::OKInRectLimits(const TElement *element) const
{
    const TRectEntity *limits = RectLimits();
    const auto *object = ElementAs<const TGeometryElement>(element);
    const TGeometry *geometry = object ? object->Geometry() : nullptr;
    if (!limits || !geometry)
        return true;
    const double minX = limits->MinX(), minY = limits->MinY(), maxX = limits->MaxX(), maxY = limits->MaxY();
    if (geometry->Is<TPointElement>())
        return geometry->IsInsideRegion(minX, minY, maxX, maxY);
    if (geometry->Is<TPolyLineElement>() || geometry->Is<TAreaElement>())
        return geometry->IsOverRegion(minX, minY, maxX, maxY);
    return true;
}

// ---------------------------------------------------------------- layers

TPointCollection *TTopoLBlokReader::ReadPoints()
{
    auto reader = makeLayerReader<TTopolPointReader>(*this, QStringLiteral("Chybný nebo neexistující soubor Bodů -"));
    if (!reader)
        return nullptr;
    PassSettings(*reader);
    auto *collection = newLayer<TPointCollection>(*this, QStringLiteral("PNT"));
    readLayerRecords(*this, *reader, 0, QStringLiteral("Chyba čtení Bodů -"), [&](int) {
        if (TTopolPointElement *point = reader->ReadPoint())
            addWithinLimits(*this, *reader, *collection, point);
    });
    return collection;
}

TPolyLineCollection *TTopoLBlokReader::ReadLines()
{
    auto reader = makeLayerReader<TTopolLinReader>(*this, QStringLiteral("Chybný nebo neexistující soubor Linií -"));
    if (!reader)
        return nullptr;
    PassSettings(*reader);
    auto *collection = newLayer<TPolyLineCollection>(*this, QStringLiteral("LIN"));
    // Each line goes into the layer at once; the layer's box is extended
    // by the lines' boxes together, before anything that may pump messages
    // (a progress step) and at the end. With a condition or a new-object
    // event, which may look at the layer, line by line.
    const bool lineByLine = bool(reader->OnNewObject()) || !reader->Condition().isEmpty();
    collection->ReserveChildren(reader->Size());
    TBoxRun boxes;
    readLayerRecords(
        *this, *reader, 0, QStringLiteral("Chyba čtení Linií -"),
        [&](int) {
            if (reader->NextReadReportsProgress())
                boxes.PutOn(*collection);
            TTopolLineElement *line = reader->ReadLin();
            if (!line)
                return;
            if (lineByLine) {
                collection->AddAndUpdateRect(line);
                return;
            }
            boxes.Take(line);
            collection->AddElement(line);
        },
        [&] { boxes.PutOn(*collection); });
    return collection;
}

TPointCollection *TTopoLBlokReader::ReadLineSymbols()
{
    auto reader = makeLayerReader<TTopolLinReader>(*this, QStringLiteral("Chybný soubor Linií -"));
    if (!reader)
        return nullptr;
    reader->SetFiltrDruhu(FiltrDruhu());
    reader->SetRectLimits(RectLimits());
    auto *collection = newLayer<TPointCollection>(*this, QStringLiteral("LINSYM"));
    readLayerRecords(*this, *reader, 0, QStringLiteral("Chyba čtení liniových symbolů -"), [&](int) {
        if (TTopolPointElement *symbol = reader->ReadLineSymbol())
            addWithinLimits(*this, *reader, *collection, symbol);
    });
    return collection;
}

TAreaCollection *TTopoLBlokReader::ReadAreas()
{
    auto reader = makeLayerReader<TTopolAreaReader>(*this, QStringLiteral("Chybný nebo neexistující soubor Ploch -"));
    if (!reader)
        return nullptr;
    return ReadAreasOf(*reader);
}

TAreaCollection *TTopoLBlokReader::ReadAreasOf(TTopolAreaReader &reader)
{
    PassSettings(reader);
    auto *collection = newLayer<TAreaCollection>(*this, QStringLiteral("ARE"));
    collection->ReserveChildren(reader.Size());
    m_areaReader = &reader;
    m_areaRegister = nullptr;
    m_areasInProgress.clear();
    const std::vector<int> blank = reportBlankRecords(*this, reader, QStringLiteral("plochy"));
    readLayerRecords(*this, reader, 1, QStringLiteral("Chyba čtení Ploch - "), [&](int index) {
        if (!isBlank(blank, index))
            ReadAreaRecord(collection, index);
        else
            reader.SeekTo(index + 1);
    });
    m_areaReader = nullptr;
    return collection;
}

TTextCollection *TTopoLBlokReader::ReadTexts()
{
    auto reader = makeLayerReader<TTopolTextReader>(*this, QStringLiteral("Chybný nebo neexistující soubor Textů -"));
    if (!reader)
        return nullptr;
    PassSettings(*reader);
    reader->SetCodePage(m_codePage);
    auto *collection = newLayer<TTextCollection>(*this, QStringLiteral("TXT"));
    const std::vector<int> blank = reportBlankRecords(*this, *reader, QStringLiteral("texty"));
    readLayerRecords(*this, *reader, 0, QStringLiteral("Chyba čtení Textů - "), [&](int index) {
        if (isBlank(blank, index)) {
            reader->SeekTo(index + 1);
            return;
        }
        if (TTopolTextElement *text = reader->ReadText(index)) {
            text->SetCodePage(m_codePage);
            collection->AddAndUpdateRect(text);
            if (!reader->OKCondition(text)) {
                collection->RemoveElement(text);
                freeUnlessShared(text);
            }
        }
    });
    return collection;
}

TRectEntity *TTopoLBlokReader::ReadBlock()
{
    auto *block = new TRectEntity;
    block->SetName(QStringLiteral("BLOK: ") + BlockName());
    TPolyLineCollection *lines = ReadLines();
    if (m_readAreas)
        if (TAreaCollection *areas = ReadAreas())
            block->AddAndUpdateRect(areas);
    if (lines)
        block->AddAndUpdateRect(lines);
    if (TPointCollection *points = ReadPoints())
        block->AddAndUpdateRect(points);
    if (TTextCollection *texts = ReadTexts())
        block->AddAndUpdateRect(texts);
    return block;
}

// ---------------------------------------------------------------- areas

TTopolAreaElement *TTopoLBlokReader::ReadAreaRecord(TRectEntity *collection, int index)
{
    TTopolAreaReader *reader = m_areaReader;
    if (!reader)
        return nullptr;
    const TPlocha plo = reader->ReadTopolPlocha(index);
    if (!plo.IsValidArea() || index == 0 || !reader->OKRectLimits(plo.OpsanyObdelnik))
        return nullptr;
    if (m_areasInProgress.count(index))
        throw ETopolFatherLoop();

    // The father first; the enclave becomes its hole unless it has one
    // there already.
    auto fatherStep = [&](TTopolAreaElement *area) {
        if (plo.CisloOtce == plo.Cislo) {
            SetProtocol(QStringLiteral("Jako otce má plocha č.%1 sama sebe !").arg(plo.Cislo));
            return;
        }
        if (plo.CisloOtce <= 0)
            return;
        TTopolAreaElement *father = nullptr;
        m_areasInProgress.insert(index);
        try {
            father = ReadAreaRecord(collection, plo.CisloOtce);
        } catch (const std::exception &) {
            SetProtocol(QStringLiteral("Import: plocha č.%1 má chybně číslo otce !").arg(plo.Cislo));
        }
        m_areasInProgress.erase(index);
        auto *fatherArea = father ? ElementAs<TAreaElement>(father->Geometry()) : nullptr;
        const TGeometry *geometry = area->Geometry();
        if (!fatherArea || !geometry || fatherArea->GetHoleByXY(geometry->GetX(), geometry->GetY()))
            return;
        if (TPolyLineAreaElement *hole = reader->ReadHoleBoundary(plo))
            fatherArea->AddHole(hole);
    };
    auto accepted = [&](TTopolAreaElement *area) {
        return reader->OKFiltr(kTypeArea, area) && reader->OKCondition(area);
    };

    TTopolBlockRegister *reg = reader->GetRegister();
    // The area register, looked up among the block's registers until found.
    TObjectRegister *areas = reg ? m_areaRegister.get() : nullptr;
    if (reg && !(areas && HasOnlyOwner(areas, reg))) {
        areas = reg->FindObjectRegister(kTypeArea);
        m_areaRegister = areas;
        // A slot for every area record, taken once.
        if (areas)
            areas->ReserveChildren(reader->Size());
    }
    if (auto *known = ElementAs<TTopolAreaElement>(areas ? areas->GetObject(plo.Cislo) : nullptr)) {
        fatherStep(known);
        if (!accepted(known))
            return nullptr;
        if (collection && collection->IndexOf(known) < 0)
            collection->AddAndUpdateRect(known);
        return known;
    }

    TTopolAreaElement *area = m_readAreaAsBoundary ? reader->ReadBoundary(plo) : reader->ReadAreaFromLines(plo);
    if (!area)
        return nullptr;
    fatherStep(area);
    if (TObjectRegister *found = m_areaRegister.get(); found && reg && HasOnlyOwner(found, reg)) {
        // As the block register hands an area object on.
        found->RegisterMadeObject(area);
        reg->UpdateRect(area);
    } else if (reg) {
        reg->RegisterObject(area);
    }
    if (!accepted(area)) {
        delete area;
        return nullptr;
    }
    // The boundary mode told the new-object event already.
    if (!m_readAreaAsBoundary)
        reader->DoNewObject(area);
    if (collection)
        collection->AddAndUpdateRect(area);
    return area;
}

// ---------------------------------------------------------------- extent scans

namespace {

// Runs the scan over every record after the header of an object reader
// made for the element's path; a reader that cannot be made, or a read
// that fails, ends the scan with what it counted.
template <typename Reader, typename Step>
bool scanBlockExtent(TTopoLBlokReader &block, TPathRectInfoElement *pathEl, Step &&step)
{
    if (!pathEl)
        return false;
    auto reader = makeBlockObjectReader<Reader>(pathEl->Path(), block.GetWCS());
    if (!reader)
        return false;
    reader->SetFiltrDruhu(block.FiltrDruhu());
    reader->SetRectLimits(block.RectLimits());
    bool counted = false;
    try {
        for (int index = 1; index < reader->Size(); ++index) {
            reader->SeekTo(index);
            counted = step(*reader, index) || counted;
        }
    } catch (const std::exception &) {
    }
    return counted;
}

void extendPathRect(TPathRectInfoElement &pathEl, const TDoubleRect &r)
{
    pathEl.GetRect()->UpdateByDoubleRect(r);
}

void extendPathPoint(TPathRectInfoElement &pathEl, const TTopoLReader &reader, const TSour &sour)
{
    double x, y;
    reader.SourToICS(sour, x, y);
    pathEl.GetRect()->UpdateByXY(x, y);
}

} // namespace

bool TTopoLBlokReader::ReadLinesExtInfo(TPathRectInfoElement *pathEl)
{
    return scanBlockExtent<TTopolLinReader>(*this, pathEl, [&](TTopolLinReader &reader, int index) {
        const TLin r = reader.ReadTopolLin(index);
        if (r.Deleted() || !reader.OKRectLimits(r.OpsanyObdelnik) || r.IsCurve())
            return false;
        pathEl->SetL(true);
        extendPathRect(*pathEl, reader.GetRect(r.OpsanyObdelnik));
        return true;
    });
}

bool TTopoLBlokReader::ReadAreasExtInfo(TPathRectInfoElement *pathEl)
{
    return scanBlockExtent<TTopolAreaBoundaryReader>(*this, pathEl, [&](TTopolAreaBoundaryReader &reader, int index) {
        const TPlocha r = reader.ReadTopolPlocha(index);
        if (!r.IsValidArea() || !reader.OKRectLimits(r.OpsanyObdelnik))
            return false;
        pathEl->SetA(true);
        extendPathRect(*pathEl, reader.GetRect(r.OpsanyObdelnik));
        return true;
    });
}

bool TTopoLBlokReader::ReadPointsExtInfo(TPathRectInfoElement *pathEl)
{
    return scanBlockExtent<TTopolPointReader>(*this, pathEl, [&](TTopolPointReader &reader, int) {
        const TBod r = DecodeBod(reader.ReadIt());
        if (r.Deleted() || !r.InRange())
            return false;
        pathEl->SetP(true);
        extendPathPoint(*pathEl, reader, r.Sour);
        return true;
    });
}

bool TTopoLBlokReader::ReadTextsExtInfo(TPathRectInfoElement *pathEl)
{
    return scanBlockExtent<TTopolTextReader>(*this, pathEl, [&](TTopolTextReader &reader, int) {
        const TNapis r = DecodeNapis(reader.ReadIt());
        if (r.Deleted())
            return false;
        pathEl->SetT(true);
        extendPathPoint(*pathEl, reader, r.Sour);
        return true;
    });
}

bool TTopoLBlokReader::ReadBlockExts(TPathRectInfoElement *pathEl)
{
    if (!pathEl)
        return false;
    pathEl->Reset();
    const bool lines = ReadLinesExtInfo(pathEl);
    const bool areas = ReadAreasExtInfo(pathEl);
    const bool points = ReadPointsExtInfo(pathEl);
    const bool texts = ReadTextsExtInfo(pathEl);
    return lines || areas || points || texts;
}

// ---------------------------------------------------------------- path extents

void TGetTopolPathExts::DoIt()
{
    auto *pathEl = ElementAs<TPathRectInfoElement>(Input());
    if (!pathEl)
        return;
    pathEl->Reset();
    const QString path = pathEl->Path();
    if (QFileInfo(path).suffix().toUpper() == QLatin1String("BLK")) {
        TTopoLBlokReader reader;
        reader.CreateBlock(path);
        reader.ReadBlockExts(pathEl);
        return;
    }
    // Any other path is a raster file. The raster element belongs to the
    // map display, above this library: it is made by its registered class
    // name, activated on the file and asked for its rectangle.
    pathEl->SetR(true);
    if (!QFileInfo::exists(path))
        return;
    const ClassInfo *rasterClass = GetRegisteredClass(QStringLiteral("TRaster"));
    if (!rasterClass || !rasterClass->create || !rasterClass->inheritsFrom(TRectEntity::staticClass()))
        return;
    std::unique_ptr<TRectEntity> raster(static_cast<TRectEntity *>(rasterClass->create()));
    raster->SetPropertyStringByName(QStringLiteral("FileName"), path);
    raster->SetPropertyBooleanByName(QStringLiteral("Active"), true);
    if (raster->IsValid())
        pathEl->UpdateRect(raster.get());
}

} // namespace pluvo
