#include "gis/models/reports/t_SoupisParcel.h"

#include "gis/models/reports/LineNetwork.h"
#include "gis/models/reports/ReportWorkbooks.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/geometry/overlay/AreaInsidePoint.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/t_SortElements.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/excel/Workbook.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TSoupisParcel, TTool, "t_SoupisParcel")

void TSoupisParcel::declareProperties(PropertyTable<TSoupisParcel> &t)
{
    t.add("ByPAR", &Self::ByPAR, &Self::SetByPAR);
    t.add("BySKP", &Self::BySKP, &Self::SetBySKP);
    t.add("Kultury", &Self::Kultury, &Self::SetKultury);
    t.add("ForestModel", &Self::ForestModel, &Self::SetForestModel);
    t.add("ParcelModel", &Self::ParcelModel, &Self::SetParcelModel);
    t.add("DETLines", &Self::DETLines, &Self::SetDETLines);
    t.add("PARLines", &Self::PARLines, &Self::SetPARLines);
    t.add("DETAreas", &Self::DETAreas, &Self::SetDETAreas);
    t.add("ValidSKP", &Self::ValidSKP, &Self::SetValidSKP);
    t.add("AutoValidSKP", &Self::AutoValidSKP, &Self::SetAutoValidSKP);
    t.add("VlastnikPropertyName", &Self::VlastnikPropertyName, &Self::SetVlastnikPropertyName);
    t.add("VlastnikCisloPropertyName", &Self::VlastnikCisloPropertyName, &Self::SetVlastnikCisloPropertyName);
    t.add("LHCName", &Self::LHCName, &Self::SetLHCName);
    t.add("LHO", &Self::LHO, &Self::SetLHO);
    t.add("DynamicProps", &Self::DynamicProps, &Self::SetDynamicProps);
    t.add("PARDynamicProps", &Self::PARDynamicProps, &Self::SetPARDynamicProps);
    t.add("Tolerance", &Self::Tolerance, &Self::SetTolerance);
    t.add("HTML", &Self::HTML, &Self::SetHTML);
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.readOnly("LastRow", &Self::LastRow);
    t.readOnly("Lines", &Self::Lines);
    t.readOnly("LevelQT", &Self::LevelQT);
    t.readOnly("FMSelector", &Self::FMSelector);
}

// The HTML table of the inventory: 8-bit text in code page windows-1250,
// each line ended by CR LF. The file is replaced only when the table is
// complete.
class SoupisParcelHtml {
public:
    explicit SoupisParcelHtml(const QString &path) : m_file(path) {}

    bool open() { return m_file.open(QIODevice::WriteOnly); }
    QString errorString() const { return m_file.errorString(); }

    void line(const QString &text)
    {
        m_file.write(bde::codepage::encode(text, bde::codepage::kWindows1250));
        m_file.write("\r\n");
    }
    void cell(const QString &text) { line(QStringLiteral("      <td>") + text + QStringLiteral("</td>")); }
    void spanningCell(int columns, const QString &text)
    {
        line(QStringLiteral("      <td colspan=\"%1\">").arg(columns) + text + QStringLiteral("</td>"));
    }
    void openRow() { line(QStringLiteral("    <tr>")); }
    void closeRow() { line(QStringLiteral("    </tr>")); }

    void writeOpening()
    {
        for (const char *text :
             {"<html>", " ", "<head>", "<meta http-equiv=\"Content-Language\" content=\"en-us\">",
              "<meta name=\"GENERATOR\" content=\"PLUVO KYR 4.0\">",
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">",
              "<title>Soupis parcel</title>", "</head>", "<body>", " ",
              "<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: collapse\" "
              "bordercolor=\"#111111\" >",
              "  <tbody>"})
            line(QString::fromLatin1(text));
    }
    bool close()
    {
        for (const char *text : {"  </tbody>", "</table>", "</body>", "</html>"})
            line(QString::fromLatin1(text));
        return m_file.commit();
    }

private:
    QSaveFile m_file;
};

namespace {

const QString kSoupisParcelKvalP = QStringLiteral("KVAL_P");

// A stand's compartment number, for the order of the units on a parcel.
int soupisParcelCompartment(const TElement *unit)
{
    return unit->GetPropertyStringByName(QStringLiteral("Oddeleni")).toInt();
}

// The value of an extra column: KVAL_P of the parcel's group, when it has
// one, else the property of the element as text.
QString soupisParcelExtraValue(const TElement *from, const QString &name, const Tgis_Parcela *parcel)
{
    if (name.toUpper() == kSoupisParcelKvalP)
        if (const Tgis_SkupinaParcel *group = parcel->SkupinaParcel())
            return QString::number(group->KVAL_P());
    return from && from->HasPropertyByName(name) ? from->GetPropertyStringByName(name) : QString();
}

void soupisParcelProtocol(const QString &text)
{
    // No sender: the tool may be freed before the line is delivered.
    TPluvoTextMessage::CreateText(tm_AddToProtocol, nullptr, nullptr, text)->Post();
}

} // namespace

TSoupisParcel::TSoupisParcel() = default;
TSoupisParcel::~TSoupisParcel() = default;

TEntity *TSoupisParcel::ValidSKP()
{
    if (TEntity *given = m_validSkp)
        return given;
    return m_ownValidSkp.getOrCreate(*this, QStringLiteral("Valid SKP"));
}

TPolyLineString *TSoupisParcel::Lines()
{
    return m_lines.getOrCreate(*this, QStringLiteral("Lines"));
}

TRectEntityQTree *TSoupisParcel::LevelQT()
{
    return m_levelQt.getOrCreate(*this, QStringLiteral("LEVEL QT"));
}

TForestModelSelector *TSoupisParcel::FMSelector()
{
    if (!m_fmSelector) {
        TForestModelSelector *selector = m_fmSelector.getOrCreate(*this, QStringLiteral("FMSelector"));
        selector->SetFrameClassName(QStringLiteral("Tgis_PorostniSkupina"));
        selector->SetReferenceFrameClassName(QStringLiteral("Tgis_PorostniSkupina"));
    }
    return m_fmSelector;
}

QStringList TSoupisParcel::CommaTextNames(const QString &text)
{
    QStringList names;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        while (i < n && (text[i] == u',' || text[i].isSpace()))
            ++i;
        if (i >= n)
            break;
        QString name;
        if (text[i] == u'"') {
            ++i;
            // Two double quotes inside a quoted name stand for one.
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        name += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += text[i++];
            }
        } else {
            while (i < n && text[i] != u',' && !text[i].isSpace())
                name += text[i++];
        }
        names << name;
    }
    return names;
}

bool TSoupisParcel::checkInput()
{
    auto emptyEntity = [](const TEntity *e) { return !e || e->NoElements(); };
    if (m_byPar) {
        if (emptyEntity(ParcelModel())) {
            port::showMessage(QStringLiteral("Model parcel neni definován nebo neobsahuje katastry!"));
            return false;
        }
    } else if (emptyEntity(ForestModel())) {
        port::showMessage(QStringLiteral("Model LHC neni definován nebo je poněkud prázdný!"));
        return false;
    }
    if (emptyEntity(DETLines())) {
        port::showMessage(QStringLiteral("Vrstva Linií DETailu není definována nebo je prázdná!"));
        return false;
    }
    if (emptyEntity(PARLines())) {
        port::showMessage(QStringLiteral("Vrstva Linií PARcel není definována nebo je prázdná!"));
        return false;
    }
    if (m_byPar && m_autoValidSkp) {
        if (emptyEntity(DETAreas())) {
            port::showMessage(
                QStringLiteral("Vrstva ARE_DET pro filtrování SKP není definována nebo je prázdná!"));
            return false;
        }
        // The list is made anew from the stand groups of this run.
        ValidSKP()->Clear();
        if (!FIndValidSKP()) {
            port::showMessage(
                QStringLiteral("Nelze nalézt žádné validní SKP ... zkuste propojení PAR a DET!"));
            return false;
        }
    }
    return true;
}

void TSoupisParcel::DoIt()
{
    // Only the inventory by cadastral area and parcel is provided.
    if (!m_byPar || m_bySkp || m_kultury) {
        port::showMessage(QStringLiteral("Tento druh soupisu parcel není k dispozici."));
        return;
    }
    if (!checkInput())
        return;
    StartProgress(QStringLiteral("Soupis Parcel do Excelu podle Parcel"), 0, ParcelModel()->GetLastIndex());
    ProcessPendingMessages();
    PrepareQTree();

    // The stand groups are looked up in the forest model of the project's
    // data, else in the one given.
    TForestModelSelector *selector = FMSelector();
    selector->FindInput();
    if (!selector->ForestModel())
        selector->SetForestModel(ForestModel());

    if (m_html) {
        if (m_fileName.isEmpty())
            m_fileName = QDir(ReportFolder()).filePath(QStringLiteral("Soupis.htm"));
        m_htmlOut = std::make_unique<SoupisParcelHtml>(m_fileName);
        if (!m_htmlOut->open()) {
            port::showError(QStringLiteral("Soubor %1 nelze vytvořit: %2")
                                .arg(QDir::toNativeSeparators(m_fileName), m_htmlOut->errorString()));
            m_htmlOut.reset();
            EndProgress();
            return;
        }
        m_htmlOut->writeOpening();
    } else {
        SetProgressText(QStringLiteral("Inicializace Excelu ..."));
        ProcessPendingMessages();
        m_book = std::make_shared<SessionWorkbook>();
        m_book->workbook = excel::Workbook::create(QStringLiteral("Soupis parcel"));
        m_sheet = m_book->workbook->sheetAt(0);
        SetCurrentSessionWorkbook(m_book);
    }

    if (Tgis_ParcelModel *model = ParcelModel())
        model->SetSort(true);
    m_lastRow = 1;
    // The model is looked up anew after every turn of the message loop: a
    // handler may have freed it.
    for (int i = 0;; ++i) {
        ProcessPendingMessages();
        Tgis_ParcelModel *model = ParcelModel();
        if (!model || i >= model->GetCount())
            break;
        SetProgress(i);
        if (auto *area = dynamic_cast<Tgis_Katastr *>(model->Children()[size_t(i)]))
            processKatastr(area);
    }

    if (m_htmlOut) {
        if (!m_htmlOut->close())
            port::showError(QStringLiteral("Soubor %1 nelze uložit: %2")
                                .arg(QDir::toNativeSeparators(m_fileName), m_htmlOut->errorString()));
        else
            soupisParcelProtocol(QStringLiteral("Soupis parcel uložen: ") +
                                 QDir::toNativeSeparators(m_fileName));
        m_htmlOut.reset();
    } else {
        m_sheet = nullptr;
        HandOverWorkbook(m_book);
        m_book.reset();
    }
    EndProgress();
}

void TSoupisParcel::PrepareQTree()
{
    TEntity *parLines = PARLines();
    TEntity *detLines = DETLines();
    if (!parLines || !detLines)
        return;
    SetProgressText(QStringLiteral("Kopírování linií"));
    ProcessPendingMessages();
    if (!PARLines() || !DETLines())
        return;
    m_lines.replace(*this, nullptr);
    NetLayerLines(PARLines(), DETLines(), *Lines(), [this] {
        SetProgressText(QStringLiteral("... a spojení linií"));
        ProcessPendingMessages();
    });
    m_levelQt.replace(*this, nullptr);
    FillLineTree(*LevelQT(), Lines());
}

bool TSoupisParcel::FIndValidSKP()
{
    TEntity *valid = ValidSKP();
    if (TEntity *areas = DETAreas())
        for (TElement *e : areas->Children())
            if (auto *standGroup = dynamic_cast<Tgis_PorostniSkupina *>(e))
                if (Tgis_SkupinaParcel *group = standGroup->SkupinaParcel())
                    if (valid->IndexOf(group) < 0)
                        valid->AddElement(group);
    return !valid->NoElements();
}

ParcelOverlay TSoupisParcel::OverlayParcel(Tgis_Parcela *parcel, Tgis_SkupinaParcel *group)
{
    ParcelOverlay result;
    if (!parcel || !m_levelQt)
        return result;
    // The parts looked at and their area; the parcel's box, over all its parts.
    std::vector<Tgis_ParcelaCast *> parts;
    double parcelArea = 0;
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (TElement *e : parcel->Children())
        if (auto *part = dynamic_cast<Tgis_ParcelaCast *>(e)) {
            if (part->Geometry()) {
                minX = std::min(minX, part->MinX());
                minY = std::min(minY, part->MinY());
                maxX = std::max(maxX, part->MaxX());
                maxY = std::max(maxY, part->MaxY());
            }
            if (!group || part->SkupinaParcel() == group) {
                parts.push_back(part);
                parcelArea += part->Plocha();
            }
        }
    Owned<TPolyLineString> nearby = minX <= maxX ? LinesNear(m_levelQt.get(), minX, minY, maxX, maxY)
                                                 : Owned<TPolyLineString>(new TPolyLineString);

    Owned<TTool> builder =
        nearby->NoElements() ? nullptr : MakeStageTool(QStringLiteral("TAreasFromClearLines"));
    TElement *made = builder ? RunStageTool(*builder, nearby.get()) : nullptr;
    auto *pieces = dynamic_cast<TEntity *>(made);
    bool built = false;
    double found = 0;
    TForestModelSelector *selector = FMSelector();
    if (pieces)
        for (TElement *p : pieces->Children()) {
            auto *piece = dynamic_cast<TAreaElement *>(p);
            if (!piece)
                continue;
            built = true;
            double x = 0, y = 0;
            if (!AreaInsidePoint(*piece, x, y) ||
                std::none_of(parts.begin(), parts.end(),
                             [&](Tgis_ParcelaCast *part) { return part->IsHitByXY(x, y, 0.0); }))
                continue;
            selector->SetX(x);
            selector->SetY(y);
            selector->DoIt();
            auto *frame = dynamic_cast<Tgis_PorostniSkupina *>(selector->ActualFrame());
            if (!frame)
                continue;
            result.standGroup = frame;
            Tgis_ForestUnit *unit = m_bySkp ? static_cast<Tgis_ForestUnit *>(frame) : frame->Get_Porost();
            if (!unit)
                continue;
            if (std::find(result.units.begin(), result.units.end(), unit) == result.units.end())
                result.units.push_back(unit);
            found += piece->GetArea();
        }
    FreeStageOutput(std::move(builder), made);

    const double difference = parcelArea - found;
    result.partial = m_tolerance < std::abs(difference) / 10000.0;
    result.difference = result.partial ? difference : 0;
    if (!built) {
        // The lines near the parcel close no area: the parcel is named for
        // the user to look at its drawing; the lines are let go.
        const Tgis_Katastr *area = parcel->Katastr();
        soupisParcelProtocol(
            QStringLiteral("Soupis parcel: z linií parcely %1 %2 nevznikla žádná plocha")
                .arg(area ? area->GetName() + QStringLiteral(" ") + area->Nazev() : QString(),
                     parcel->GetName())
                .simplified());
    }
    return result;
}

void TSoupisParcel::processKatastr(Tgis_Katastr *area)
{
    if (!area || area->NoSkupinaParcel())
        return;
    const QString prefix = QStringLiteral("Katastr: ") + area->GetName() + QStringLiteral("  ");
    SetProgressText(prefix);
    // The parcels are copied by reference into a working list.
    Owned<TEntity> parcels(new TEntity);
    if (TEntity *all = area->Parcely())
        for (TElement *parcel : all->Children())
            parcels->AddElement(parcel);
    SetProgressText(prefix + QStringLiteral("sorting..."));
    Owned<TSortElementsBy2Integers> sort(new TSortElementsBy2Integers);
    sort->SetPropertyName(QStringLiteral("Parcis"));
    sort->SetPropertyName1(QStringLiteral("Parpod"));
    sort->SetInput(parcels.get());
    sort->DoIt();

    if (m_htmlOut) {
        m_htmlOut->openRow();
        m_htmlOut->cell(QStringLiteral(" "));
        m_htmlOut->closeRow();
        writeKatastrHeaderHtml(area);
    } else {
        writeKatastrHeader(area);
    }
    const int first = m_lastRow;
    for (TElement *e : parcels->Children())
        if (auto *parcel = dynamic_cast<Tgis_Parcela *>(e)) {
            SetProgressText(prefix + QStringLiteral("Parcela:") + parcel->GetName());
            if (m_htmlOut)
                writeParcelRowHtml(parcel);
            else
                writeParcelRow(parcel);
        }
    parcels.reset();

    // An area that wrote no parcel row gets no sums.
    if (m_htmlOut || m_lastRow == first)
        return;
    const int last = m_lastRow - 1;
    m_sheet->setString(m_lastRow, 2, QStringLiteral("SUMA: "));
    m_sheet->setFormula(m_lastRow, 3, QStringLiteral("=SUM(C%1:C%2)").arg(first).arg(last));
    m_sheet->setFormula(m_lastRow, 4, QStringLiteral("=SUM(D%1:D%2)").arg(first).arg(last));
    m_sheet->setFontBold({m_lastRow, 3, m_lastRow, 4}, true);
    m_lastRow += 2;
}

void TSoupisParcel::writeKatastrHeader(Tgis_Katastr *area)
{
    excel::Sheet &sheet = *m_sheet;
    const int r = m_lastRow;
    sheet.setString(r, 1,
                    QStringLiteral("Katastr: ") + area->GetName() + QStringLiteral(" ") + area->Nazev());
    sheet.setFontSize({r, 1, r, 1}, 10);
    sheet.setFontBold({r, 1, r, 1}, true);
    const QStringList headings =
        m_lho ? QStringList{QStringLiteral("Parcela č."),      QStringLiteral("Podlomení"),
                            QStringLiteral("Výměra"),          QStringLiteral("Plocha"),
                            QStringLiteral("Jméno vlastníka"), QStringLiteral("Číslo vlast."),
                            QStringLiteral("List vlast."),     QStringLiteral("Operát"),
                            QStringLiteral("Označení"),        QStringLiteral("Poznámka")}
              : QStringList{QStringLiteral("Parcela č."),     QStringLiteral("Podlomení"),
                            QStringLiteral("Výměra"),         QStringLiteral("Plocha"),
                            QStringLiteral("Kvalita"),        QStringLiteral("Kategorie parcel"),
                            QStringLiteral("Skupina parcel"), QString(),
                            QStringLiteral("Označení"),       QStringLiteral("Poznámka")};
    for (int c = 0; c < headings.size(); ++c)
        if (!headings[c].isEmpty())
            sheet.setString(r + 1, c + 1, headings[c]);
    if (m_lho) {
        sheet.setColumnWidth(5, 5, 16);
        sheet.setColumnWidth(6, 6, 10);
    } else {
        sheet.setColumnWidth(6, 6, 16);
        sheet.setColumnWidth(8, 8, 1);
    }
    sheet.setColumnWidth(9, 9, 15);
    sheet.setFontBold({r + 1, 1, r + 1, 10}, true);
    sheet.setHorizontalAlignment({r + 1, 1, r + 1, 10}, QStringLiteral("center"));
    int c = 11;
    for (const QString &name : CommaTextNames(m_dynamicProps) + CommaTextNames(m_parDynamicProps))
        sheet.setString(r + 1, c++, name);
    m_lastRow = r + 3;
}

void TSoupisParcel::writeParcelRow(Tgis_Parcela *parcel)
{
    Tgis_ParcelaCast *part = parcel->FirstPart();
    if (!part)
        return;
    excel::Sheet &sheet = *m_sheet;
    const int r = m_lastRow;
    sheet.setNumber(r, 1, parcel->Cislo());
    sheet.setNumber(r, 2, parcel->PARPOD());
    sheet.setNumber(r, 3, parcel->Vymera());
    sheet.setNumber(r, 4, parcel->Plocha_ha());
    Tgis_SkupinaParcel *group = parcel->SkupinaParcel();
    if (m_lho) {
        if (!m_vlastnikProperty.isEmpty())
            sheet.setString(r, 5, part->GetPropertyStringByName(m_vlastnikProperty));
        if (!m_vlastnikCisloProperty.isEmpty())
            sheet.setNumber(r, 6, part->GetPropertyStringByName(m_vlastnikCisloProperty).toInt());
        sheet.setNumber(r, 7, parcel->LV());
    } else {
        if (group)
            sheet.setNumber(r, 5, group->KVAL_P());
        sheet.setNumber(r, 6, part->KATPAR_KOD());
        sheet.setNumber(r, 7, part->SKUPAR_CIS());
    }
    sheet.setString(r, 8, QStringLiteral(" "));

    ParcelOverlay overlay = OverlayParcel(parcel);
    std::stable_sort(overlay.units.begin(), overlay.units.end(), [](const TElement *a, const TElement *b) {
        return soupisParcelCompartment(a) < soupisParcelCompartment(b);
    });
    QStringList pieces;
    for (const Tgis_ForestUnit *unit : overlay.units) {
        QString piece = unit->GetPropertyStringByName(QStringLiteral("Oddeleni")) + QStringLiteral(" ") +
                        unit->GetPropertyStringByName(QStringLiteral("Dilec"));
        if (m_lho)
            piece += QStringLiteral(" ") + unit->GetPropertyStringByName(QStringLiteral("Porost"));
        pieces << piece;
    }
    sheet.setString(r, 9, pieces.join(u','));

    int c = 11;
    for (const QString &name : CommaTextNames(m_dynamicProps)) {
        if (overlay.standGroup)
            sheet.setString(r, c, soupisParcelExtraValue(overlay.standGroup, name, parcel));
        ++c;
    }
    for (const QString &name : CommaTextNames(m_parDynamicProps))
        sheet.setString(r, c++, soupisParcelExtraValue(part, name, parcel));
    sheet.setHorizontalAlignment({r, 1, r, 8}, QStringLiteral("center"));
    ++m_lastRow;
}

void TSoupisParcel::writeKatastrHeaderHtml(Tgis_Katastr *area)
{
    SoupisParcelHtml &html = *m_htmlOut;
    html.openRow();
    html.spanningCell(10, QStringLiteral("<font size=\"4\"><b> Katastr: ") + area->GetName() +
                              QStringLiteral(" ") + area->Nazev() + QStringLiteral("</b></font>"));
    html.closeRow();
    QStringList headings{QStringLiteral("Parcela č."), QStringLiteral("Podlomení"), QStringLiteral("Výměra"),
                         QStringLiteral("Plocha")};
    if (m_lho)
        headings << QStringLiteral("Jméno vlastníka") << QStringLiteral("Číslo vlast.")
                 << QStringLiteral("List vlast.");
    else
        headings << QStringLiteral("Kvalita") << QStringLiteral("Kategorie parcel")
                 << QStringLiteral("Skupina parcel");
    headings << QStringLiteral("Operát") << QStringLiteral("Označení") << QStringLiteral("Poznámka");
    headings << CommaTextNames(m_dynamicProps) << CommaTextNames(m_parDynamicProps);
    html.openRow();
    for (const QString &heading : headings)
        html.cell(QStringLiteral("<b>") + heading + QStringLiteral("</b>"));
    html.closeRow();
}

void TSoupisParcel::writeParcelRowHtml(Tgis_Parcela *parcel)
{
    if (!parcel->FirstPart())
        return;
    // Four decimals, halves away from zero, in the program's number form.
    auto hectares = [](double value) {
        return QLocale().toString(std::round(value * 10000.0) / 10000.0, 'g', QLocale::FloatingPointShortest);
    };
    SoupisParcelHtml &html = *m_htmlOut;
    html.openRow();
    html.cell(QString::number(parcel->Cislo()));
    html.cell(QString::number(parcel->PARPOD()));
    html.cell(hectares(parcel->Vymera()));
    html.cell(hectares(parcel->Plocha_ha()));
    html.closeRow();
}

} // namespace pluvo
