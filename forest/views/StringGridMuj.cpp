/*
 * Keeps an editable grid over a set of elements, one row per element and one column per visible
 * property, and answers painting with cell descriptions and text layouts instead of drawing.
 * Column definitions come first, because the fill and the write-back both reach a property through
 * its column's definition. A fill copies property texts into the cells; an accepted key changes
 * the cell text and marks the cell as typed, and the property gets the value only when the typed
 * cells are written back. Enter or leaving a cell writes back, then runs the entry and exit rules,
 * partly at once and partly through messages posted to the grid's receiver element, which
 * refreshes the form afterwards. Row 0 holds the titles, so element rows count from 1.
 */
#include "forest/views/StringGridMuj.h"

#include "forest/codelists/ForestFiles.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/views/e_PohybKurzoru.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"

#include <QElapsedTimer>

#include <algorithm>
#include <set>
#include <utility>
#include <cmath>

namespace pluvo {

namespace {

constexpr const char *kGridUnit = "StringGridMuj";
constexpr int kPoEntruIExitu = 10; // the code of the posted action messages

// One key at a time for every grid: a key that comes while another is
// being handled (an action that pumps messages) is dropped.
bool g_gridKeyBusy = false;

// One stopwatch serves all grids. It is invalid until the first start, which ZobrazStopky checks
// for.
QElapsedTimer &entryStopwatch()
{
    static QElapsedTimer timer;
    return timer;
}
QString &lastStopwatchText()
{
    static QString text;
    return text;
}

// The elements a set shows as rows: those of its element class (its
// colour list, kept beside them, is none).
std::vector<TElement *> gridRowElementsOf(TLesniMnozina *set, bool selectedOnly)
{
    std::vector<TElement *> rows;
    if (!set)
        return rows;
    for (TElement *child : set->Children()) {
        // A nested set is skipped even if the class test would accept it.
        if (!child || dynamic_cast<TLesniMnozina *>(child) || !set->JeTypemProMnozinu(child))
            continue;
        // Elements that are not forest elements carry no selection mark, so they stay in the list
        // even when only selected ones are wanted.
        if (selectedOnly)
            if (auto *forest = dynamic_cast<TObecnyLesniPrvek *>(child); forest && !forest->Selekt())
                continue;
        rows.push_back(child);
    }
    return rows;
}

// Whether a cell's text converts to the type of its property, as the
// write-back would convert it.
bool gridTextConvertsFor(TElement *element, int propertyIndex, const QString &text)
{
    // An index that names no property refuses the text, so the caller never reaches the setter
    // with it.
    const PropInfo *p = element->classInfo().property(propertyIndex);
    if (!p)
        return false;
    const QString trimmed = text.trimmed();
    switch (p->kind) {
    case tkInteger:
    case tkInt64: {
        // Empty text counts as convertible for numbers and enumerations, so a cleared cell goes on
        // to the setter instead of being reported as wrong.
        if (trimmed.isEmpty())
            return true;
        bool ok = false;
        const qint64 n = WholeNumberOf(trimmed, &ok);
        // A 32-bit property needs the range check as well: 3000000000 is a whole number but is
        // refused for tkInteger, while tkInt64 takes it.
        return ok && (p->kind == tkInt64 || (n >= std::numeric_limits<qint32>::min() &&
                                             n <= std::numeric_limits<qint32>::max()));
    }
    case tkFloat:
        return trimmed.isEmpty() || IsFloatText(trimmed);
    case tkEnumeration:
        if (trimmed.isEmpty())
            return true;
    {
        // A number must name one of the values; a name must be one.
        bool complete = false;
        const qint64 n = TextToInt64(trimmed, &complete);
        // With three names the numbers 0 to 2 pass and 3 is refused. Without enumeration
        // information any whole number passes, but no name does, since there is nothing to look it
        // up in.
        if (complete)
            return !p->enumInfo || (n >= 0 && n < p->enumInfo->names.size());
        return p->enumInfo && p->enumInfo->valueOf(trimmed) >= 0;
    }
    default:
        return true;
    }
}

QString gridTitleForMessages(const TVlastnostiSloupcu *definition)
{
    // Titles carry "@$&" as a line break, which must not show in a message: "Zastou-@$&pení %"
    // becomes "Zastou- pení %". A title that is blank after this gives way to the property name.
    QString title = definition->Nadpis();
    title.replace(QLatin1String("@$&"), QLatin1String(" "));
    return title.simplified().isEmpty() ? definition->NazevProperty() : title.simplified();
}

} // namespace

// ------------------------------------------------------------ text layout

RozvrzeniTextu ZalomText(const QString &text, int width, int height, TPoziceTisku alignment, const QString &font,
                         int pointSize, const MereniTextu &measure)
{
    // Lays the whole text out at one font size. The fit flag is only cleared here, by a line that
    // is too wide or by a total height above the cell, so one bad line spoils the size.
    auto layOut = [&](int size) {
        RozvrzeniTextu out;
        out.velikost = size;
        const int lineHeight = measure.vyska(font, size);
        int y = 0;
        auto put = [&](const QString &line, int x) {
            out.radky.push_back({line, x, y});
            y += lineHeight;
            // A line may be up to width - 1 wide. In a cell 64 wide, a word of 63 still fits and
            // one of 64 does not.
            if (measure.sirka(line, font, size) > width - 1)
                out.vejdeSe = false;
        };
        for (const QString &line : text.split(QLatin1String("@$&"))) {
            const int w = measure.sirka(line, font, size);
            if (w < width - 1) {
                const int x = alignment == naPravo ? width - w - 2 : alignment == uprostred ? (width - w) / 2 : 2;
                put(line, x);
                continue;
            }
            // Too wide: broken at blanks into pieces that fit, each at the
            // left edge; a word wider than the cell stays whole.
            QString piece;
            for (const QString &word : line.split(QLatin1Char(' '))) {
                const QString longer = piece.isEmpty() ? word : piece + QLatin1Char(' ') + word;
                // The first word of a piece is taken unmeasured. Otherwise a word wider than the
                // cell would never be placed; put then reports it as not fitting.
                if (piece.isEmpty() || measure.sirka(longer, font, size) < width - 1) {
                    piece = longer;
                    continue;
                }
                put(piece, 2);
                piece = word;
            }
            // The loop puts a piece only when the next word overflows it, so the last one is still
            // waiting here.
            put(piece, 2);
        }
        out.vyskaTextu = y;
        if (y > height)
            out.vejdeSe = false;
        return out;
    };
    // Tries the wanted size first and then one point less each time down to kNejmensiPismo. If
    // nothing fits, the layout of the last size tried is returned with its fit flag cleared, so
    // callers must look at the flag.
    RozvrzeniTextu layout = layOut(pointSize);
    for (int size = pointSize - 1; !layout.vejdeSe && size >= kNejmensiPismo; --size)
        layout = layOut(size);
    return layout;
}

// ------------------------------------------------------------ stopwatch

void SpustStopky()
{
    entryStopwatch().start();
}

// Formats hours, minutes, seconds and milliseconds: 3723004 gives "1:02:03,004". Hours are neither
// padded nor limited, and a negative time counts as zero.
QString TextStopek(qint64 milliseconds)
{
    const qint64 ms = std::max<qint64>(0, milliseconds);
    return QStringLiteral("%1:%2:%3,%4")
        .arg(ms / 3600000)
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QString ZobrazStopky()
{
    // Reading does not stop the watch, so a later call gives a longer time. The text is kept for
    // PosledniStopky, which returns it without measuring again.
    lastStopwatchText() = TextStopek(entryStopwatch().isValid() ? entryStopwatch().elapsed() : 0);
    return lastStopwatchText();
}

QString PosledniStopky()
{
    return lastStopwatchText();
}

// ------------------------------------------------------------ focus

void PrejdiNaOkynko(FormularOkynek &form, const QString &target, bool openList)
{
    // The target has the form "control#property", as Okynko builds it. Without "#" the whole text
    // is the control name and no property is asked for. Control names are compared without regard
    // to case.
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    const QString control = (hash < 0 ? target : target.left(hash)).toUpper();
    const QString property = hash < 0 ? QString() : target.mid(hash + 1);
    for (int i = 0; i < form.PocetOvladacu(); ++i) {
        const FormularOkynek::Ovladac o = form.OvladacNa(i);
        if (o.jmeno.toUpper() != control)
            continue;
        // A control without a window cannot take the focus. The search goes on after the message,
        // so a later control of the same name can still be reached.
        if (!o.okenni) {
            if (!control.isEmpty())
                port::showMessage(QStringLiteral("Nastavovaná kontrola \"") + control +
                                  QStringLiteral("\" neni typu TWinControl"));
            continue;
        }
        form.Zobraz(i);
        form.Aktivuj(i);
        if (TStringGridMuj *grid = o.grid) {
            // The row is set before the column, because the column move takes the grid's row as it
            // is by then. Row 0 means the set's current element is not shown, and the grid then
            // keeps its row.
            if (const int row = grid->RowAktualnihoPrvku(); row > 0)
                grid->SetLRow(row);
            // An unknown property gives -1 and leaves the column where it was.
            if (const int col = grid->ColDleProperty(property); col >= 0)
                grid->PresunNaBunku(col, grid->Row());
            form.Zobraz(i);
            form.Aktivuj(i);
        } else if (o.seznam && openList) {
            form.OtevriSeznam(i);
        }
        break;
    }
    // Takes the time since enterRoad started the watch, also when no control matched the target.
    ZobrazStopky();
}

void SeznamOvladacu::Obnov()
{
    for (const Ovladac &o : ovladace)
        if (o.grid)
            o.grid->prekresli();
}

// ------------------------------------------------------------ message receiver

PLUVO_DEFINE_CLASS(TStringGridMujElement, TOwnerElement, kGridUnit)
void TStringGridMujElement::declareProperties(PropertyTable<TStringGridMujElement> &t)
{
    t.add("StrGrMuj", &Self::StrGrMuj, &Self::SetStrGrMuj);
}

// Receives the actions a grid posted to itself. The text is "kind,field", cut at the first comma,
// so a field name may contain further commas. Messages with another code go to the inherited
// handler untouched.
void TStringGridMujElement::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    auto *text = dynamic_cast<TPluvoTextMessage *>(message);
    if (!text || text->Message() != kPoEntruIExitu) {
        inherited::HandleMessage(message, handled);
        return;
    }
    handled = true;
    const QString whole = text->Text();
    const qsizetype comma = whole.indexOf(QLatin1Char(','));
    const QString kind = comma < 0 ? whole : whole.left(comma);
    const QString field = comma < 0 ? QString() : whole.mid(comma + 1);
    // For the combined kind the exit actions run before the entry actions, so the entry rules see
    // what the exit rules changed.
    if (kind == QLatin1String("PoExitu") || kind == QLatin1String("PoEntruIExitu"))
        m_poExitu = ProvedAkcePoExitu(field);
    if (kind == QLatin1String("PoEntru") || kind == QLatin1String("PoEntruIExitu"))
        m_poEntru = ProvedAkcePoEntru(field);
    if ((m_poExitu || m_poEntru) && m_grid) {
        // A rule may change values shown in other grids, so the form refreshes as a whole when
        // there is one. A grid without a form refreshes only itself.
        if (FormularOkynek *form = m_grid->Formular())
            form->Obnov();
        else
            m_grid->prekresli();
    }
}

// ------------------------------------------------------------ the grid

PLUVO_DEFINE_CLASS(TStringGridMuj, TOwnerEntity, kGridUnit)
void TStringGridMuj::declareProperties(PropertyTable<TStringGridMuj> &t)
{
    t.add("ObLesMN", &Self::ObLesMN, &Self::SetObLesMN);
    t.readOnly("VlastnostiSloupcuMN", &Self::VlastnostiSloupcuMN);
    t.add("ZobrazeniGridu", &Self::ZobrazeniGridu, &Self::SetZobrazeniGridu);
    t.add("TitleFontName", &Self::TitleFontName, &Self::SetTitleFontName);
    t.add("TitleFontSize", &Self::TitleFontSize, &Self::SetTitleFontSize);
    t.add("TitleColor", &Self::TitleColor, &Self::SetTitleColor);
    t.add("PrvniRadaHeigth", &Self::PrvniRadaHeigth, &Self::SetPrvniRadaHeigth);
    t.add("MenitRowHeights", &Self::MenitRowHeights, &Self::SetMenitRowHeights);
    t.add("SelektivniZobrazeni", &Self::SelektivniZobrazeni, &Self::SetSelektivniZobrazeni);
    t.add("DrzetRowVOknePoMnozineDoGridu", &Self::DrzetRowVOknePoMnozineDoGridu,
          &Self::SetDrzetRowVOknePoMnozineDoGridu);
    t.add("VybiraloSe", &Self::VybiraloSe, &Self::SetVybiraloSe);
    t.add("BylMenen", &Self::BylMenen, &Self::SetBylMenen);
    t.add("LRow", &Self::LRow, &Self::SetLRow);
    t.add("AktualniPrGridu", &Self::AktualniPrGridu, &Self::SetAktualniPrGridu);
    t.add("PouzeCteni", &Self::PouzeCteni, &Self::SetPouzeCteni);
    t.add("KontrolovatSdileni", &Self::KontrolovatSdileni, &Self::SetKontrolovatSdileni);
    t.readOnly("MElement", &Self::MElement);
    t.readOnly("StavovyText", &Self::StavovyText);
}

TStringGridMuj::TStringGridMuj()
{
    // The receiver is an element of its own with a link back to the grid, because the action
    // messages are addressed to it and it needs the grid to refresh.
    TStringGridMujElement *receiver = m_element.getOrCreate(*this, QStringLiteral("MElement"));
    receiver->SetStrGrMuj(this);
    // The title row must exist from the start: preparing the columns writes the titles into row 0
    // without checking for it.
    setRowCount(1);
}

TStringGridMuj::~TStringGridMuj() = default;

// The read-only state belongs to the set, so grids over the same set share it. A grid without a
// set counts as read-only.
bool TStringGridMuj::PouzeCteni() const
{
    return m_set ? m_set->PouzeCteni() : true;
}

bool TStringGridMuj::KontrolovatSdileni() const
{
    return m_set ? m_set->KontrolovatSdileni() : false;
}

void TStringGridMuj::SetKontrolovatSdileni(bool on)
{
    if (m_set)
        m_set->SetKontrolovatSdileni(on);
}

// Switches the set and the grid's own editing together. An exception ends in a message with the
// number of the step reached and does not go on to the caller, who has to read PouzeCteni to learn
// the outcome.
void TStringGridMuj::SetPouzeCteni(bool readOnly)
{
    int step = 0;
    try {
        if (!m_set) {
            if (m_editace) {
                m_editace = false;
                m_vzdyEditor = false;
            }
            return;
        }
        if (readOnly) {
            step = 1;
            // The set is closed and the waiting messages are handled before the grid gives up
            // editing.
            m_set->SetPouzeCteni(true);
            step = 2;
            ProcessWorldMessages();
            m_editace = false;
            step = 3;
            // The column is changed directly, past SelectCell, so no write-back and no exit
            // actions run. Column 3 becomes 2, while 0 and 1 stay. The editor is reloaded below
            // because it must show the text of the new cell.
            if (m_col > 1)
                --m_col;
            loadEditor();
            changed();
        } else {
            step = 4;
            ProcessWorldMessages();
            step = 5;
            m_set->SetPouzeCteni(false);
            ProcessWorldMessages();
            // Editing only when the set really took its write lock.
            m_editace = !m_set->PouzeCteni();
            changed();
        }
    } catch (const std::exception &) {
        port::showMessage(QStringLiteral("Pozor v TStringGridMuj.SetPouzeCteni  ") + QString::number(step));
    }
}

// ---- cells

QString TStringGridMuj::Cell(int col, int row) const
{
    // Coordinates outside the grid give an empty text here and are ignored by SetCell, so callers
    // need not check them.
    if (row < 0 || row >= RowCount() || col < 0 || col >= m_colCount)
        return QString();
    return m_cells[size_t(row)][size_t(col)];
}

void TStringGridMuj::SetCell(int col, int row, const QString &text)
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= m_colCount)
        return;
    // Changes the shown text only. The cell is not marked as typed, so CellDoPropert will not
    // write it; user input has to come through SetEditText.
    m_cells[size_t(row)][size_t(col)] = text;
}

TElement *TStringGridMuj::ElementRadku(int row) const
{
    // Null for the title row and for rows outside the grid. A valid row can give null too, so
    // callers test the result.
    return row > 0 && row < RowCount() ? m_rowElements[size_t(row)].get() : nullptr;
}

TVlastnostiSloupcu *TStringGridMuj::DefiniceSloupce(int col) const
{
    return col >= 0 && col < int(m_titleDefs.size()) ? m_titleDefs[size_t(col)].get() : nullptr;
}

int TStringGridMuj::ColWidth(int col) const
{
    return col >= 0 && col < int(m_colWidths.size()) ? m_colWidths[size_t(col)] : 64;
}

int TStringGridMuj::RowHeight(int row) const
{
    return row >= 0 && row < int(m_rowHeights.size()) ? m_rowHeights[size_t(row)] : m_defaultRowHeight;
}

void TStringGridMuj::SetRowHeight(int row, int height)
{
    if (row >= 0 && row < int(m_rowHeights.size()))
        m_rowHeights[size_t(row)] = height;
}

// The cells, elements and heights are indexed by the same row and must be resized together. At
// least the title row remains. The current row is kept inside: from row 5, shrinking to 3 rows
// leads to row 2, and growing from the title row alone leads from row 0 to row 1. The editor is
// not reloaded here; that is left to the callers.
void TStringGridMuj::setRowCount(int rows)
{
    rows = std::max(1, rows);
    m_cells.resize(size_t(rows));
    for (auto &cells : m_cells)
        cells.resize(size_t(m_colCount));
    m_rowElements.resize(size_t(rows));
    m_rowHeights.resize(size_t(rows), m_defaultRowHeight);
    if (m_row >= rows)
        m_row = rows - 1;
    if (m_row < 1 && rows > 1)
        m_row = 1;
}

void TStringGridMuj::NastavVyber(int start, int length)
{
    // Both values are cut to the text: with 5 characters, start 3 and length 9 give the 2
    // characters from position 3.
    m_selStart = std::clamp(start, 0, int(m_editText.size()));
    m_selLength = std::clamp(length, 0, int(m_editText.size()) - m_selStart);
}

void TStringGridMuj::loadEditor()
{
    // The whole text is selected, so the first character typed in a newly entered cell replaces
    // the old value.
    m_editText = Cell(m_col, m_row);
    m_selStart = 0;
    m_selLength = int(m_editText.size());
}

void TStringGridMuj::setStav(const QString &text)
{
    // An unchanged text signals nothing, so clearing an empty status after each accepted key
    // causes no extra notification.
    if (m_stav == text)
        return;
    m_stav = text;
    changed();
}

// Builds the "grid#property" name under which the rules know a field and which PrejdiNaOkynko
// takes apart again.
QString TStringGridMuj::Okynko(int col) const
{
    const TVlastnostiSloupcu *definition = DefiniceSloupce(col);
    return GetName() + QLatin1Char('#') + (definition ? definition->NazevProperty() : QString());
}

QString TStringGridMuj::propertyText(int col, int row) const
{
    TElement *element = ElementRadku(row);
    const TVlastnostiSloupcu *definition = DefiniceSloupce(col);
    // Without an element or a definition the cell's own text is returned, so such a cell never
    // counts as different.
    if (!element || !definition)
        return Cell(col, row);
    return GetPropertyTextByIndex(element, definition->IndexPropertyVElementu());
}

// Compares the cell with the property as it is now. It is also true when a rule changed the
// property after the last fill, which is why the write-back goes by m_typedCells and not by this
// test.
bool TStringGridMuj::cellDiffers(int col, int row) const
{
    return row > 0 && row < RowCount() && col >= 0 && col < m_colCount && ElementRadku(row) &&
           Cell(col, row) != propertyText(col, row);
}

// ---- set-up and filling

void TStringGridMuj::NastavVzhledGridu()
{
    // Sets the look back to its starting values, so it has to run before any settings of a
    // particular form. The title height is only remembered here and reaches row 0 at the next
    // fill.
    m_defaultRowHeight = 18;
    for (int &h : m_rowHeights)
        h = m_defaultRowHeight;
    m_prvniRada = 12;
    m_editace = true;
    m_vzdyEditor = true;
    m_zobrazeni = nic;
    m_titleColor = clBtnFace;
    m_titleFont = QString::fromLatin1(kPismoNadpisu);
    m_titleFontSize = 7;
}

void TStringGridMuj::NastavGrid()
{
    // Columns are built once; a further call does nothing while they exist.
    if (m_columns || !m_set)
        return;
    const ClassInfo *elementClass = m_set->ElementClass();
    // A set that names no element class is judged by its first element. If it is empty as well, no
    // columns arise, and a later call can still build them.
    if (!elementClass) {
        const std::vector<TElement *> rows = gridRowElementsOf(m_set.get(), false);
        if (rows.empty())
            return;
        elementClass = &rows.front()->classInfo();
    }
    m_columns.replace(*this, TVlastnostiSloupcuMN::CreatePodle(*elementClass));
    // Runs before the columns are mapped, so that changes it makes to the definitions are still
    // taken up.
    UpravGrid();
    PripravZobrazeniGridu();
}

void TStringGridMuj::PripravZobrazeniGridu()
{
    PripravZobrazeniGriduDlePomeruStran(1, 1);
}

// Maps the visible definitions to grid columns and scales their widths by the ratio of the two
// sizes. The texts in element rows are not moved to the new columns, so a fill has to follow when
// the mapping changes.
void TStringGridMuj::PripravZobrazeniGriduDlePomeruStran(int PuvodniSirka, int NovaSirka)
{
    if (!m_columns)
        return;
    m_columns->IndexujSe();
    // At least one column remains even if no definition is visible; otherwise the clamp of the
    // current column below would have an upper bound under its lower one.
    m_colCount = std::max(1, m_columns->PocetViditelnych());
    m_titleDefs.assign(size_t(m_colCount), WeakRef<TVlastnostiSloupcu>());
    m_colWidths.assign(size_t(m_colCount), 64);
    for (auto &cells : m_cells)
        cells.resize(size_t(m_colCount));
    for (TElement *child : m_columns->Children()) {
        auto *definition = dynamic_cast<TVlastnostiSloupcu *>(child);
        if (!definition || !definition->viditelny())
            continue;
        const int col = definition->IndexVGridu();
        if (col < 0 || col >= m_colCount)
            continue;
        m_titleDefs[size_t(col)] = definition;
        // Going from 800 to 1000, a column 64 wide becomes 80. An original size of zero leaves the
        // defined width and avoids the division.
        m_colWidths[size_t(col)] =
            PuvodniSirka == 0 ? definition->Sirka()
                              : int(std::lround(double(NovaSirka) * definition->Sirka() / PuvodniSirka));
        m_cells[0][size_t(col)] = definition->Nadpis();
    }
    m_col = std::clamp(m_col, 0, m_colCount - 1);
    changed();
}

// Fills the grid from the properties. A typed text not yet written back is overwritten by the
// property's value, so callers that want to keep it run CellDoPropert first.
void TStringGridMuj::MnozinuDoGridu()
{
    TLesniMnozina *set = m_set.get();
    const std::vector<TElement *> rows = gridRowElementsOf(set, m_selektivni);
    if (!set || rows.empty()) {
        setRowCount(1);
        m_rowElements.assign(1, WeakRef<TElement>());
        loadEditor();
        changed();
        return;
    }
    try {
        if (int(rows.size()) + 1 != RowCount())
            setRowCount(int(rows.size()) + 1);
        // A current element set on the grid itself goes before the set's own.
        TElement *current = m_aktualniPr ? m_aktualniPr.get() : set->AktualniPrvek();
        // Rows are bound again only where the element changed, so typed marks survive a refill
        // that leaves the order alone.
        for (size_t k = 0; k < rows.size(); ++k)
            if (m_rowElements[k + 1].get() != rows[k]) {
                m_rowElements[k + 1] = rows[k];
                // What was typed in the row belonged to another element.
                std::erase_if(m_typedCells, [k](const auto &cell) { return cell.first == int(k) + 1; });
            }
        // A title height of -1 means the height of row 0 is left as it is.
        if (m_prvniRada != -1 && !m_rowHeights.empty())
            m_rowHeights[0] = m_prvniRada;
        for (int r = 1; r < RowCount(); ++r) {
            TElement *element = ElementRadku(r);
            bool written = false;
            for (int c = 0; c < m_colCount; ++c) {
                const TVlastnostiSloupcu *definition = DefiniceSloupce(c);
                if (!element || !definition)
                    continue;
                const QString text = GetPropertyTextByIndex(element, definition->IndexPropertyVElementu());
                if (m_cells[size_t(r)][size_t(c)] != text) {
                    m_cells[size_t(r)][size_t(c)] = text;
                    written = true;
                }
            }
            // PrizpusobVyskyRadku only makes rows taller, so a row with changed text goes back to
            // the default height first and can end up lower than before.
            if (written && m_menitVysky)
                m_rowHeights[size_t(r)] = m_defaultRowHeight;
            // Row r is already filled here, so the move loads its new text into the editor.
            // SetLRow is used so that following the current element triggers no exit actions.
            if (element && element == current && r != m_row)
                SetLRow(r);
        }
    } catch (const std::exception &) {
        // A fill that fails part way stops, leaving the rows done.
    }
    // Asks the next MouseMove to scroll the current row into view; the fill itself does not
    // scroll.
    m_drzetRow = true;
    loadEditor();
    changed();
    // Stays last: a handled message may refill this very grid, which must be complete by then.
    ProcessWorldMessages();
}

void TStringGridMuj::MnozinuDoGriduAVlastnosti()
{
    if (!m_set) {
        setRowCount(1);
        changed();
        return;
    }
    // Covers the whole set, also the elements that selective display leaves out, and comes before
    // the fill reads any property.
    for (TElement *element : gridRowElementsOf(m_set.get(), false))
        if (auto *forest = dynamic_cast<TObecnyLesniPrvek *>(element))
            forest->VlastnostiMNCreateKdyzNejsou();
    MnozinuDoGridu();
}

// Lets go of the set without writing anything back, so typed texts that matter must be written
// beforehand. The column definitions stay.
void TStringGridMuj::MnozinuZGridu()
{
    for (auto &element : m_rowElements)
        element = nullptr;
    m_set = nullptr;
    setRowCount(1);
    loadEditor();
    changed();
}

// Refills from the properties and does not merely repaint, so typed texts not yet written back
// disappear from the cells.
void TStringGridMuj::prekresli()
{
    MnozinuDoGriduAVlastnosti();
}

// ---- editing

bool TStringGridMuj::CellDoPropert()
{
    QString failure;
    // Only the cells typed into are written: a value the rules' commands
    // changed behind the grid's back is not put back from an old cell.
    const std::set<std::pair<int, int>> typed = std::exchange(m_typedCells, {});
    for (const auto &[r, c] : typed) {
        TElement *element = ElementRadku(r);
        if (!element)
            continue;
        {
            const TVlastnostiSloupcu *definition = DefiniceSloupce(c);
            if (!definition)
                continue;
            const int index = definition->IndexPropertyVElementu();
            const QString text = m_cells[size_t(r)][size_t(c)];
            const QString old = GetPropertyTextByIndex(element, index);
            // Only what changed is written: an unchanged value goes through
            // no setter and marks nothing.
            if (text == old)
                continue;
            // Checked before the setter is called. A refused cell goes back to the stored value
            // while the other cells are still written; only the first refusal is reported.
            if (!gridTextConvertsFor(element, index, text)) {
                if (failure.isEmpty())
                    failure = QStringLiteral("Sloupec \"") + gridTitleForMessages(definition) +
                              QStringLiteral("\": hodnotu \"") + text +
                              QStringLiteral("\" nelze uložit, zůstává \"") + old + QStringLiteral("\".");
                m_cells[size_t(r)][size_t(c)] = old;
                continue;
            }
            SetPropertyTextByIndex(element, index, text);
            // The setter may store another form of the value (a designation
            // brought to its normal form): the cell shows what is stored.
            m_cells[size_t(r)][size_t(c)] = GetPropertyTextByIndex(element, index);
        }
    }
    if (!failure.isEmpty()) {
        // The editor may still hold the refused text, so it is loaded again from the restored
        // cell.
        loadEditor();
        setStav(failure);
        return false;
    }
    return true;
}

QString TStringGridMuj::columnTitle(int col) const
{
    const TVlastnostiSloupcu *definition = DefiniceSloupce(col);
    return definition ? gridTitleForMessages(definition) : QString::number(col);
}

bool TStringGridMuj::refuse(const QString &reason)
{
    forest::BeepManyTimes();
    setStav(reason);
    return false;
}

// Judges the whole text as it would be after the key, not the key alone. A refusal changes neither
// the cell nor the editor. The property is not written here, only the cell, its colour and its
// typed mark.
bool TStringGridMuj::SetEditText(int col, int row, const QString &text)
{
    const TVlastnostiSloupcu *definition = DefiniceSloupce(col);
    if (definition && row > 0) {
        const QString title = QStringLiteral("Do sloupce \"") + columnTitle(col) + QStringLiteral("\" ");
        const QString quoted = QStringLiteral("\"") + text + QStringLiteral("\"");
        const QChar type = definition->TypPolozky();
        // A limit of 0 means the column takes any length.
        if (definition->PocetZnaku() > 0 && text.size() > definition->PocetZnaku())
            return refuse(title + QStringLiteral("lze zapsat nejvýše %1 znaků, %2 jich má %3.")
                                      .arg(definition->PocetZnaku())
                                      .arg(quoted)
                                      .arg(text.size()));
        // Empty text passes this and the following type checks, so that a cell can be cleared.
        // Columns of a type other than I, A or F have no check of their characters.
        if (!text.isEmpty() && type == QLatin1Char('I') && !forest::IsDigitsOnly(text))
            return refuse(title + QStringLiteral("patří celé číslo z číslic 0 až 9, ") + quoted +
                          QStringLiteral(" jím není."));
        if (!text.isEmpty() && type == QLatin1Char('A') && !forest::IsLettersText(text))
            return refuse(title + QStringLiteral("patří jen písmena, mezery a pomlčky, ") + quoted +
                          QStringLiteral(" obsahuje i jiné znaky."));
        if (!text.isEmpty() && type == QLatin1Char('F')) {
            if (!IsFloatText(text))
                return refuse(title + QStringLiteral("patří číslo, ") + quoted + QStringLiteral(" jím není."));
            // Counts the characters after a dot or a comma: with 2 places allowed, "12.345" has 3
            // and is refused. If both signs occur, the comma decides. With 0 places set, nothing
            // is counted.
            if (definition->DesMista() > 0) {
                QString decimals;
                if (const qsizetype dot = text.indexOf(QLatin1Char('.')); dot >= 0)
                    decimals = text.mid(dot + 1);
                if (const qsizetype comma = text.indexOf(QLatin1Char(',')); comma >= 0)
                    decimals = text.mid(comma + 1);
                if (decimals.size() > definition->DesMista())
                    return refuse(title + QStringLiteral("patří číslo s nejvýše %1 desetinnými místy, %2 jich má %3.")
                                              .arg(definition->DesMista())
                                              .arg(quoted)
                                              .arg(decimals.size()));
            }
        }
        // Taken: a value that differs from the cell is the user's (blue)
        // and the element is edited.
        if (text != Cell(col, row)) {
            if (auto *element = dynamic_cast<TObecnyLesniPrvek *>(ElementRadku(row))) {
                element->SetBarva(definition->NazevProperty(), clAqua);
                element->SetBylEditovan(true);
            }
            m_typedCells.insert({row, col});
        }
    }
    SetCell(col, row, text);
    // An accepted text clears the message of an earlier refusal.
    setStav(QString());
    return true;
}

void TStringGridMuj::KeyPress(QChar &key)
{
    // The key is set to null so that the caller sees it as used up.
    if (g_gridKeyBusy) {
        key = QChar();
        return;
    }
    g_gridKeyBusy = true;
    // Frees the flag on every way out, exceptions included; if it stayed set, no grid would take
    // another key.
    struct Release {
        ~Release() { g_gridKeyBusy = false; }
    } release;

    const TVlastnostiSloupcu *definition = DefiniceSloupce(m_col);
    // The length guard: a character (not a control key, nor one below "0")
    // that would make the text longer than the column takes is no key.
    if (definition && definition->PocetZnaku() >= 1 && m_editText.size() >= definition->PocetZnaku() &&
        m_editText.size() - m_selLength >= definition->PocetZnaku() && key.unicode() >= '0') {
        // In a column for 3 characters holding "123", a "4" is dropped without a beep. With all of
        // it selected, 3 - 3 leaves 0 characters and the key goes through as a replacement.
        key = QChar();
        return;
    }
    bool consumed = false;
    if (key == QLatin1Char('$')) {
        // "$" gives the typed value up (blue to yellow) or takes it as typed.
        if (auto *element = dynamic_cast<TObecnyLesniPrvek *>(ElementRadku(m_row)); element && definition) {
            // Blue and fuchsia turn yellow, any other colour turns blue, so pressing the key twice
            // on a blue value brings the blue back. The sign itself never enters the text, and the
            // cell is then left as with Enter.
            const TColor colour = element->GetBarva(definition->NazevProperty());
            element->SetBarva(definition->NazevProperty(),
                              colour == clAqua || colour == clFuchsia ? clYellow : clAqua);
            element->SetBylEditovan(true);
        }
        consumed = true;
    } else {
        // The handler may replace the key or set it to null. Null means it dealt with the key
        // itself, and the grid then goes on as after Enter.
        if (OnKeyPress) {
            OnKeyPress(key);
            if (key.isNull())
                consumed = true;
        }
        if (!consumed && key == QLatin1Char('\r'))
            consumed = true;
        else if (!consumed && m_editace && m_row > 0) {
            // The cell editor: the key replaces the selection, Backspace
            // removes it or the character before the caret.
            QString text = m_editText;
            int caret = m_selStart;
            if (m_selLength > 0)
                text.remove(m_selStart, m_selLength);
            // With "125" and the caret at 2, Backspace gives "15" and the caret at 1. If there was
            // a selection, removing it was already the whole effect.
            if (key == QChar(8)) {
                if (m_selLength == 0 && caret > 0)
                    text.remove(--caret, 1);
            } else if (key.isPrint()) {
                text.insert(caret++, key);
            }
            // Text, caret and selection change only when the new text is accepted, so after a
            // refusal the user goes on from the old state.
            if (text != m_editText && SetEditText(m_col, m_row, text)) {
                m_editText = text;
                m_selStart = caret;
                m_selLength = 0;
            }
            changed();
        }
    }
    // Runs while the busy flag is still set, so keys that arrive while the rules handle messages
    // are dropped.
    if (consumed)
        enterRoad();
}

void TStringGridMuj::postActions(const QString &kind, const QString &field)
{
    // The actions are posted, not run: HandleMessage gets them when the messages are next
    // processed.
    TPluvoTextMessage::CreateText(kPoEntruIExitu, this, m_element.get(), kind + QLatin1Char(',') + field)->Post();
}

// What happens after Enter: write back, find the next field, post the rules' actions, run the
// immediate ones and move the focus. The order matters, since the search for the next field has to
// see the value just typed.
void TStringGridMuj::enterRoad()
{
    SpustStopky();
    // Remembered before the write, which makes cell and property equal again. Without the flag
    // SelectCell would find no change and skip the exit actions.
    if (cellDiffers(m_col, m_row))
        m_zmenaPredEntrem = true;
    if (m_editace)
        CellDoPropert();
    const QString field = Okynko(m_col);
    QString target = DalsiOkynko(field, DruhSkoku::Napred);
    postActions(QStringLiteral("PoEntruIExitu"), field);
    bool refresh = false;
    // The immediate actions can change values already shown, and they ask for the refill through
    // the flag.
    if (ProvedAkcePoEntruIhned(field, refresh))
        MnozinuDoGriduAVlastnosti();
    // The second kind of jump is looked up only now, after the immediate actions, and only if the
    // first gave no target.
    if (target.isEmpty())
        target = DalsiOkynko(field, DruhSkoku::Druhy);
    // Without rules the focus goes to the next column of the same grid. After the last column the
    // target is empty.
    if (target == kBezPravidel) {
        const TVlastnostiSloupcu *next = m_col + 1 < m_colCount ? DefiniceSloupce(m_col + 1) : nullptr;
        target = next ? GetName() + QLatin1Char('#') + next->NazevProperty() : QString();
    }
    if (m_form)
        PrejdiNaOkynko(*m_form, target, false);
    changed();
}

// Leaves the current cell and tells whether the given one may be entered. The write-back and the
// exit actions concern the old cell and run even if the answer turns out to be no. An exception is
// reported with the step reached and does not by itself prevent the move.
bool TStringGridMuj::SelectCell(int col, int row)
{
    int step = 0;
    try {
        step = 1;
        // The current position is checked first, because the grid may have shrunk or have no
        // element rows. Leaving an unchanged cell runs no actions.
        if (m_row > 0 && m_row < RowCount() && m_col >= 0 && m_col < m_colCount &&
            (cellDiffers(m_col, m_row) || m_zmenaPredEntrem)) {
            m_zmenaPredEntrem = false;
            // SetLRow switches this off for moves made by the program.
            if (m_exitAllowed) {
                step = 2;
                if (m_editace)
                    CellDoPropert();
                step = 3;
                ProvedAkcePoExitu(Okynko(m_col));
            }
        }
    } catch (const std::exception &e) {
        port::showMessage(QStringLiteral(" V SelectCell ") + GetName() + QStringLiteral(" je chyba číslo ") +
                          QString::number(step) + QStringLiteral(" hláška:") +
                          QStringLiteral("ColCount=%1 RowCount=%2 Col=%3 Row=%4 Index=%5 %6")
                              .arg(m_colCount)
                              .arg(RowCount())
                              .arg(m_col)
                              .arg(m_row)
                              .arg(DefiniceSloupce(m_col) ? DefiniceSloupce(m_col)->IndexPropertyVElementu() : -1)
                              .arg(QString::fromUtf8(e.what())));
    }
    // The title row is fixed while there are element rows.
    return col >= 0 && col < m_colCount && row >= (RowCount() > 1 ? 1 : 0) && row < RowCount();
}

bool TStringGridMuj::PresunNaBunku(int col, int row)
{
    if (col == m_col && row == m_row)
        return true;
    if (!SelectCell(col, row))
        return false;
    // The position may change only after SelectCell, which uses m_col and m_row as the cell being
    // left.
    m_col = col;
    m_row = row;
    // The row the user works in is the set's current element, so that the
    // rules' conditions and actions see the row being typed.
    if (TElement *element = ElementRadku(row); element && m_set)
        m_set->SetAktualniPrvek(element);
    loadEditor();
    changed();
    return true;
}

// Moves to a row on behalf of the program, without write-back and exit actions. Typed cells keep
// their marks and are written by the next CellDoPropert. The flag comes back on every way out,
// since otherwise the user's own moves would stop writing too.
void TStringGridMuj::SetLRow(int row)
{
    m_exitAllowed = false;
    struct Restore {
        bool &flag;
        ~Restore() { flag = true; }
    } restore{m_exitAllowed};
    PresunNaBunku(m_col, row);
}

void TStringGridMuj::DoExit()
{
    const std::vector<TElement *> rows = gridRowElementsOf(m_set.get(), false);
    if (m_set && !rows.empty()) {
        // The current element is set before the write, so that code run by the setters finds the
        // row being left.
        if (TElement *element = ElementRadku(m_row))
            m_set->SetAktualniPrvek(element);
        if (m_editace)
            CellDoPropert();
    }
    // Exit actions are posted for the field first and then for the grid as a whole, also when the
    // set is empty.
    postActions(QStringLiteral("PoExitu"), Okynko(m_col));
    postActions(QStringLiteral("PoExitu"), GetName());
}

void TStringGridMuj::SmazRadek()
{
    if (!m_set || RowCount() <= 1 || m_row < 1)
        return;
    TElement *element = ElementRadku(m_row);
    if (!element)
        return;
    // The next row moves up into the place of the deleted one. When row 4 of 4 is deleted, min(4,
    // 3) leads to row 3; after the last element the title row is all that remains and row 0 is
    // chosen.
    const int keep = m_row;
    m_set->FreeElement(element);
    MnozinuDoGridu();
    SetLRow(std::min(keep, RowCount() - 1));
}

void TStringGridMuj::PridejRadek()
{
    if (!m_set)
        return;
    // Passes the number of elements so far as text, counting those hidden by selective display:
    // with 3 elements it is "3".
    m_set->SetNovyPrvekVzdy(QString::number(int(gridRowElementsOf(m_set.get(), false).size())));
    MnozinuDoGriduAVlastnosti();
    SetLRow(RowCount() - 1);
}

void TStringGridMuj::ZkopirujRadek()
{
    auto *element = dynamic_cast<TObecnyLesniPrvek *>(ElementRadku(m_row));
    if (!m_set || !element)
        return;
    // If no copy comes back, nothing is added, but the grid is still refilled and moves to its
    // last row.
    if (TObecnyLesniPrvek *copy = element->KopieElementu())
        m_set->AddElement(copy);
    MnozinuDoGriduAVlastnosti();
    SetLRow(RowCount() - 1);
}

// Sorts the set itself and not just the view, because the rows follow the order of its children.
// The refill drops the typed marks of rows that now show another element, so typed texts should be
// written before sorting.
void TStringGridMuj::SetridPodleProperty(const QString &SProperty, bool vzestupne)
{
    if (!m_set)
        return;
    m_set->setridPodlePropertyString(SProperty, vzestupne);
    MnozinuDoGridu();
}

void TStringGridMuj::SetridPodlePropertyLongInt(const QString &SProperty, bool vzestupne)
{
    if (!m_set)
        return;
    m_set->setridPodlePropertyLongInt(SProperty, vzestupne);
    MnozinuDoGridu();
}

// ---- positions

int TStringGridMuj::RowAktualnihoPrvku() const
{
    TElement *current = m_set ? m_set->AktualniPrvek() : nullptr;
    if (!current)
        return 0;
    for (int r = RowCount() - 1; r >= 1; --r)
        if (ElementRadku(r) == current)
            return r;
    return 0;
}

// Compares names without regard to case and returns -1 when nothing matches. If several
// definitions carry the name, the last one counts.
int TStringGridMuj::ColDleProperty(const QString &VProperty) const
{
    int col = -1;
    if (m_columns)
        for (TElement *child : m_columns->Children())
            if (auto *definition = dynamic_cast<TVlastnostiSloupcu *>(child))
                if (definition->NazevProperty().compare(VProperty, Qt::CaseInsensitive) == 0)
                    col = definition->IndexVGridu();
    return col;
}

// Adds one pixel of grid line before the first column and after each one: with two columns 64
// wide, column 2 starts at 1 + 65 + 65 = 131. Scrolling is not taken into account, and GetRowTop
// counts rows the same way.
int TStringGridMuj::GetColLeft(int VCol) const
{
    int left = 1;
    for (int c = 0; c < VCol; ++c)
        left += ColWidth(c) + 1;
    return left;
}

int TStringGridMuj::GetRowTop(int VRow) const
{
    int top = 1;
    for (int r = 0; r < VRow; ++r)
        top += RowHeight(r) + 1;
    return top;
}

void TStringGridMuj::aktRowDoViditelCasti()
{
    // Scrolls just as far as needed: with 10 visible rows from row 1, row 15 moves the top to 15 -
    // 10 + 1 = 6, so it becomes the last one visible.
    if (m_row > m_topRow + m_visibleRows - 1)
        m_topRow = m_row - m_visibleRows + 1;
    else if (m_row < m_topRow)
        m_topRow = m_row;
}

void TStringGridMuj::MouseMove()
{
    if (m_drzetRow) {
        aktRowDoViditelCasti();
        m_drzetRow = false;
    }
}

// ---- painting

VzhledBunky TStringGridMuj::DrawCell(int col, int row, int width, int height, bool active) const
{
    // Describes how a cell is to be painted and changes nothing in the grid. Titles are answered
    // first, and a row without an element or a column without a definition gets only a background.
    VzhledBunky look;
    const TVlastnostiSloupcu *definition = DefiniceSloupce(col);
    if (row == 0) {
        look.pozadi = m_titleColor;
        look.pismo = m_titleFont;
        look.velikost = m_titleFontSize;
        look.text = definition ? definition->Nadpis() : Cell(col, 0);
        look.zarovnani = uprostred;
        return look;
    }
    TElement *element = ElementRadku(row);
    if (!element || !definition) {
        look.pozadi = cl3DLight;
        return look;
    }
    const bool selected = (m_zobrazeni == vybranePole && col == m_col && row == m_row) ||
                          (m_zobrazeni == vybranyRadek && row == m_row) ||
                          (m_zobrazeni == vybranySloupec && col == m_col);
    auto *forest = dynamic_cast<TObecnyLesniPrvek *>(element);
    const QString property = definition->NazevProperty();
    if (selected && active) {
        look.pozadi = clNavy;
        look.barvaPisma = clYellow;
    } else {
        // The background shows the state of the value as kept in the element, for instance blue
        // for one the user typed. The selection colours above take its place only while the grid
        // is active.
        look.pozadi = forest ? forest->GetBarva(property) : cl3DLight;
    }
    if (forest && forest->GetChyba(property) > 0) {
        look.chyba = forest->GetChyba(property);
        // The error mark is a wedge at the right edge. In a cell 100 by 20 its corners are
        // (100,0), (80,4), (80,16) and (100,20), and the click point is (80,4).
        const int w = int(std::lround((width) * 80 / 100.0));
        const int h1 = int(std::lround((height) * 20 / 100.0));
        const int h2 = int(std::lround((height) * 80 / 100.0));
        look.chybovyTvar = {QPoint(width, 0), QPoint(w, h1), QPoint(w, h2), QPoint(width, height)};
        look.mistoChyby = QPoint(w, h1);
    }
    look.pismo = QString::fromLatin1(kPismoBunek);
    look.velikost = 10;
    look.tucne = true;
    look.zarovnani = definition->PoziceTisku();
    look.editovana = col == m_col && row == m_row && m_editace;
    // The cell being edited shows the editor's text, the others their stored one.
    look.text = look.editovana ? m_editText : Cell(col, row);
    return look;
}

void TStringGridMuj::PrizpusobVyskyRadku(const MereniTextu &measure)
{
    if (!m_menitVysky)
        return;
    for (int r = 1; r < RowCount(); ++r)
        for (int c = 0; c < m_colCount; ++c) {
            const VzhledBunky look = DrawCell(c, r, ColWidth(c), RowHeight(r), false);
            const QString text = Cell(c, r);
            // The height reached for one column is where the next column starts, so the row ends
            // up tall enough for its most demanding cell.
            int height = RowHeight(r);
            RozvrzeniTextu layout =
                ZalomText(text, ColWidth(c), height, look.zarovnani, look.pismo, look.velikost, measure);
            // Only a text too tall makes the row grow; a word wider than
            // the column would never fit however tall the row.
            while (!layout.vejdeSe && layout.vyskaTextu > height && height < kNejvyssiRadek) {
                // ZalomText has already tried the smaller fonts, so the row grows only when even
                // those are too tall. Steps of 2 can pass kNejvyssiRadek by at most one.
                height += 2;
                layout = ZalomText(text, ColWidth(c), height, look.zarovnani, look.pismo, look.velikost, measure);
            }
            SetRowHeight(r, height);
        }
}

// ------------------------------------------------------------ species grid

const std::vector<SloupecZadani> &SloupceGriduDrevin()
{
    // Each entry gives the property, title, width, type of characters, length limit, decimal
    // places and alignment. VYCETNI_ZAKLADNA, for example, takes "12345.67" with 8 characters and
    // 2 decimals. The order of entries does not place the columns: NastavGridFormulare matches by
    // name and sets no position.
    static const std::vector<SloupecZadani> columns = {
        {"DR_ZKR", "Dřevina", 64, ' ', 3, 0, naLevo},
        {"ZAST", "Zastou-@$&pení %", 64, 'I', 3, 0, naPravo},
        {"TLOUSTKA", "Tloušťka@$&cm", 64, 'I', 3, 0, naPravo},
        {"VYSKA", "Výška@$&m", 56, 'I', 2, 0, naPravo},
        {"BON_A", "Bonita@$&abs.", 56, 'I', 2, 0, naPravo},
        {"POCET_KMENU", "Počet@$&kmenů", 64, ' ', 0, 0, naPravo},
        {"VYCETNI_ZAKLADNA", "Výčetní@$&základna", 80, 'F', 8, 2, naPravo},
        {"GEN_KLAS", "Gen.@$&klas.", 48, 'A', 2, 0, uprostred},
    };
    return columns;
}

void NastavGridFormulare(TStringGridMuj &grid, const QString &name, TLesniMnozina *set,
                         const std::vector<SloupecZadani> &columns, int vyskaNadpisu)
{
    grid.SetName(name);
    // Comes before the other settings because it would set the title height and the selection
    // style back. The set must in turn be given before NastavGrid, which does nothing without one.
    grid.NastavVzhledGridu();
    if (vyskaNadpisu > 0)
        grid.SetPrvniRadaHeigth(vyskaNadpisu);
    grid.SetMenitRowHeights(true);
    grid.SetZobrazeniGridu(vybranePole);
    grid.SetObLesMN(set);
    grid.NastavGrid();
    TVlastnostiSloupcuMN *definitions = grid.VlastnostiSloupcuMN();
    // There are no definitions when the set is missing, or when it is empty and names no class.
    // Only the look is then set, and the call has to be repeated once there are elements.
    if (!definitions)
        return;
    // All columns are hidden first, so only the listed ones show. A listed name without a matching
    // property is passed over silently; the comparison here is case-sensitive.
    for (TElement *child : definitions->Children())
        if (auto *definition = dynamic_cast<TVlastnostiSloupcu *>(child))
            definition->Setviditelny(false);
    for (const SloupecZadani &column : columns)
        for (TElement *child : definitions->Children()) {
            auto *definition = dynamic_cast<TVlastnostiSloupcu *>(child);
            if (!definition || definition->NazevProperty() != QLatin1String(column.vlastnost))
                continue;
            definition->Setviditelny(true);
            definition->SetNadpis(QString::fromUtf8(column.nadpis));
            definition->SetSirka(column.sirka);
            definition->SetTypPolozky(QLatin1Char(column.typ));
            definition->SetPocetZnaku(column.pocetZnaku);
            definition->SetDesMista(column.desMista);
            definition->SetPoziceTisku(column.zarovnani);
        }
    // NastavGrid mapped the columns as they were before these changes, so they are mapped again,
    // and then filled.
    grid.PripravZobrazeniGridu();
    grid.MnozinuDoGriduAVlastnosti();
}

void NastavGridDrevin(TStringGridMuj &grid, TLesniMnozina *species)
{
    // The title row is 32 high instead of the 12 set by default, as several of these titles have
    // two lines.
    NastavGridFormulare(grid, QString::fromLatin1(kGridDrevin), species, SloupceGriduDrevin(), 32);
}

// ------------------------------------------------------------ check box

PLUVO_DEFINE_CLASS(TCheckBoxNactKYR, TOwnerEntity, kGridUnit)
void TCheckBoxNactKYR::declareProperties(PropertyTable<TCheckBoxNactKYR> &t)
{
    t.add("PozadovaneNacteniZKyru", &Self::PozadovaneNacteniZKyru, &Self::SetPozadovaneNacteniZKyru);
    t.add("Vysvetleni", &Self::Vysvetleni, &Self::SetVysvetleni);
    t.add("Caption", &Self::Caption, &Self::SetCaption);
    t.add("Checked", &Self::Checked, &Self::SetChecked);
    t.add("Memo", &Self::Memo, &Self::SetMemo);
}

void TCheckBoxNactKYR::Click()
{
    // The memo is optional. Each click, whether it checks or unchecks, replaces its content with
    // the caption and the explanation, so texts do not pile up.
    m_checked = !m_checked;
    if (TStringListElement *memo = m_memo.get()) {
        memo->FreeAll();
        memo->AddString(m_caption + QStringLiteral(" - ") + m_vysvetleni);
    }
}

} // namespace pluvo
