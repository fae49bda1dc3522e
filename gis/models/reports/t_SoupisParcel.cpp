/*
 * Lists cadastral parcels with the forest units found on them, in a worksheet or, for the plain
 * list by parcel, in an HTML table. DoIt checks the input, then runs the land-use inventory, the
 * list by compartments or a walk over the parcel model. PrepareQTree and connectSelectors must
 * come before rows that name forest: overlayPieces takes the lines near a parcel from LevelQT,
 * closes them into small areas and asks FMSelector for the stand group at a point inside each. The
 * writers share m_lastRow, the next free row, and m_sheet, which points into m_book until
 * handOverWorkbook lets both go.
 */
#include "gis/models/reports/t_SoupisParcel.h"

#include "gis/models/reports/LineNetwork.h"
#include "gis/models/reports/ReportWorkbooks.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/tools/e_SortedEntity.h"
#include "platform/geometry/overlay/AreaInsidePoint.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/excel/Workbook.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace pluvo {

PLUVO_DEFINE_CLASS(TSoupisParcel, TTool, "t_SoupisParcel")

void TSoupisParcel::declareProperties(PropertyTable<TSoupisParcel> &t)
{
    // The texts are the names the properties are published under, each bound to the getter and
    // setter that serve it. Keep them exactly as spelled, even MinODD beside MaxOdd: a changed
    // text no longer answers to callers that ask for the old one.
    t.add("ByPAR", &Self::ByPAR, &Self::SetByPAR);
    t.add("BySKP", &Self::BySKP, &Self::SetBySKP);
    t.add("ByPSK", &Self::ByPSK, &Self::SetByPSK);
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
    t.add("FilterSKP", &Self::FilterSKP, &Self::SetFilterSKP);
    t.add("PRLPorost", &Self::PRLPorost, &Self::SetPRLPorost);
    t.add("MaxPRLRowChars", &Self::MaxPRLRowChars, &Self::SetMaxPRLRowChars);
    t.add("PoznamkaPropertyName", &Self::PoznamkaPropertyName, &Self::SetPoznamkaPropertyName);
    t.add("Druh_BzlPropertyName", &Self::Druh_BzlPropertyName, &Self::SetDruh_BzlPropertyName);
    t.add("MinODD", &Self::MinODD, &Self::SetMinODD);
    t.add("MaxOdd", &Self::MaxOdd, &Self::SetMaxOdd);
    t.add("PRLBySKP", &Self::PRLBySKP, &Self::SetPRLBySKP);
    t.add("FilterElementForPARZARne", &Self::FilterElementForPARZARne, &Self::SetFilterElementForPARZARne);
    t.add("Test", &Self::Test, &Self::SetTest);
    t.add("PUPFLne", &Self::PUPFLne, &Self::SetPUPFLne);
    t.add("Obce", &Self::Obce, &Self::SetObce);
    t.add("SKPComment", &Self::SKPComment, &Self::SetSKPComment);
    // Published without a setter, as the tool fills these itself. The getters of the lists, the
    // line tree and the selectors make their object on first use, so reading one before a run
    // answers a fresh object rather than null.
    t.readOnly("LastRow", &Self::LastRow);
    t.readOnly("Kultury10", &Self::Kultury10);
    t.readOnly("Kultury11", &Self::Kultury11);
    t.readOnly("KulturyPUPFL", &Self::KulturyPUPFL);
    t.readOnly("Lines", &Self::Lines);
    t.readOnly("LevelQT", &Self::LevelQT);
    t.readOnly("FMSelector", &Self::FMSelector);
    t.readOnly("PMSelector", &Self::PMSelector);
    t.readOnly("ODDs", &Self::ODDs);
}

// The HTML table of the inventory: 8-bit text in code page windows-1250,
// each line ended by CR LF. The file is replaced only when the table is
// complete.
class SoupisParcelHtml {
public:
    explicit SoupisParcelHtml(const QString &path) : m_file(path) {}

    bool open() { return m_file.open(QIODevice::WriteOnly); }
    QString errorString() const { return m_file.errorString(); }

    // The encoding must match the charset that writeOpening() declares in the head; change one
    // without the other and a browser shows the Czech letters wrongly.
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

    // The rows written later stand inside the table body opened here, so this comes once, straight
    // after open() and before the first row.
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
    // Closes the elements writeOpening() left open, then commits. QSaveFile remembers a failed
    // write and commit() then answers false, which is why line() can ignore the result of its
    // writes and the caller tests only this one.
    bool close()
    {
        for (const char *text : {"  </tbody>", "</table>", "</body>", "</html>"})
            line(QString::fromLatin1(text));
        return m_file.commit();
    }

private:
    // Writes go to a temporary file that commit() renames to the target. Destroyed without a
    // commit, the object leaves an earlier file of that name as it was.
    QSaveFile m_file;
};

namespace {

// Must stay in upper case: soupisParcelExtraValue compares it with the upper-cased column name.
const QString kSoupisParcelKvalP = QStringLiteral("KVAL_P");
// The width of the designations' column, in characters.
constexpr int kSoupisParcelDesignationWidth = 15;

// The designations joined by ",", a line broken after a comma wherever the
// next designation would carry it past `width` characters: the column
// wraps its list between designations, never inside one ("2 A").
QString soupisParcelDesignationLines(const QStringList &pieces, int width)
{
    // With width 15, the pieces "2 A", "2 B", "12 C" and "13 D" count 4, 4, 5 and 4 characters, a
    // comma included for all but the last. The first three fill 13; 13 + 4 is over 15, so "13 D"
    // starts the second line and the comma stays at the end of the first. A piece longer than the
    // width stands whole on a line of its own, and an empty list gives an empty text.
    QString text;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const bool last = i + 1 == pieces.size();
        const qsizetype length = pieces[i].size() + (last ? 0 : 1);
        if (i > 0 && text.size() - lineStart + length > width) {
            text += u'\n';
            lineStart = text.size();
        }
        text += pieces[i];
        if (!last)
            text += u',';
    }
    return text;
}

// The units on a parcel in the order the forest model sorts its tree:
// compartments by number, sub-compartments and then stands by name as
// text (any letter case, Czech order).
bool soupisParcelUnitBefore(const TElement *a, const TElement *b)
{
    const auto text = [](const TElement *unit, const char *name) {
        return unit->GetPropertyStringByName(QString::fromLatin1(name));
    };
    // Compared as numbers, so that 9 comes before 10. A text that is not a number reads as 0 and
    // therefore sorts ahead of the compartments with positive numbers.
    const int compartmentA = text(a, "Oddeleni").toInt(), compartmentB = text(b, "Oddeleni").toInt();
    if (compartmentA != compartmentB)
        return compartmentA < compartmentB;
    for (const char *level : {"Dilec", "Porost"})
        if (const int compared = CompareTextCI(text(a, level), text(b, level)); compared != 0)
            return compared < 0;
    // Units alike in all three levels rank equal. A sort needs a strict order here, so this must
    // not answer true; the stable sort in writeParcelRow then keeps such units in the order they
    // were found.
    return false;
}

// The value of an extra column: KVAL_P of the parcel's group, when it has
// one, else the property of the element as text.
QString soupisParcelExtraValue(const TElement *from, const QString &name, const Tgis_Parcela *parcel)
{
    // The name is matched in any letter case. A parcel without a group falls through to the
    // ordinary property lookup, which gives an empty text when there is no element or it has no
    // such property.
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

// A negative PARCIS is never shown as such: the cell gets the text from NumberText() instead. Zero
// and above go in as numbers, so the spreadsheet can sort and calculate with them.
void WriteSoupisParcelNumber(excel::Sheet &sheet, int row, int column, const Tgis_Parcela &parcel)
{
    if (parcel.PARCIS() < 0)
        sheet.setString(row, column, parcel.NumberText());
    else
        sheet.setNumber(row, column, parcel.PARCIS());
}

TSoupisParcel::TSoupisParcel() = default;
TSoupisParcel::~TSoupisParcel() = default;

// A list given from outside takes precedence; the tool's own is made only when none is set.
// Callers that clear or fill the result therefore work on the given list itself when there is one.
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

// The class names are set once, when the selector is made. overlayPieces casts the frame it finds
// to Tgis_PorostniSkupina, so another class name here would make that cast give null and every
// parcel would appear to have no forest.
TForestModelSelector *TSoupisParcel::FMSelector()
{
    if (!m_fmSelector) {
        TForestModelSelector *selector = m_fmSelector.getOrCreate(*this, QStringLiteral("FMSelector"));
        selector->SetFrameClassName(QStringLiteral("Tgis_PorostniSkupina"));
        selector->SetReferenceFrameClassName(QStringLiteral("Tgis_PorostniSkupina"));
    }
    return m_fmSelector;
}

// Selection by parcels is switched on only when the selector is made, so a setting changed later
// on the same selector is kept.
TParcelModelSelector *TSoupisParcel::PMSelector()
{
    if (!m_pmSelector)
        m_pmSelector.getOrCreate(*this, QStringLiteral("PMSelector"))->SetSelectByParcely(true);
    return m_pmSelector;
}

TEntity *TSoupisParcel::ODDs()
{
    return m_odds.getOrCreate(*this, QStringLiteral("ODDs"));
}

TEntity *TSoupisParcel::Kultury10()
{
    return m_kultury10.getOrCreate(*this, QStringLiteral("K10"));
}

TEntity *TSoupisParcel::Kultury11()
{
    return m_kultury11.getOrCreate(*this, QStringLiteral("K11"));
}

TEntity *TSoupisParcel::KulturyPUPFL()
{
    return m_kulturyPupfl.getOrCreate(*this, QStringLiteral("KPUPFL"));
}

// Splits a list at commas and blanks; names that contain either must stand in double quotes. For
// example KVAL_P, "A ""B"" C",,D gives three names: KVAL_P, then A "B" C, then D. Runs of
// separators count as one, so the doubled comma adds no empty name. A quote that is not closed
// takes the rest of the text.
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
        // A pair of quotes with nothing between them does add an empty name, which then takes up a
        // column. The headings and the rows both rely on this function, so their columns stay in
        // step.
        names << name;
    }
    return names;
}

// Stops at the first thing missing, tells the user and answers false. DoIt calls it before any
// progress display, line tree or workbook exists, so a refusal leaves nothing to close.
bool TSoupisParcel::checkInput()
{
    // A layer or model that is not set and one that has no elements are refused alike.
    auto emptyEntity = [](const TEntity *e) { return !e || e->NoElements(); };
    // The land-use inventory walks the parcel model whether or not ByPAR
    // is on.
    const bool byParcels = m_byPar || m_kultury;
    if (byParcels) {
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
    // Placed last because it is the one check that changes data: it empties the list ValidSKP()
    // answers, also one given from outside, and fills it from DETAreas. It is skipped for the list
    // by compartments, and without AutoValidSKP the list is left as it stands.
    if (byParcels && m_autoValidSkp) {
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

void TSoupisParcel::connectSelectors()
{
    // The units are looked up in the models of the project's data, else in
    // the ones given.
    TForestModelSelector *forest = FMSelector();
    // FindInput() runs first and the given model is set only if it left none, so the project's
    // data win over the tool's own property. Without a model the selector would have nothing to
    // look the points up in.
    forest->FindInput();
    if (!forest->ForestModel())
        forest->SetForestModel(ForestModel());
    TParcelModelSelector *parcels = PMSelector();
    parcels->FindInput();
    if (!parcels->ParcelModel())
        parcels->SetParcelModel(ParcelModel());
}

// Makes the workbook with its first sheet and announces it as the session's current one at once,
// before a row is written, so tools that attach to the current workbook can reach it during the
// run. Pair each call with handOverWorkbook().
void TSoupisParcel::openWorkbook(const QString &sheetName, const QString &fileName)
{
    SetProgressText(QStringLiteral("Inicializace Excelu ..."));
    ProcessPendingMessages();
    m_book = std::make_shared<SessionWorkbook>();
    m_book->workbook = excel::Workbook::create(sheetName);
    m_book->fileName = fileName;
    // A plain pointer into the workbook, valid only while m_book holds it. processKultury points
    // it at the next sheet before writing that one, since the writers take no sheet argument.
    m_sheet = m_book->workbook->sheetAt(0);
    SetCurrentSessionWorkbook(m_book);
}

// The sheet pointer is cleared first because the workbook may go away once m_book lets go of it.
// Without a workbook the call does nothing more, so a second call is harmless.
void TSoupisParcel::handOverWorkbook()
{
    m_sheet = nullptr;
    if (m_book)
        HandOverWorkbook(m_book);
    m_book.reset();
}

// Kultury is asked first and so overrides ByPAR and BySKP. With neither it nor ByPAR set, the list
// goes by compartments and BySKP and HTML have no part in choosing the output; otherwise the
// parcel model is walked, by parcel groups when BySKP is on.
void TSoupisParcel::DoIt()
{
    if (!checkInput())
        return;
    if (m_kultury) {
        processKultury();
        return;
    }
    if (!m_byPar) {
        // Must come before StartProgress, whose upper bound is the last index of the list prepared
        // here.
        PrepareODDs();
        StartProgress(QStringLiteral("Soupis Parcel do Excelu podle Oddeleni"), 0, ODDs()->GetLastIndex());
        ProcessPendingMessages();
        PrepareQTree();
        connectSelectors();
        openWorkbook(QStringLiteral("Soupis parcel"), QStringLiteral("Soupis parcel podle oddělení"));
        m_lastRow = 1;
        writeOddsHeader();
        // The compartments are held by reference: a handler may free one.
        std::vector<WeakRef<Tgis_Oddeleni>> compartments;
        for (TElement *e : ODDs()->Children())
            if (auto *compartment = dynamic_cast<Tgis_Oddeleni *>(e))
                compartments.emplace_back(compartment);
        for (size_t i = 0; i < compartments.size(); ++i) {
            SetProgress(int(i));
            ProcessPendingMessages();
            // Read from the reference only after the messages were processed, so a compartment
            // freed by a handler shows up here as null and is passed over.
            Tgis_Oddeleni *compartment = compartments[i];
            // Both bounds are included, and a MaxOdd of 0 means no upper bound. With MinODD 5 and
            // MaxOdd 0, compartment 4 is left out and 5 and all higher ones are listed; with
            // MaxOdd 7 only 5, 6 and 7 are.
            if (compartment && m_minOdd <= compartment->Cislo() &&
                (m_maxOdd == 0 || compartment->Cislo() <= m_maxOdd))
                processOddeleni(compartment);
        }
        handOverWorkbook();
        EndProgress();
        return;
    }
    StartProgress(QStringLiteral("Soupis Parcel do Excelu podle Parcel"), 0, ParcelModel()->GetLastIndex());
    ProcessPendingMessages();
    PrepareQTree();
    connectSelectors();

    // Only the inventory by parcel has an HTML form; the others always go
    // to the worksheet.
    if (m_html && !m_bySkp) {
        // The default path is stored in the member, so it can be read back through FileName after
        // the run and is used again by the next one.
        if (m_fileName.isEmpty())
            m_fileName = QDir(ReportFolder()).filePath(QStringLiteral("Soupis.htm"));
        // From here on a set m_htmlOut is the switch that processKatastr reads to choose HTML over
        // the worksheet. It has to be reset on every way out, as the failed opening below does, or
        // a later worksheet run would take the HTML branch.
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
        openWorkbook(QStringLiteral("Soupis parcel"), m_bySkp ? QStringLiteral("Soupis parcel podle skupin parcel")
                                                              : QStringLiteral("Soupis parcel podle parcel"));
        // Printed, the parcels' rows keep their designations beside them:
        // one page across, as many down as the rows take.
        if (!m_bySkp)
            m_sheet->setFitToPagesWide(1);
    }

    // Sorting is switched on before the walk, because the loop goes through the children by index
    // and a change of order half way could repeat or skip an area.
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
        if (auto *area = dynamic_cast<Tgis_Katastr *>(model->Children()[size_t(i)])) {
            if (m_bySkp)
                processKatastrBySkp(area);
            else
                processKatastr(area);
        }
    }

    // The two outputs exclude each other, so just one of them is finished here. The protocol names
    // the file only after the commit succeeded.
    if (m_htmlOut) {
        if (!m_htmlOut->close())
            port::showError(QStringLiteral("Soubor %1 nelze uložit: %2")
                                .arg(QDir::toNativeSeparators(m_fileName), m_htmlOut->errorString()));
        else
            soupisParcelProtocol(QStringLiteral("Soupis parcel uložen: ") +
                                 QDir::toNativeSeparators(m_fileName));
        m_htmlOut.reset();
    } else {
        handOverWorkbook();
    }
    EndProgress();
}

// Builds what the overlay searches: the parcel and detail lines together as one network in Lines,
// and the tree LevelQT over them. OverlayParcel answers an empty result while there is no tree, so
// this has to run before the first parcel.
void TSoupisParcel::PrepareQTree()
{
    TEntity *parLines = PARLines();
    TEntity *detLines = DETLines();
    if (!parLines || !detLines)
        return;
    SetProgressText(QStringLiteral("Kopírování linií"));
    ProcessPendingMessages();
    // The messages just processed may have freed a layer, so the pointers taken above are no
    // longer relied on; the layers are asked for again, here and in the call below.
    if (!PARLines() || !DETLines())
        return;
    // Dropping the old object makes Lines() create an empty one. Without this a second run would
    // add its lines to those of the run before. The tree is renewed below for the same reason.
    m_lines.replace(*this, nullptr);
    NetLayerLines(PARLines(), DETLines(), *Lines(), [this] {
        SetProgressText(QStringLiteral("... a spojení linií"));
        ProcessPendingMessages();
    });
    m_levelQt.replace(*this, nullptr);
    FillLineTree(*LevelQT(), Lines());
}

// Collects the parcel groups tied to the stand groups in DETAreas, each once however many stand
// groups share it. It only adds, so checkInput clears the list first. The answer tells whether the
// list holds anything, including entries that were there before the call.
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

// Turns the lines near a box into closed areas and hands each one, with a point inside it, to
// `visit`. The pieces are not limited to the parcel: areas of neighbours near the box come along,
// and the visitor has to sort them out.
bool TSoupisParcel::piecesNear(double minX, double minY, double maxX, double maxY,
                               const std::function<void(TAreaElement &, double x, double y)> &visit)
{
    // An inverted box, minimum above maximum, stands for nothing drawn. It gives an empty line
    // set, so no builder is made and the answer is false.
    Owned<TPolyLineString> nearby = minX <= maxX ? LinesNear(m_levelQt.get(), minX, minY, maxX, maxY)
                                                 : Owned<TPolyLineString>(new TPolyLineString);
    Owned<TTool> builder =
        nearby->NoElements() ? nullptr : MakeStageTool(QStringLiteral("TAreasFromClearLines"));
    TElement *made = builder ? RunStageTool(*builder, nearby.get()) : nullptr;
    auto *pieces = dynamic_cast<TEntity *>(made);
    bool built = false;
    if (pieces)
        for (TElement *p : pieces->Children()) {
            auto *piece = dynamic_cast<TAreaElement *>(p);
            if (!piece)
                continue;
            // Set before the inside point is looked for: the answer says whether the lines closed
            // any area, even when no point could be found in it and nothing was visited.
            built = true;
            double x = 0, y = 0;
            if (AreaInsidePoint(*piece, x, y))
                visit(*piece, x, y);
        }
    // Comes after the last visit, since it ends the life of the builder and its output. A visitor
    // must take what it needs from a piece during the call and keep no reference to it.
    FreeStageOutput(std::move(builder), made);
    return built;
}

// Calls `found` for each piece whose inside point lies in one of `parts`, with the stand group at
// that point or null where there is none. The callers therefore test for null themselves. False
// means that the parcel has no drawing or its lines closed no area; both cases are noted in the
// protocol.
bool TSoupisParcel::overlayPieces(Tgis_Parcela *parcel, const std::vector<Tgis_ParcelaCast *> &parts,
                                  const std::function<void(TAreaElement &, Tgis_PorostniSkupina *)> &found)
{
    // The parcel's box, over all its parts.
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    // The box covers the whole parcel even when `parts` holds only those of one group, so that the
    // lines around the whole parcel are at hand to close the pieces. With no drawn part the box
    // keeps its infinite start values, minimum above maximum, which the test below recognises.
    for (TElement *e : parcel->Children())
        if (auto *part = dynamic_cast<Tgis_ParcelaCast *>(e); part && part->Geometry()) {
            minX = std::min(minX, part->MinX());
            minY = std::min(minY, part->MinY());
            maxX = std::max(maxX, part->MaxX());
            maxY = std::max(maxY, part->MaxY());
        }
    const Tgis_Katastr *area = parcel->Katastr();
    const QString named = QStringLiteral("%1 %2").arg(
        area ? area->GetName() + QStringLiteral(" ") + area->Nazev() : QString(), parcel->Designation());
    if (minX > maxX) {
        // No part is drawn (a parcel kept only in the land register): it
        // is listed with its official area, and the protocol says why no
        // forest is named on it.
        soupisParcelProtocol(QStringLiteral("Soupis parcel: parcela %1 nemá v mapě kresbu, les na ní nelze určit")
                                 .arg(named.simplified()));
        return false;
    }
    TForestModelSelector *selector = FMSelector();
    const bool built = piecesNear(minX, minY, maxX, maxY, [&](TAreaElement &piece, double x, double y) {
        // One point decides for the whole piece. That works because the parcel and detail lines
        // were netted together: a piece is bounded by both kinds, so neither a parcel boundary nor
        // a stand boundary should run through it.
        if (std::none_of(parts.begin(), parts.end(),
                         [&](Tgis_ParcelaCast *part) { return part->IsHitByXY(x, y, 0.0); }))
            return;
        // The selector is shared by the whole run and keeps its last coordinates, so both are set
        // before every DoIt() and the frame is read straight afterwards.
        selector->SetX(x);
        selector->SetY(y);
        selector->DoIt();
        found(piece, dynamic_cast<Tgis_PorostniSkupina *>(selector->ActualFrame()));
    });
    if (!built) {
        // The lines near the parcel close no area: the parcel is named for
        // the user to look at its drawing; the lines are let go.
        soupisParcelProtocol(
            QStringLiteral("Soupis parcel: z linií parcely %1 nevznikla žádná plocha").arg(named.simplified()));
    }
    return built;
}

// Gathers the forest units on a parcel, or on the parts of one group when `group` is given, and
// compares their area with that of the parts. The result is empty when there is no parcel or no
// line tree.
ParcelOverlay TSoupisParcel::OverlayParcel(Tgis_Parcela *parcel, Tgis_SkupinaParcel *group)
{
    ParcelOverlay result;
    if (!parcel || !m_levelQt)
        return result;
    // The parts looked at and their area.
    std::vector<Tgis_ParcelaCast *> parts;
    double parcelArea = 0;
    for (TElement *e : parcel->Children())
        if (auto *part = dynamic_cast<Tgis_ParcelaCast *>(e);
            part && (!group || part->SkupinaParcel() == group)) {
            parts.push_back(part);
            parcelArea += part->Plocha();
        }
    double found = 0;
    overlayPieces(parcel, parts, [&](TAreaElement &piece, Tgis_PorostniSkupina *frame) {
        if (!frame)
            return;
        // Overwritten by every piece that has forest, so with several stand groups the last one
        // found remains. writeParcelRow fills the DynamicProps columns from that one.
        result.standGroup = frame;
        // The list by parcel groups names the stand groups themselves, the other lists the stand
        // above them. A stand group without a stand adds neither a unit nor area, though it is
        // still kept in result.standGroup.
        Tgis_ForestUnit *unit = m_bySkp ? static_cast<Tgis_ForestUnit *>(frame) : frame->Get_Porost();
        if (!unit)
            return;
        // A unit that covers several pieces is listed once, in the order first met, while the area
        // of every piece is still added.
        if (std::find(result.units.begin(), result.units.end(), unit) == result.units.end())
            result.units.push_back(unit);
        found += piece.GetArea();
    });
    const double difference = parcelArea - found;
    // Areas are in square metres and the tolerance in hectares. With a tolerance of 0.01, parts of
    // 12500 and forest of 12350 differ by 150, that is 0.015 ha, so the parcel is partial and the
    // difference is 150; with 12450 it would be 0.005 ha, not partial, and the difference is set
    // to 0. The absolute value also catches forest larger than the parts.
    result.partial = m_tolerance < std::abs(difference) / 10000.0;
    result.difference = result.partial ? difference : 0;
    return result;
}

// Writes one cadastral area: its heading, a row for each parcel and, in the worksheet, the sums.
// An area without parcel groups is left out altogether, heading included.
void TSoupisParcel::processKatastr(Tgis_Katastr *area)
{
    if (!area || area->NoSkupinaParcel())
        return;
    const QString prefix = QStringLiteral("Katastr: ") + area->GetName() + QStringLiteral("  ");
    SetProgressText(prefix);
    // The parcels are copied by reference into a working list, in the
    // cadastre's order (building parcels first, ascending).
    SetProgressText(prefix + QStringLiteral("sorting..."));
    Owned<TEntity> parcels(new TEntity);
    for (Tgis_Parcela *parcel : Tgis_Parcela::AsListed(area->Parcely()))
        parcels->AddElement(parcel);

    if (m_htmlOut) {
        m_htmlOut->openRow();
        m_htmlOut->cell(QStringLiteral(" "));
        m_htmlOut->closeRow();
        writeKatastrHeaderHtml(area);
    } else {
        writeKatastrHeader(area);
    }
    // The header has already moved m_lastRow to the first data row. That row is kept both as the
    // start of the sums and as the way to tell whether any parcel was written.
    const int first = m_lastRow;
    for (TElement *e : parcels->Children())
        if (auto *parcel = dynamic_cast<Tgis_Parcela *>(e)) {
            SetProgressText(prefix + QStringLiteral("Parcela:") + parcel->Designation());
            if (m_htmlOut)
                writeParcelRowHtml(parcel);
            else
                writeParcelRow(parcel);
        }
    parcels.reset();

    // An area that wrote no parcel row gets no sums.
    if (m_htmlOut || m_lastRow == first)
        return;
    // For an area whose title is in row 1, the data start in row 4. Three parcels fill rows 4 to
    // 6, the formulas =SUM(C4:C6) and =SUM(D4:D6) go to row 7, and the step of two puts the next
    // title in row 9 with an empty row between.
    const int last = m_lastRow - 1;
    m_sheet->setString(m_lastRow, 2, QStringLiteral("SUMA: "));
    m_sheet->setFormula(m_lastRow, 3, QStringLiteral("=SUM(C%1:C%2)").arg(first).arg(last));
    m_sheet->setFormula(m_lastRow, 4, QStringLiteral("=SUM(D%1:D%2)").arg(first).arg(last));
    m_sheet->setFontBold({m_lastRow, 3, m_lastRow, 4}, true);
    // The sums read as the hectares they add up.
    m_sheet->setNumberFormat({m_lastRow, 3, m_lastRow, 4}, QStringLiteral("0.0000"));
    m_lastRow += 2;
}

void TSoupisParcel::writeKatastrTitle(Tgis_Katastr *area)
{
    const int r = m_lastRow;
    m_sheet->setString(r, 1, QStringLiteral("Katastr: ") + area->GetName() + QStringLiteral(" ") + area->Nazev());
    m_sheet->setFontSize({r, 1, r, 1}, 10);
    m_sheet->setFontBold({r, 1, r, 1}, true);
}

void TSoupisParcel::writeKatastrHeader(Tgis_Katastr *area)
{
    excel::Sheet &sheet = *m_sheet;
    const int r = m_lastRow;
    writeKatastrTitle(area);
    // Both sets have ten places, because writeParcelRow fills fixed columns. The empty heading
    // holds the place of column 8, which is made narrow below, and keeps the designations in
    // column 9 in either set.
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
    sheet.setColumnWidth(9, 9, kSoupisParcelDesignationWidth);
    // The headings wider than a column of the default width are shown
    // whole: "Podlomení", "Skupina parcel", "List vlast.".
    sheet.setColumnWidth(2, 2, 10);
    sheet.setColumnWidth(7, 7, m_lho ? 11 : 14);
    sheet.setFontBold({r + 1, 1, r + 1, 10}, true);
    sheet.setHorizontalAlignment({r + 1, 1, r + 1, 10}, QStringLiteral("center"));
    // The extra columns follow the ten fixed ones, first the names of DynamicProps and then those
    // of PARDynamicProps. writeParcelRow walks the two lists in the same order; change both
    // together or values end up under the wrong heading.
    int c = 11;
    for (const QString &name : CommaTextNames(m_dynamicProps) + CommaTextNames(m_parDynamicProps))
        sheet.setString(r + 1, c++, name);
    // Title, headings and one empty row: the data start three rows below the title.
    m_lastRow = r + 3;
}

void TSoupisParcel::writeParcelRow(Tgis_Parcela *parcel)
{
    // A parcel without parts is left out before anything is written, so m_lastRow does not move
    // and no gap appears among the summed rows.
    Tgis_ParcelaCast *part = parcel->FirstPart();
    if (!part)
        return;
    excel::Sheet &sheet = *m_sheet;
    const int r = m_lastRow;
    WriteSoupisParcelNumber(sheet, r, 1, *parcel);
    sheet.setNumber(r, 2, parcel->PARPOD());
    // Hectares to four places, the square metre the cadastre counts in.
    sheet.setNumber(r, 3, SoupisHectares(parcel->Vymera()));
    sheet.setNumber(r, 4, SoupisHectares(parcel->Plocha_ha()));
    sheet.setNumberFormat({r, 3, r, 4}, QStringLiteral("0.0000"));
    Tgis_SkupinaParcel *group = parcel->SkupinaParcel();
    // Columns 5 to 7 carry different data under the two sets of headings in writeKatastrHeader,
    // chosen by the same flag. An owner column whose property name is not set stays empty, and an
    // owner number that is not numeric is written as 0.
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
    // Sorted before the designations are made, so that dropping repeats below keeps the first of
    // each and the list stays in order. The sort is stable and leaves units of equal rank as they
    // were found.
    std::stable_sort(overlay.units.begin(), overlay.units.end(), soupisParcelUnitBefore);
    // Each designation once: stands of one sub-compartment name it alike.
    QStringList pieces;
    for (const Tgis_ForestUnit *unit : overlay.units) {
        QString piece = unit->GetPropertyStringByName(QStringLiteral("Oddeleni")) + QStringLiteral(" ") +
                        unit->GetPropertyStringByName(QStringLiteral("Dilec"));
        if (m_lho)
            piece += QStringLiteral(" ") + unit->GetPropertyStringByName(QStringLiteral("Porost"));
        // Without LHO the text holds only compartment and sub-compartment, so two stands of 12 A
        // both give "12 A" and it is written once. With LHO the stand is added and the two remain
        // apart.
        if (!pieces.contains(piece))
            pieces << piece;
    }
    sheet.setString(r, 9, soupisParcelDesignationLines(pieces, kSoupisParcelDesignationWidth));

    int c = 11;
    for (const QString &name : CommaTextNames(m_dynamicProps)) {
        if (overlay.standGroup)
            sheet.setString(r, c, soupisParcelExtraValue(overlay.standGroup, name, parcel));
        // The column is passed also when the parcel has no stand group, so the PARDynamicProps
        // values that follow stay under their own headings.
        ++c;
    }
    for (const QString &name : CommaTextNames(m_parDynamicProps))
        sheet.setString(r, c++, soupisParcelExtraValue(part, name, parcel));
    sheet.setHorizontalAlignment({r, 1, r, 8}, QStringLiteral("center"));
    // The designations wrap in their column and the row grows to hold
    // them; its other values stand at its top, beside the first line.
    sheet.setWrapText({r, 9, r, 9}, true);
    sheet.setVerticalAlignment({r, 1, r, 10}, QStringLiteral("top"));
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

// Writes nothing for a parcel without parts, as the worksheet row does. m_lastRow is not touched,
// as the table needs no row numbers and gets no sums.
void TSoupisParcel::writeParcelRowHtml(Tgis_Parcela *parcel)
{
    if (!parcel->FirstPart())
        return;
    // Four decimals, halves away from zero, in the program's number form.
    auto hectares = [](double value) {
        // The shortest form drops trailing zeros: 1.5 ha is written with one decimal, not as
        // 1.5000 as the worksheet's number format shows it. The default locale supplies the
        // decimal separator.
        return QLocale().toString(SoupisHectares(value), 'g', QLocale::FloatingPointShortest);
    };
    SoupisParcelHtml &html = *m_htmlOut;
    html.openRow();
    html.cell(parcel->NumberText());
    html.cell(QString::number(parcel->PARPOD()));
    html.cell(hectares(parcel->Vymera()));
    html.cell(hectares(parcel->Plocha_ha()));
    html.closeRow();
}

namespace {

// The forest of one stand-group number on a parcel: the remark and the
// kind of non-forest land of its stand groups, the area of its pieces and
// the units of forest, compartment to its entries to their own entries.
struct SoupisKulturyGroup {
    // The digits the stand group's designation starts with, kept as text; empty on the sheet that
    // does not group by number, where one entry takes all the forest of a parcel.
    QString name;
    QString remark;
    QString kind;
    // Sum of the pieces in square metres; turned into hectares only when the row is written.
    double area = 0;
    // The nested maps and the set remove repeats, so a stand met on several pieces is named once.
    // The innermost set is filled only with LHO on, with the stands of a sub-compartment.
    std::map<QString, std::map<QString, std::set<QString>>> prl;
};

// The number a stand group's designation starts with, after leading
// blanks, and its digits as they stand; 0 and no digits when none.
int soupisKulturyNumber(const QString &designation, QString &digits)
{
    // For "  512b" the blanks are skipped, `digits` becomes "512" and the answer is 512. "b12"
    // starts with no digit and gives 0 with empty digits. Leading zeros stay in `digits` but not
    // in the number.
    int i = 0;
    while (i < designation.size() && designation[i] == u' ')
        ++i;
    int j = i;
    while (j < designation.size() && designation[j].isDigit())
        ++j;
    digits = designation.mid(i, j - i);
    return digits.toInt();
}

// The unit-of-forest lines: each compartment's name, a blank and the names
// of its entries (each followed by its own entries' names); compartments
// in order of their numbers, joined by "," until a line would be longer
// than `maxChars`.
QStringList soupisKulturyLines(const SoupisKulturyGroup &group, int maxChars)
{
    // The map orders its keys as text, which puts "10" before "9". Pointers to its entries are
    // sorted by number instead, without copying them; they hold as long as the group is not
    // changed.
    std::vector<const std::pair<const QString, std::map<QString, std::set<QString>>> *> compartments;
    for (const auto &c : group.prl)
        compartments.push_back(&c);
    std::stable_sort(compartments.begin(), compartments.end(),
                     [](const auto *a, const auto *b) { return a->first.toInt() < b->first.toInt(); });
    QStringList lines;
    for (const auto *c : compartments) {
        QString text = c->first + QStringLiteral(" ");
        for (const auto &[entry, below] : c->second) {
            text += entry;
            for (const QString &name : below)
                text += name;
        }
        // The 1 counts the joining comma. With a limit of 12, "12 AB" and "13 C" make 5 + 4 + 1 =
        // 10 and share a line; adding "14 D" would make 10 + 4 + 1 = 15, so it starts a new one. A
        // compartment longer than the limit is not split.
        if (lines.isEmpty() || maxChars < lines.last().size() + text.size() + 1)
            lines << text;
        else
            lines.last() += QStringLiteral(",") + text;
    }
    return lines;
}

} // namespace

// Sorts the parcels into lists by their land-use code, then writes three sheets, each pairing one
// list with a range of stand-group numbers. The lists are filled completely before the lines are
// netted, so the message handlers that run from then on cannot disturb the walk over the parcel
// model.
void TSoupisParcel::processKultury()
{
    TEntity *k10 = Kultury10();
    TEntity *k11 = Kultury11();
    TEntity *kPupfl = KulturyPUPFL();
    k10->Clear();
    k11->Clear();
    kPupfl->Clear();
    TEntity *valid = ValidSKP();
    for (TElement *a : ParcelModel()->Children()) {
        auto *area = dynamic_cast<Tgis_Katastr *>(a);
        TEntity *parcels = area ? area->Parcely() : nullptr;
        if (!parcels)
            continue;
        for (Tgis_Parcela *parcel : Tgis_Parcela::AsListed(parcels)) {
            // The first part of the forest decides.
            for (TElement *c : parcel->Children()) {
                auto *part = dynamic_cast<Tgis_ParcelaCast *>(c);
                Tgis_SkupinaParcel *group = part ? part->SkupinaParcel() : nullptr;
                // With FilterSKP on, the part's group has to be in ValidSKP. With it off, the part
                // must have ParZar set and its group must have a number other than 0 and be
                // connected to the forest. A part without a group never counts.
                if (!group ||
                    (m_filterSkp ? valid->IndexOf(group) < 0
                                 : !part->ParZar() || group->Cislo() == 0 || !group->ForestConnected()))
                    continue;
                (part->Kultura() == 10 ? k10 : k11)->AddElement(parcel);
                // An addition to the choice between the two lists above, not a third case: such a
                // parcel is in two lists and can appear on more than one sheet.
                if (part->PUPFL())
                    kPupfl->AddElement(parcel);
                // Leaving the loop keeps a parcel from entering the lists again for its other
                // parts, and so from being written twice on one sheet.
                break;
            }
        }
    }
    // The default names are stored in the members and so stay in force for later runs of the same
    // tool. They are needed before the sheets are written, where the remark and the kind are read
    // under them.
    if (m_poznamkaProperty.isEmpty())
        m_poznamkaProperty = QStringLiteral("Poznamka");
    if (m_druhBzlProperty.isEmpty())
        m_druhBzlProperty = QStringLiteral("DRUH_BZL");

    PrepareQTree();
    connectSelectors();
    openWorkbook(QStringLiteral("Převod z kultury 10"));
    writeKulturySheet(QStringLiteral("Převod z kultury 10"), QStringLiteral("JINÝ POZEMEK"), Kultury10(), 500,
                      899, true);
    m_sheet = m_book->workbook->addSheet(QStringLiteral("Převod do kultury 10"));
    writeKulturySheet(QStringLiteral("Převod do kultury 10"), QString(), Kultury11(), 0, 499, false);
    // The third sheet is written from Kultury10 after its content is replaced by the parcels of
    // KulturyPUPFL. This must wait until the first sheet is done, and after the run Kultury10
    // holds these parcels rather than those of the first sheet.
    Kultury10()->Clear();
    for (TElement *parcel : KulturyPUPFL()->Children())
        Kultury10()->AddElement(parcel);
    m_sheet = m_book->workbook->addSheet(QStringLiteral("Ostatní pozemky"));
    writeKulturySheet(QStringLiteral("Nesoulad PUPFL - ostatní pozemky"), QStringLiteral("OSTATNÍ POZEMEK"),
                      Kultury10(), 900, 1000, true);
    handOverWorkbook();
}

void TSoupisParcel::writeKulturyHeader()
{
    excel::Sheet &sheet = *m_sheet;
    const QStringList headings{QStringLiteral("KÓD KATASTRU"),   QStringLiteral("KATASTRÁLNÍ ÚZEMÍ"),
                               QStringLiteral("PARCELA"),        QStringLiteral("PODLOMENÍ"),
                               QStringLiteral("ČÁST"),           QStringLiteral("VÝMĚRA / PLOCHA"),
                               QStringLiteral("KULTURA DLE KN"), QStringLiteral("NÁVRH KULTURY"),
                               QStringLiteral("JED.ROZ.LESA")};
    for (int c = 0; c < headings.size(); ++c)
        sheet.setString(m_lastRow, c + 1, headings[c]);
    // The first six characters of the heading are the word "VÝMĚRA"; only these are set bold. In
    // the rows below, the official area is bold too and the measured area is not, so the heading
    // serves as the key to the column.
    sheet.setCharactersFont(m_lastRow, 6, 1, 6, QStringLiteral("Arial"), 10, QStringLiteral("Tučné"));
    sheet.setColumnWidth(9, 9, 16);
}

// Writes one sheet: the title in row 1, the headings in row 2 and the rows from 3. With `grouped`
// a parcel gets one entry for each stand-group number from `lowest` to `highest`, both included;
// without it, one entry for all its forest in that range. A parcel with no such forest gets no
// row.
void TSoupisParcel::writeKulturySheet(const QString &title, const QString &extraHeading, TEntity *parcels,
                                      int lowest, int highest, bool grouped)
{
    excel::Sheet &sheet = *m_sheet;
    sheet.setString(1, 2, title);
    sheet.setFontSize({1, 2, 1, 2}, 10);
    sheet.setFontBold({1, 2, 1, 2}, true);
    m_lastRow = 2;
    writeKulturyHeader();
    if (!extraHeading.isEmpty()) {
        sheet.setString(2, 10, extraHeading);
        sheet.setString(2, 11, QStringLiteral("POZNÁMKA"));
    }
    sheet.setTextOrientation({2, 1, 2, 11}, 90);
    sheet.setHorizontalAlignment({2, 1, 2, 11}, QStringLiteral("center"));
    m_lastRow = 3;

    const QString progress = grouped ? QString::number(lowest) + QStringLiteral(" z kultury 10 - parcela ")
                                     : QStringLiteral("Les do kultury 10 - parcela ");
    StartProgress(title, 0, parcels->GetLastIndex());
    // The parcels are held by reference: a copy of the list survives a
    // handler emptying the tool's own.
    std::vector<WeakRef<Tgis_Parcela>> list;
    for (TElement *e : parcels->Children())
        if (auto *parcel = dynamic_cast<Tgis_Parcela *>(e))
            list.emplace_back(parcel);
    for (size_t index = 0; index < list.size(); ++index) {
        Tgis_Parcela *parcel = list[index];
        if (!parcel)
            continue;
        SetProgressText(progress + parcel->Designation());
        SetProgress(int(index));
        ProcessPendingMessages();
        // Fetched again because the messages processed just before may have freed the parcel; the
        // same goes for the line tree, without which the overlay has nothing to search.
        parcel = list[index];
        if (!parcel || !m_levelQt)
            continue;

        // The forest on the parcel by stand-group number.
        std::vector<SoupisKulturyGroup> groups;
        std::vector<Tgis_ParcelaCast *> parts;
        for (TElement *c : parcel->Children())
            if (auto *part = dynamic_cast<Tgis_ParcelaCast *>(c))
                parts.push_back(part);
        overlayPieces(parcel, parts, [&](TAreaElement &piece, Tgis_PorostniSkupina *frame) {
            if (!frame)
                return;
            QString digits;
            const int number =
                soupisKulturyNumber(frame->GetPropertyStringByName(QStringLiteral("Skupina")), digits);
            // "512b" gives 512, which belongs to the range 500 to 899 and is passed over on the
            // other two sheets. A designation without a leading number counts as 0 and so falls in
            // the range 0 to 499.
            if (number < lowest || number > highest)
                return;
            // The digits, not the number, tell groups apart, so "07" and "7" would be two entries.
            // An empty name on the ungrouped sheet makes all pieces fall into one.
            const QString name = grouped ? digits : QString();
            auto it = std::find_if(groups.begin(), groups.end(),
                                   [&](const SoupisKulturyGroup &g) { return g.name == name; });
            if (it == groups.end()) {
                groups.push_back({name, {}, {}, 0, {}});
                it = groups.end() - 1;
            }
            // Several stand groups can share a number. The last text that is not empty wins for
            // the remark and for the kind, and an empty one does not wipe out what an earlier
            // piece gave.
            if (grouped) {
                for (auto [property, into] :
                     {std::pair{m_poznamkaProperty, &it->remark}, std::pair{m_druhBzlProperty, &it->kind}})
                    if (frame->HasPropertyByName(property))
                        if (const QString text = frame->GetPropertyStringByName(property); !text.isEmpty())
                            *into = text;
            }
            it->area += piece.GetArea();
            const QString compartment = frame->GetPropertyStringByName(QStringLiteral("Oddeleni"));
            const QString dilec = frame->GetPropertyStringByName(QStringLiteral("Dilec"));
            const QString porost = frame->GetPropertyStringByName(QStringLiteral("Porost"));
            // With LHO the stand goes below its sub-compartment, so sub-compartment A with stands
            // 1 and 2 in compartment 12 reads "12 A12". Otherwise a single level is kept, the
            // stand or the sub-compartment as PRLPorost says, with nothing below it.
            auto &entries = it->prl[compartment];
            if (m_lho)
                entries[dilec].insert(porost);
            else
                entries[m_prlPorost ? porost : dilec];
        });
        std::stable_sort(groups.begin(), groups.end(),
                         [](const SoupisKulturyGroup &a, const SoupisKulturyGroup &b) {
                             return a.name.toInt() < b.name.toInt();
                         });

        for (const SoupisKulturyGroup &group : groups) {
            const int r = m_lastRow;
            // Each entry is measured against the whole parcel. A parcel of 8000 square metres with
            // 5000 under one number and 3000 under another differs by 0.3 and 0.5 ha, so with a
            // tolerance of 0.01 both entries are marked as parts.
            const bool partial = m_tolerance < std::abs(parcel->Plocha() - group.area) / 10000.0;
            // The official area is used only when the forest covers the parcel and that area is
            // above zero. A covered parcel without an official area gets the measured one, neither
            // marked as a part nor bold.
            const bool whole = !partial && parcel->Vymera() > 0;
            sheet.setNumber(r, 1, parcel->KU_KOD());
            sheet.setString(r, 2, parcel->KU_Nazev());
            WriteSoupisParcelNumber(sheet, r, 3, *parcel);
            if (parcel->PARPOD() > 0)
                sheet.setNumber(r, 4, parcel->PARPOD());
            if (partial)
                sheet.setString(r, 5, QStringLiteral("č."));
            sheet.setHorizontalAlignment({r, 5, r, 5}, QStringLiteral("center"));
            // The measured area is rounded to four places, a square metre: 12345.6 becomes 1.23456
            // ha and is written as 1.2346. The cell itself holds the rounded value, not just its
            // display.
            sheet.setNumber(r, 6,
                            whole ? parcel->Vymera() : std::round(group.area / 10000.0 * 10000.0) / 10000.0);
            sheet.setNumberFormat({r, 6, r, 6}, QStringLiteral("0.0000"));
            if (whole)
                sheet.setFontBold({r, 6, r, 6}, true);
            sheet.setNumber(r, 7, parcel->Kultura());
            // Stays 10 on the ungrouped sheet. On the grouped ones the kind decides, in any letter
            // case: "VP" gives 11, "ST" gives 13, and anything else, an empty kind included, gives
            // 14.
            int proposed = 10;
            if (grouped) {
                const QString kind = group.kind.toUpper();
                proposed = kind == QStringLiteral("VP") ? 11 : kind == QStringLiteral("ST") ? 13 : 14;
                sheet.setString(r, 10, group.name);
                sheet.setString(r, 11, group.remark);
            }
            sheet.setNumber(r, 8, proposed);
            sheet.setHorizontalAlignment({r, 7, r, 8}, QStringLiteral("center"));
            // The first line stands beside the entry's other values, in row r; further lines take
            // rows of their own below it with only column 9 filled. This is why the other cells
            // use r and not m_lastRow.
            for (const QString &line : soupisKulturyLines(group, m_maxPrlRowChars)) {
                sheet.setString(m_lastRow, 9, line);
                sheet.setHorizontalAlignment({m_lastRow, 9, m_lastRow, 9}, QStringLiteral("center"));
                ++m_lastRow;
            }
            // An entry without lines still has to use up its row, or the next one would overwrite
            // it.
            if (m_lastRow == r)
                ++m_lastRow;
        }
    }
    // Fitted at the end, when the columns hold their final content. Columns 10 and 11 are included
    // only on the grouped sheets, the ones that fill them.
    sheet.autoFitColumns(1, grouped ? 11 : 9);
    EndProgress();
}

} // namespace pluvo
