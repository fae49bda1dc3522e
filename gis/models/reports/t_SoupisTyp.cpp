/*
 * Cuts a layer of stand areas by a layer of typology areas, sums the resulting pieces by typology
 * and writes the sums to a workbook as two tables with shares. A run goes through three stages in
 * fixed order: the lines of both layers are netted and indexed, stands are then overlaid one by
 * one, and the sums are finally sorted, turned into hectares and written. The stages hand data on
 * through members: two search trees feed the overlay, and two summaries of named records feed the
 * workbook. The summaries hold square metres until the writing stage converts them in place.
 */
#include "gis/models/reports/t_SoupisTyp.h"

#include "gis/models/reports/LineNetwork.h"
#include "gis/models/reports/ReportWorkbooks.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/geometry/overlay/AreaInsidePoint.h"
#include "platform/geometry/overlay/StageTool.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/t_SortElements.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/port/ui/Host.h"

#include <QDir>

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TSoupisTyp, TTool, "t_SoupisTyp")

void TSoupisTyp::declareProperties(PropertyTable<TSoupisTyp> &t)
{
    t.add("AreTYP", &Self::AreTYP, &Self::SetAreTYP);
    t.add("LinTYP", &Self::LinTYP, &Self::SetLinTYP);
    t.add("ARE_", &Self::ARE_, &Self::SetARE_);
    t.add("LIN_", &Self::LIN_, &Self::SetLIN_);
    t.add("Caption", &Self::Caption, &Self::SetCaption);
    // Read-only here means there is no setter; reading one of these can still create an empty
    // element, because the getters below make what is absent.
    t.readOnly("Lines", &Self::Lines);
    t.readOnly("LevelQT", &Self::LevelQT);
    t.readOnly("AreTypQTree", &Self::AreTypQTree);
    t.readOnly("LTs", &Self::LTs);
    t.readOnly("SLTs", &Self::SLTs);
}

namespace {

// Pieces on no typology area are summed under this key.
const QString kSoupisTypUnknown = QStringLiteral("?");

// Gives an empty string when the record is no entity, lacks the named element or holds it as
// another type, so such a cell is written as empty text.
QString soupisTypText(const TElement *record, const QString &name)
{
    const auto *entity = dynamic_cast<const TEntity *>(record);
    const auto *text = entity ? dynamic_cast<const TStringElement *>(entity->FindElementName(name)) : nullptr;
    return text ? text->Value() : QString();
}

// Returns the record's own element rather than a copy, so callers add to the sum or convert it in
// place. Null means the record has no float "ARE", and callers must test for it.
TFloatElement *soupisTypArea(const TElement *record)
{
    const auto *entity = dynamic_cast<const TEntity *>(record);
    return entity ? dynamic_cast<TFloatElement *>(entity->FindElementName(QStringLiteral("ARE"))) : nullptr;
}

// Hectares of square metres, to four decimals, halves away from zero.
double soupisTypHectares(double squareMetres)
{
    // The rounding falls on whole square metres: 12345.678 becomes 12346, which gives 1.2346 ha.
    return std::round(squareMetres / 10000.0 * 10000.0) / 10000.0;
}

} // namespace

// This getter and the four below create their element on demand, which is why the stages can drop
// an old result with replace(nullptr) and then simply call the getter to get a fresh one.
TPolyLineString *TSoupisTyp::Lines()
{
    return m_lines.getOrCreate(*this, QStringLiteral("Lines"));
}

TRectEntityQTree *TSoupisTyp::LevelQT()
{
    return m_levelQt.getOrCreate(*this, QStringLiteral("LEVEL QT"));
}

TRectEntityQTree *TSoupisTyp::AreTypQTree()
{
    return m_areTypQt.getOrCreate(*this, QStringLiteral("ARETYP QT"));
}

// Keyed by the LT text alone, with one extra record for pieces on no typology area.
TOwnerEntity *TSoupisTyp::LTs()
{
    return m_lts.getOrCreate(*this, QStringLiteral("LT"));
}

// Keyed by SLT, CHS and PCHS joined, so the same SLT with a different CHS gets its own row.
TOwnerEntity *TSoupisTyp::SLTs()
{
    return m_slts.getOrCreate(*this, QStringLiteral("SLT"));
}

// Refuses to start unless all four inputs are set. The order of the stages matters, as each one
// reads what the previous one left in the members.
void TSoupisTyp::DoIt()
{
    if (!AreTYP() || !LinTYP() || !ARE_() || !LIN_()) {
        port::showMessage(QStringLiteral("Chybí vstupní parametry !"));
        return;
    }
    StartProgress(QStringLiteral("Soupis typologie"), 0, 0);
    SetProgressText(QStringLiteral("příprava ..."));
    BuildLineIndex();
    ComputeOverlay();
    const bool written = WriteWorkbook();
    EndProgress();
    // The end names the file written; a workbook that was not saved was
    // told already (or the person cancelled its file), and is not called
    // done.
    if (written)
        port::host().showMessage(QStringLiteral("Soupis typologie je zapsán do sešitu\n%1")
                                     .arg(QDir::toNativeSeparators(m_workbookPath)),
                                 QStringLiteral("Soupis typologie"), port::MsgIcon::Information);
}

void TSoupisTyp::BuildLineIndex()
{
    TEntity *typLines = LinTYP();
    TEntity *standLines = LIN_();
    if (!typLines || !standLines)
        return;
    SetProgressText(QStringLiteral("Kopírování linií"));
    ProcessPendingMessages();
    // Both line sets are netted together, so that a typology line is cut
    // where a stand line crosses it and the other way round.
    m_lines.replace(*this, nullptr);
    NetLayerLines(typLines, standLines, *Lines(), [this] {
        SetProgressText(QStringLiteral("... a spojení linií"));
        ProcessPendingMessages();
    });

    SetProgressText(QStringLiteral("QTree linií..."));
    ProcessPendingMessages();
    // The tree is dropped and refilled only after the netting, since the overlay has to find the
    // cut lines and not the original ones.
    m_levelQt.replace(*this, nullptr);
    FillLineTree(*LevelQT(), Lines());
    SetProgressText(QStringLiteral("QTree ploch..."));
    ProcessPendingMessages();
    m_areTypQt.replace(*this, nullptr);
    // Without typology areas the tree stays uncreated, and overlayStand then skips the stand.
    if (TEntity *areas = AreTYP())
        FillLineTree(*AreTypQTree(), areas);
}

void TSoupisTyp::ComputeOverlay()
{
    SetProgressText(QStringLiteral("Hledání překryvů ..."));
    // Both summaries start anew, otherwise a second run would add square metres to sums already
    // converted to hectares.
    m_lts.replace(*this, nullptr);
    m_slts.replace(*this, nullptr);
    TEntity *stands = ARE_();
    if (!stands)
        return;
    SetMaxProgress(stands->GetLastIndex());
    // The layer is looked up anew after every turn of the message loop: a
    // handler may have freed it.
    for (int i = 0;; ++i) {
        stands = ARE_();
        if (!stands || i >= stands->GetCount())
            break;
        overlayStand(stands->Children()[size_t(i)]);
        SetProgress(i);
        ProcessPendingMessages();
    }
}

// Rebuilds areas from the netted lines around one stand and adds those lying in the stand to both
// summaries. It needs the two trees from BuildLineIndex and does nothing when either is absent.
void TSoupisTyp::overlayStand(TElement *element)
{
    auto *stand = dynamic_cast<TGeometryElement *>(element);
    if (!stand || !stand->Geometry() || !m_levelQt || !m_areTypQt)
        return;
    // The search uses the stand's bounding box, so lines of neighbouring stands can come along and
    // close into pieces outside this stand; the point test below drops those.
    Owned<TPolyLineString> nearby =
        LinesNear(m_levelQt.get(), stand->MinX(), stand->MinY(), stand->MaxX(), stand->MaxY());
    if (nearby->NoElements())
        return;
    Owned<TTool> builder = MakeStageTool(QStringLiteral("TAreasFromClearLines"));
    if (!builder)
        return;
    TElement *made = RunStageTool(*builder, nearby.get());
    auto *pieces = dynamic_cast<TEntity *>(made);
    Owned<TFindRectEntityInQTreeByXY> finder(new TFindRectEntityInQTreeByXY);
    if (pieces)
        for (TElement *p : pieces->Children()) {
            auto *piece = dynamic_cast<TAreaElement *>(p);
            // One inner point decides for the whole piece, both for the stand and for the typology
            // area. This relies on the netting, which cut the lines where the layers cross, so
            // that a piece does not straddle a boundary.
            double x = 0, y = 0;
            // A piece inside another stand is counted with that stand.
            if (!piece || !AreaInsidePoint(*piece, x, y) || !stand->IsHitByXY(x, y, 0.0))
                continue;
            const double area = piece->GetArea();
            finder->SetInput(m_areTypQt.get());
            finder->SetX(x);
            finder->SetY(y);
            finder->SetTolerance(0.0);
            finder->DoIt();
            if (TElement *typ = finder->Output()) {
                const QString lt = typ->GetPropertyStringByName(QStringLiteral("LT"));
                const QString slt = typ->GetPropertyStringByName(QStringLiteral("SLT"));
                const QString chs = typ->GetPropertyStringByName(QStringLiteral("CHS"));
                const QString pchs = typ->GetPropertyStringByName(QStringLiteral("PCHS"));
                // The LT record keeps the CHS and PCHS of the first piece that created it; later
                // pieces with the same LT only add area.
                addToRecord(*LTs(), lt, lt, chs, pchs, area);
                addToRecord(*SLTs(), slt + chs + pchs, slt, chs, pchs, area);
            } else {
                addToRecord(*LTs(), kSoupisTypUnknown, kSoupisTypUnknown, QStringLiteral("0"), QString(),
                            area);
                addToRecord(*SLTs(), kSoupisTypUnknown, kSoupisTypUnknown, QStringLiteral("0"), QString(),
                            area);
            }
        }
    // Must come after the loop, because the pieces belong to the output released here. It is also
    // reached when the output was not an entity.
    FreeStageOutput(std::move(builder), made);
}

// Finds the record by key, or creates it with a zero area, then adds the piece. The name, CHS and
// PCHS are stored only on creation, so for an existing key the passed values are ignored.
void TSoupisTyp::addToRecord(TOwnerEntity &summary, const QString &key, const QString &name,
                             const QString &chs, const QString &pchs, double area)
{
    auto *record = dynamic_cast<TOwnerEntity *>(summary.FindElementName(key));
    if (!record) {
        record = new TOwnerEntity;
        record->SetName(key);
        record->AddElement(TStringElement::CreateAll(QStringLiteral("NAM"), name));
        record->AddElement(TStringElement::CreateAll(QStringLiteral("CHS"), chs));
        record->AddElement(TStringElement::CreateAll(QStringLiteral("PCHS"), pchs));
        record->AddElement(TFloatElement::CreateAll(QStringLiteral("ARE"), 0.0));
        summary.AddElement(record);
    }
    if (TFloatElement *are = soupisTypArea(record))
        are->SetValue(are->Value() + area);
}

// Returns true only when the workbook was handed over, and leaves its path in m_workbookPath for
// the closing message. It may run once per overlay, since it converts the summaries in place.
bool TSoupisTyp::WriteWorkbook()
{
    SetProgressText(QStringLiteral("Inicializace Excelu ..."));
    auto book = std::make_shared<SessionWorkbook>();
    book->workbook = excel::Workbook::create(QStringLiteral("Typologie"));
    excel::Sheet &sheet = *book->workbook->sheetAt(0);

    for (TOwnerEntity *summary : {SLTs(), LTs()}) {
        Owned<TSortElementsByString> sort(new TSortElementsByString);
        // Rows are ordered by the record's key, not by the "NAM" text shown; for the SLT table
        // that key also includes CHS and PCHS.
        sort->SetPropertyName(QStringLiteral("Name"));
        sort->SetInput(summary);
        sort->DoIt();
    }
    // Hectares rounded to four decimals; the totals sum the rounded values.
    auto toHectares = [](TOwnerEntity *summary) {
        double total = 0;
        for (TElement *record : summary->Children())
            if (TFloatElement *are = soupisTypArea(record)) {
                // Overwrites square metres with hectares, so a second pass over the same summary
                // would divide again.
                are->SetValue(soupisTypHectares(are->Value()));
                total += are->Value();
            }
        return total;
    };
    // The two totals can differ slightly because rounding is done per record. Two SLT records of
    // 10.4 m² in one LT give 0.0010 + 0.0010 = 0.0020 ha, while the LT record of 20.8 m² gives
    // 0.0021 ha.
    const double totalSlt = toHectares(SLTs());
    const double totalLt = toHectares(LTs());

    // The substitute caption is stored in the member, so it remains as the Caption property after
    // the run.
    if (m_caption.isEmpty())
        m_caption = QStringLiteral("Bez názvu...");
    const QString areaFormat = WorkbookFormatCode(LocalZeroFormat(QStringLiteral("0.00")));
    const QString shareFormat = WorkbookFormatCode(LocalZeroFormat(QStringLiteral("0.0"))) + u'%';
    const QString totalFormat = areaFormat + QStringLiteral(" \"ha\"");
    sheet.setString(1, 1, m_caption);
    sheet.setFontSize({1, 1, 1, 1}, 12);
    sheet.setFontBold({1, 1, 1, 1}, true);

    // Rows and columns count from 1, and writeBlock moves this shared row on. With three SLT
    // records the header is in row 2, the records in 3 to 5, the sum in 6, row 7 stays empty and
    // the LT header lands in row 8.
    int r = 2;
    auto writeBlock = [&](const QString &keyCaption, TOwnerEntity *summary, double total) {
        const QStringList header{keyCaption, QStringLiteral("CHS"), QStringLiteral("PCHS"),
                                 QStringLiteral("PLOCHA"), QStringLiteral("%")};
        for (int c = 0; c < header.size(); ++c)
            sheet.setString(r, c + 1, header[c]);
        sheet.setHorizontalAlignment({r, 1, r, 5}, QStringLiteral("center"));
        ++r;
        for (TElement *record : summary->Children()) {
            const TFloatElement *are = soupisTypArea(record);
            const double hectares = are ? are->Value() : 0;
            sheet.setString(r, 1, soupisTypText(record, QStringLiteral("NAM")));
            sheet.setString(r, 2, soupisTypText(record, QStringLiteral("CHS")));
            sheet.setString(r, 3, soupisTypText(record, QStringLiteral("PCHS")));
            sheet.setNumber(r, 4, hectares);
            sheet.setNumberFormat({r, 4, r, 4}, areaFormat);
            // A share of nothing is left empty rather than a division by 0.
            if (total != 0) {
                // Stored as a fraction, which the percent format shows times one hundred: 2.5 ha
                // of 10 ha is 0.25 and reads as 25 percent.
                sheet.setNumber(r, 5, hectares / total);
                sheet.setNumberFormat({r, 5, r, 5}, shareFormat);
            }
            ++r;
        }
        // The total stands under "PLOCHA" with the rows it sums; its unit
        // is part of its display format, so no text sits under a heading
        // it does not belong to.
        sheet.setString(r, 1, QStringLiteral("SUMA"));
        sheet.setNumber(r, 4, total);
        sheet.setNumberFormat({r, 4, r, 4}, totalFormat);
        sheet.setFontBold({r, 1, r, 4}, true);
        ++r;
    };
    writeBlock(QStringLiteral("SLT"), SLTs(), totalSlt);
    ++r; // one empty row
    writeBlock(QStringLiteral("LT"), LTs(), totalLt);
    // Cleared before the handover, so a failed or cancelled save does not leave the path of an
    // earlier run behind.
    m_workbookPath.clear();
    if (!HandOverWorkbook(book))
        return false;
    m_workbookPath = book->path;
    return true;
}

} // namespace pluvo
