/*
 * Fills the nature protection, categories and statuses of stands and their areal elements from the
 * plan's attribute tables, and writes them back. A read turns the element into a place, asks
 * Tabulka for the cached rows of that place and sets fields from them.
 * DoplnovatKtgZvlOchrZeSamostTabulek chooses between one table per kind and a single combined
 * table. Several codes of one kind are handled as a text joined with "/". Writing back gives a
 * kind one set of rows for the stand when its elements agree, and rows per element when they
 * differ.
 */
#include "forest/model/derived/OchranaZTabulek.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/model/stored/HodnotyPrvku.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/port/ui/Host.h"

#include "platform/core/elements/WeakRef.h"

#include <QHash>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace pluvo {

// When on, the multi-value kinds, the categories, the statuses and their texts gather rows from
// all levels; when off, the first level that has rows supplies them. The single-value kinds and
// the combined table do not look at it.
bool CelOddZahrn = false;
// Set by the answer "yes to all" in DoplnOchrPrirDleKategPor1, which then stops asking for later
// elements too, until a caller clears it.
bool OchrPrirAnoVsem = false;
// Counts loads of a whole table, not lookups: it stands still while the cached rows are reused.
quint64 AttributeTableReads = 0;

namespace {

using forest::StripBlanks;

// ------------------------------------------------------------ rows of a table

// One row of an attribute table, its values by upper-cased column name.
struct Radek {
    QHash<QString, QString> pole;
    int id = 0;
    // Names are upper-cased on storing and on asking, so "PSKBzlJp" and "PskBzlJp" read the same
    // column. A column the table lacks reads as an empty text, not as an error.
    QString operator[](const char *column) const { return pole.value(QString::fromLatin1(column).toUpper()); }
};
using Radky = std::vector<const Radek *>;

// The place of an element: compartment number, sub-compartment, stand and
// element key, as the tables hold them (texts compared without blanks).
struct Misto {
    // Stays false when the chain from stand to compartment is broken; the lookups then find no
    // rows.
    bool known = false;
    int odd = 0;
    QString dil, por, prvek;
};

// The five places from the most specific: element, stand, sub-compartment,
// compartment, unit.
enum Uroven { kPrvek = 1, kPorost, kDilec, kOddeleni, kCelek };

// One key of the place texts.
QString klic(std::initializer_list<QString> parts)
{
    // The separator after each part keeps neighbours apart: without it "1" and "23" would give the
    // same key as "12" and "3".
    QString out;
    for (const QString &part : parts)
        out += part + QChar(0x1f);
    return out;
}

// The rows of one attribute table, read once, with the rows of each place
// gathered in the order of "ID" (rows of one ID in the table's order), so
// that a lookup costs the rows of its place, not the whole table.
class ObsahTabulky {
public:
    explicit ObsahTabulky(TMujTFDQueryTTable &table)
    {
        try {
            if (!table.Active())
                table.Open();
            sql::DataSet &data = table.DataSet();
            for (int i = 0; i < data.fieldCount(); ++i)
                m_columns << data.fieldInfo(i).name.toUpper();
            const qsizetype idColumn = m_columns.indexOf(QStringLiteral("ID"));
            // The count is held at 0 or above because a negative one, cast to an unsigned size,
            // would ask for an enormous reservation.
            m_rows.reserve(std::size_t(std::max(0, data.recordCount())));
            for (data.first(); !data.eof(); data.next()) {
                Radek row;
                for (int i = 0; i < data.fieldCount(); ++i)
                    row.pole.insert(m_columns[i], data.text(i));
                // Without an ID column each row keeps 0, so the stable sort below leaves the
                // table's own order. An ID that is not a number also counts as 0.
                if (idColumn >= 0)
                    row.id = forest::TrimText(data.text(int(idColumn))).toInt();
                m_rows.push_back(std::move(row));
            }
            // Leaves the cursor on the first row rather than behind the last one for whoever uses
            // the data set next.
            data.first();
        } catch (const std::exception &e) {
            port::showMessage(QStringLiteral("Tabulka :") + table.TableName() + QStringLiteral(" chyba při čtení: ") +
                              QString::fromUtf8(e.what()));
            // A table that fails halfway counts as empty, so no place is answered from part of its
            // rows.
            m_rows.clear();
        }
        m_withElement = hasColumn("PSKBzlJp");
        // The indexes hold pointers into m_rows, so they are built only after the last row is in;
        // a push_back after this point could move the rows and leave the pointers dangling.
        for (const Radek &r : m_rows) {
            // The compartment goes through a number, so that its text form does not matter against
            // the int in FODD. A row with blank DILEC and POROST lands under the key of its whole
            // compartment. A table without element keys gets an empty last part, the same that the
            // wider levels ask with.
            m_places[klic({QString::number(forest::DigitsToInt(r["ODDELENI"])), StripBlanks(r["DILEC"]),
                           StripBlanks(r["POROST"]), m_withElement ? StripBlanks(r["PSKBzlJp"]) : QString()})]
                .push_back(&r);
            // The combined table has its own column names. Both layouts are indexed for any table;
            // where these columns are missing, all rows gather under empty keys.
            const QString odd = StripBlanks(r["ODD"]);
            m_combinedOdd[odd].push_back(&r);
            m_combinedPlace[klic({odd, StripBlanks(r["DIL"]), StripBlanks(r["POR"])})].push_back(&r);
        }
        // After the sort the first row of a place is the one with the lowest ID, which is the row
        // the single-value kinds take.
        for (QHash<QString, Radky> *index : {&m_places, &m_combinedOdd, &m_combinedPlace})
            for (Radky &rows : *index)
                std::stable_sort(rows.begin(), rows.end(), [](const Radek *a, const Radek *b) { return a->id < b->id; });
    }

    bool hasColumn(const char *column) const { return m_columns.contains(QString::fromLatin1(column).toUpper()); }
    bool withElement() const { return m_withElement; }
    // The rows of the separate tables' place (element key empty for the
    // wider places and in a table without element keys).
    const Radky &place(int odd, const QString &dil, const QString &por, const QString &prvek) const
    {
        return rowsOf(m_places, klic({QString::number(odd), dil, por, prvek}));
    }
    // The combined table's rows of a compartment text, and of its
    // sub-compartment and stand.
    const Radky &combined(const QString &odd) const { return rowsOf(m_combinedOdd, odd); }
    const Radky &combined(const QString &odd, const QString &dil, const QString &por) const
    {
        return rowsOf(m_combinedPlace, klic({odd, dil, por}));
    }

private:
    static const Radky &rowsOf(const QHash<QString, Radky> &index, const QString &key)
    {
        // One shared empty list lets a miss be returned by reference as well; a reference to a
        // local list would dangle.
        static const Radky none;
        const auto it = index.constFind(key);
        return it == index.cend() ? none : *it;
    }

    QStringList m_columns;
    std::vector<Radek> m_rows; // never grows after the indexes point into it
    bool m_withElement = false;
    QHash<QString, Radky> m_places, m_combinedOdd, m_combinedPlace;
};

// The rows of each table read, kept while its data set is unchanged: a
// walk over every element of a unit reads each table once.
struct PrecteniTabulky {
    // The cache does not keep a table alive. The weak reference shows when a table is gone, so a
    // new one at the same address is not mistaken for it.
    WeakRef<TMujTFDQueryTTable> table;
    quint64 changes = 0;
    std::shared_ptr<const ObsahTabulky> content;
};

std::shared_ptr<const ObsahTabulky> contentOf(TMujTFDQueryTTable &table)
{
    static std::vector<PrecteniTabulky> read;
    // Tables that are gone leave.
    std::erase_if(read, [](const PrecteniTabulky &r) { return !r.table.get(); });
    auto it = std::find_if(read.begin(), read.end(), [&](const PrecteniTabulky &r) { return r.table.get() == &table; });
    // Rows are reused only while the table is open and its change counter is the one noted. A
    // closed table is read again, which opens it.
    if (it != read.end() && table.Active() && it->changes == table.DataSet().changeCount())
        return it->content;
    auto content = std::make_shared<const ObsahTabulky>(table);
    ++AttributeTableReads;
    // The counter is taken after the read, because opening the table may itself move it; an
    // earlier value would then make the next call read everything again.
    PrecteniTabulky fresh{WeakRef<TMujTFDQueryTTable>(&table), table.DataSet().changeCount(), content};
    // Replacing the entry does not pull the old rows from under a running operation: its Tabulka
    // shares ownership of them.
    if (it != read.end())
        *it = std::move(fresh);
    else
        read.push_back(std::move(fresh));
    return content;
}

// The rows of a table for one operation; a table the facade does not hand
// out has none.
class Tabulka {
public:
    Tabulka(const TLesniPrvek &element, CodeList list)
    {
        // The rows are fixed when the object is made. What the table gains afterwards is seen by
        // the next Tabulka, not by this one.
        tciselnik *facade = CodeListFacadeFor(const_cast<TLesniPrvek *>(&element));
        if (TMujTFDQueryTTable *table = facade ? facade->Table(list) : nullptr)
            m_content = contentOf(*table);
    }

    bool hasColumn(const char *column) const { return m_content && m_content->hasColumn(column); }

    // The rows of one place of the separate tables, in the order of "ID".
    Radky level(const Misto &m, int uroven) const
    {
        if (!m.known || !m_content)
            return {};
        // A table without element keys has no element level. Without this test an empty element
        // key would find the stand's rows and pass them off as the element's own.
        if (uroven == kPrvek && !m_content->withElement())
            return {};
        // Each wider level blanks one more part of the key. For element 5 in 12/A/3 the levels ask
        // for 12/A/3/5, 12/A/3, 12/A, 12 and finally 0, the compartment number under which the
        // rows of the whole unit are kept.
        return m_content->place(uroven == kCelek ? 0 : m.odd, uroven <= kDilec ? m.dil : QString(),
                                uroven <= kPorost ? m.por : QString(), uroven == kPrvek ? m.prvek : QString());
    }

    // The rows of the first place, from `from` on, that has any.
    Radky precedence(const Misto &m, int from = kPrvek) const
    {
        // Levels are not mixed: a single row at the element hides the rows of the stand and
        // beyond, even when its code column is blank.
        for (int uroven = from; uroven <= kCelek; ++uroven) {
            Radky rows = level(m, uroven);
            if (!rows.empty())
                return rows;
        }
        return {};
    }

    // The rows of every place from `from` on, the most specific first.
    Radky allLevels(const Misto &m, int from = kPrvek) const
    {
        // Repeated values are kept, so a code entered for both the stand and the compartment
        // appears twice in the result.
        Radky out;
        for (int uroven = from; uroven <= kCelek; ++uroven) {
            const Radky rows = level(m, uroven);
            out.insert(out.end(), rows.begin(), rows.end());
        }
        return out;
    }

    // The rows of the combined table with the compartment text, and the
    // sub-compartment and the stand given together (or neither: every row
    // of the compartment).
    Radky combined(const QString &odd, const QString *dil, const QString *por) const
    {
        if (!m_content)
            return {};
        // A null pointer and a pointer to an empty text differ here: null accepts any value of the
        // column, the empty text asks for rows where it is blank. With both given the index
        // answers directly; otherwise the compartment's rows are filtered.
        if (dil && por)
            return m_content->combined(odd, *dil, *por);
        Radky out;
        for (const Radek *r : m_content->combined(odd)) {
            if ((!dil || StripBlanks((*r)["DIL"]) == *dil) && (!por || StripBlanks((*r)["POR"]) == *por))
                out.push_back(r);
        }
        return out;
    }

private:
    std::shared_ptr<const ObsahTabulky> m_content;
};

TPorost *standOf(TLesniPlosnyPrvek &element)
{
    return element.OwnerPorost();
}

Misto mistoPorostu(const TPorost *stand)
{
    Misto m;
    const TDilec *sub = stand ? stand->OwnerDilec() : nullptr;
    const TOddeleni *compartment = sub ? sub->OwnerOddeleni() : nullptr;
    if (!compartment)
        return m;
    m.known = true;
    m.odd = compartment->FODD;
    m.dil = StripBlanks(sub->FDIL);
    m.por = StripBlanks(stand->FPOR);
    return m;
}

Misto mistoPrvku(TLesniPlosnyPrvek &element)
{
    Misto m = mistoPorostu(standOf(element));
    // The key is set even when the place is unknown; level() tests `known` first, so it is then
    // not used.
    m.prvek = KlicPrvkuVTabulkach(element);
    return m;
}

int asCode(const QString &text)
{
    // Blanks around the number are accepted. A text that is not wholly an integer, such as "12a",
    // or that does not fit an int gives 0, which the callers treat as no code.
    return forest::TrimText(text).toInt();
}

// Whether the text, blanks removed, is already part of the working text.
bool contained(const QString &work, const QString &text)
{
    // This is a substring test on both texts without blanks, so "oak 5" is found in "old oak 57"
    // and would not be appended.
    return StripBlanks(work).contains(StripBlanks(text));
}

// ------------------------------------------------------------ the protection kinds

struct JednaHodnota {
    CodeList table;
    const char *field;
    int TLesniPlosnyPrvek::*code;
};
// These kinds need one column and one int member, so fillSingle serves them all. CHKO and NP are
// not listed because their codes come with zones, and they have functions of their own.
const JednaHodnota kPO{CodeList::TB_PorPO, "PO_KOD", &TLesniPlosnyPrvek::FPO_KOD};
const JednaHodnota kPP{CodeList::TB_PorPP, "PP_KOD", &TLesniPlosnyPrvek::FPP_KOD};
const JednaHodnota kPR{CodeList::TB_PorPR, "PR_KOD", &TLesniPlosnyPrvek::FPR_KOD};
const JednaHodnota kSCHU{CodeList::TB_PorSCHU, "SCHU_KOD", &TLesniPlosnyPrvek::FSCHU_KOD};

struct VicHodnot {
    CodeList table;
    const char *field;
    QString (TLesniPlosnyPrvek::*get)() const;
    void (TLesniPlosnyPrvek::*set)(const QString &);
};
// The getter and setter work with the joined text of the codes, which lets fillMulti compare and
// replace a whole set at once.
const VicHodnot kEVL{CodeList::TB_PorEVL, "EVL_KOD", &TLesniPlosnyPrvek::EVL_KODLom, &TLesniPlosnyPrvek::SetEVL_KODLom};
const VicHodnot kNPP{CodeList::TB_PorNPP, "NPP_KOD", &TLesniPlosnyPrvek::NPP_KODLom, &TLesniPlosnyPrvek::SetNPP_KODLom};
const VicHodnot kNPR{CodeList::TB_PorNPR, "NPR_KOD", &TLesniPlosnyPrvek::NPR_KODLom, &TLesniPlosnyPrvek::SetNPR_KODLom};

void fillSingle(TLesniPlosnyPrvek &element, const JednaHodnota &kind)
{
    const Tabulka table(element, kind.table);
    const Radky rows = table.precedence(mistoPrvku(element));
    const int old = element.*kind.code;
    // No row at any level clears the code instead of keeping the old one, so a protection removed
    // from the table also disappears from the element.
    element.*kind.code = rows.empty() ? 0 : asCode((*rows.front())[kind.field]);
    if (element.*kind.code != old)
        element.SetBylEditovan(true);
}

void fillMulti(TLesniPlosnyPrvek &element, const VicHodnot &kind, bool allLevels)
{
    const Tabulka table(element, kind.table);
    const Misto m = mistoPrvku(element);
    const Radky rows = allLevels ? table.allLevels(m) : table.precedence(m);
    QStringList values;
    for (const Radek *r : rows)
        values << (*r)[kind.field];
    // Read before the setter runs, as it is needed for the comparison afterwards.
    const QString old = (element.*kind.get)();
    const QString text = values.join(QLatin1Char('/'));
    // An element without codes gets no empty set.
    if (text.isEmpty() && old.isEmpty())
        return;
    (element.*kind.set)(text);
    // The value is read back rather than compared with `text`, so a text that the setter stores in
    // another form does not mark the element when the result equals the old one.
    if ((element.*kind.get)() != old)
        element.SetBylEditovan(true);
}

// Appends text + " " when the text is not empty and not yet contained.
bool appendAfter(QString &work, const QString &text)
{
    if (text.isEmpty() || contained(work, text))
        return false;
    work += text + QLatin1Char(' ');
    return true;
}

// Appends " " + text under the same test.
bool appendBefore(QString &work, const QString &text)
{
    if (text.isEmpty() || contained(work, text))
        return false;
    work += QLatin1Char(' ') + text;
    return true;
}

void singleText(TLesniPlosnyPrvek &element, CodeList list)
{
    TPorost *stand = standOf(element);
    if (!stand)
        return;
    const Tabulka table(element, list);
    const Radky rows = table.precedence(mistoPrvku(element));
    if (rows.empty())
        return;
    const Radek &first = *rows.front();
    const QString text = first["TEXT"];
    if (text.isEmpty())
        return;
    // The row's own key decides where the text goes. With a blank key, or in a table without that
    // column, it goes to the stand; with a key it goes to the group's text, and for an element
    // that is not a stand group nothing is written.
    if (StripBlanks(first["PSKBzlJp"]).isEmpty()) {
        if (appendAfter(stand->FPOR_TEXT, text))
            stand->SetBylEditovan(true);
    } else if (auto *group = dynamic_cast<TPorostniSkupina *>(&element)) {
        if (appendAfter(group->FPSK_TEXT, text))
            group->SetBylEditovan(true);
    }
}

void multiText(TLesniPlosnyPrvek &element, CodeList list)
{
    TPorost *stand = standOf(element);
    if (!stand)
        return;
    const Tabulka table(element, list);
    const Misto m = mistoPrvku(element);
    auto *group = dynamic_cast<TPorostniSkupina *>(&element);
    // In this mode the two texts are fed apart: rows from the stand up to the unit go to the
    // stand's text, the element's own rows to the group's. Work is done on a copy, so the edited
    // mark is set only when something was added.
    if (CelOddZahrn) {
        QString work = stand->FPOR_TEXT;
        for (const Radek *r : table.allLevels(m, kPorost))
            appendBefore(work, (*r)["TEXT"]);
        if (work != stand->FPOR_TEXT) {
            stand->FPOR_TEXT = work;
            stand->SetBylEditovan(true);
        }
        if (group) {
            work = group->FPSK_TEXT;
            for (const Radek *r : table.level(m, kPrvek))
                appendBefore(work, (*r)["TEXT"]);
            if (work != group->FPSK_TEXT) {
                group->FPSK_TEXT = work;
                group->SetBylEditovan(true);
            }
        }
        return;
    }
    const Radky rows = table.precedence(m);
    if (rows.empty())
        return;
    // The rows come from one level and thus share one element key, so the first row speaks for all
    // of them.
    if (!StripBlanks((*rows.front())["PSKBzlJp"]).isEmpty()) {
        if (!group)
            return;
        for (const Radek *r : rows) {
            if (appendAfter(group->FPSK_TEXT, (*r)["TEXT"]))
                group->SetBylEditovan(true);
        }
        return;
    }
    QString work = stand->FPOR_TEXT;
    for (const Radek *r : rows)
        appendAfter(work, (*r)["TEXT"]);
    stand->FPOR_TEXT = work;
    stand->SetBylEditovan(true);
}

// Categories or statuses of a stand: the values of levels 2 to 5.
QString standValues(const TPorost &stand, CodeList list, const char *field, bool allLevels)
{
    const Tabulka table(stand, list);
    const Misto m = mistoPorostu(&stand);
    // Starting at the stand level keeps rows bound to a single element out of the values of the
    // whole stand.
    const Radky rows = allLevels ? table.allLevels(m, kPorost) : table.precedence(m, kPorost);
    QStringList values;
    for (const Radek *r : rows)
        values << (*r)[field];
    return values.join(QLatin1Char('/'));
}

void standTexts(TPorost &stand, CodeList list)
{
    const Tabulka table(stand, list);
    const Misto m = mistoPorostu(&stand);
    QString work = stand.FPOR_TEXT;
    // The modes differ in the rows and in where the separating blank goes: before each text here,
    // after it in the other branch. In both, a text already present is passed over, so a second
    // run adds nothing.
    if (CelOddZahrn) {
        for (const Radek *r : table.allLevels(m, kPorost))
            appendBefore(work, (*r)["TEXT"]);
    } else {
        for (const Radek *r : table.precedence(m, kPorost))
            appendAfter(work, (*r)["TEXT"]);
    }
    if (work != stand.FPOR_TEXT) {
        stand.FPOR_TEXT = work;
        stand.SetBylEditovan(true);
    }
}

// ------------------------------------------------------------ the combined table

// The rows of the combined table for the element's stand: the stand's own,
// else its sub-compartment's, else its compartment's, else the unit's; the
// stand's rows are also taken when none of them is the element's own, as
// the caller decides. `apply` answers whether a row matched the element.
struct KombinovanaMista {
    // At most one of the two is filled. `stand` holds the stand's rows with and without an element
    // key, `wider` those of the first wider place that has rows.
    Radky stand, wider;
};

KombinovanaMista combinedRows(const Tabulka &table, const Misto &m)
{
    KombinovanaMista out;
    if (!m.known)
        return out;
    const QString odd = QString::number(m.odd);
    const QString empty;
    // Asks first whether the compartment has any rows at all; if not, the narrower lookups are
    // skipped and the unit's rows are taken.
    if (!table.combined(odd, nullptr, nullptr).empty()) {
        out.stand = table.combined(odd, &m.dil, &m.por);
        if (!out.stand.empty())
            return out;
        out.wider = table.combined(odd, &m.dil, &empty);
        if (out.wider.empty())
            out.wider = table.combined(odd, &empty, &empty);
        if (!out.wider.empty())
            return out;
    }
    // Also reached when the compartment has rows, but only for other places. If 12 has a single
    // row, for 12/B, an element in 12/A/3 finds nothing for its stand, for 12/A or for 12 as a
    // whole, and takes the rows under "0".
    out.wider = table.combined(QStringLiteral("0"), &empty, &empty);
    return out;
}

void applyCombinedRow(TLesniPlosnyPrvek &element, const Radek &r)
{
    const QString code = StripBlanks(r["SpecOchr"]);
    QString kind = StripBlanks(r["ochrPrir"]).toUpper();
    // A kind named in the row wins; the level number is consulted only when none is. A level
    // outside the ranges and the list below leaves the kind empty, and the row then changes
    // nothing.
    if (kind.isEmpty()) {
        const int level = forest::DigitsToInt(r["Org_Uroven2"]);
        if (level >= 1 && level <= 4)
            kind = QStringLiteral("NP");
        else if (level >= 5 && level <= 8) {
            // Levels 5 to 8 write the CHKO fields right here and return, while the other levels
            // only name a kind for the chain below.
            element.FCHKO_Z_KOD = asCode(r["ZONA"]);
            element.FCHKO_KOD = asCode(code);
            return;
        } else {
            const QHash<int, QString> byLevel{{10, QStringLiteral("NPR")}, {11, QStringLiteral("PR")},
                                              {12, QStringLiteral("NPP")}, {13, QStringLiteral("PP")},
                                              {55, QStringLiteral("EVL")}, {56, QStringLiteral("PO")},
                                              {57, QStringLiteral("SCHU")}};
            kind = byLevel.value(level);
        }
    }
    if (kind == QStringLiteral("CHKO")) {
        element.FCHKO_Z_KOD = forest::DigitsToInt(r["ZONA"]);
        element.FCHKO_KOD = asCode(code);
    } else if (kind == QStringLiteral("NP")) {
        // One column fills both zone fields: the 2020 zone keeps the text as it stands, the older
        // one takes its number.
        element.FNP_Z_KOD_2020 = r["ZONA"];
        element.FNP_Z_KOD1 = forest::DigitsToInt(r["ZONA"]);
        element.FNP_KOD = asCode(code);
    } else if (kind == QStringLiteral("NPR")) {
        // Here and for NPP and EVL the code is added to a set, so several rows add up. The other
        // kinds have a single field, so of two rows of one kind the later one in ID order remains.
        PridejCislo_LongInt(*element.NPR_KODmn(), code);
    } else if (kind == QStringLiteral("NPP")) {
        PridejCislo_LongInt(*element.NPP_KODmn(), code);
    } else if (kind == QStringLiteral("EVL")) {
        PridejCislo_LongInt(*element.EVL_KODmn(), code);
    } else if (kind == QStringLiteral("PR")) {
        element.FPR_KOD = asCode(code);
    } else if (kind == QStringLiteral("PP")) {
        element.FPP_KOD = asCode(code);
    } else if (kind == QStringLiteral("PO")) {
        element.FPO_KOD = asCode(code);
    } else if (kind == QStringLiteral("SCHU")) {
        element.FSCHU_KOD = asCode(code);
    }
}

// Applies the protection rows of the range: the element's own rows in
// element mode, the rows of no element in stand mode; answers whether a
// row was the element's.
bool applyCombined(TLesniPlosnyPrvek &element, const Radky &rows, bool elementMode, const QString &key)
{
    bool matched = false;
    for (const Radek *r : rows) {
        // A row without a code carries no protection. It does not count as a match either, so the
        // stand's general rows can still apply.
        if (StripBlanks((*r)["SpecOchr"]).isEmpty())
            continue;
        const QString owner = StripBlanks((*r)["PskBzlJp"]);
        // Element mode wants the element's own key, stand mode a blank one. Rows that belong to a
        // different element drop out in both.
        if (elementMode ? owner != key : !owner.isEmpty())
            continue;
        matched = matched || elementMode;
        applyCombinedRow(element, *r);
    }
    return matched;
}

// Appends "  " + note when the text does not contain the note yet.
bool appendNote(QString &text, const QString &note)
{
    // Compares the note exactly, blanks included, unlike the test used for the texts of the
    // separate tables.
    if (text.contains(note))
        return false;
    text += QStringLiteral("  ") + note;
    return true;
}

// ------------------------------------------------------------ writing back

// A protection kind as written back: its table, code field, code list and
// the property compared over the stand's areal elements.
struct DruhZapisu {
    CodeList table;
    const char *field;
    CodeList codes;
    const char *compared;
};
// Both write-back functions walk this list. A new single-value kind needs just an entry here; one
// with several codes or with zones also needs its own branch in rowsToWrite.
const DruhZapisu kZapis[] = {
    {CodeList::TB_PorEVL, "EVL_KOD", CodeList::TB_EVL, "EVL_KODLom"},
    {CodeList::TB_PorNPP, "NPP_KOD", CodeList::TB_NPP, "NPP_KODLom"},
    {CodeList::TB_PorNPR, "NPR_KOD", CodeList::TB_NPR, "NPR_KODLom"},
    {CodeList::TB_PorPO, "PO_KOD", CodeList::TB_PO, "PO_KOD"},
    {CodeList::TB_PorPR, "PR_KOD", CodeList::TB_PR, "PR_KOD"},
    {CodeList::TB_PorPP, "PP_KOD", CodeList::TB_PP, "PP_KOD"},
    {CodeList::TB_PorSCHU, "SCHU_KOD", CodeList::TB_Schu, "SCHU_KOD"},
    {CodeList::TB_PorCHKO, "CHKO_KOD", CodeList::TB_CHKO, "CHKO_KOD_Z_KOD"},
    {CodeList::TB_PorNP, "NP_KOD", CodeList::TB_NP, "NP_KOD_Z_KOD"},
};

// The rows one element gives a kind: (ID, code), plus the zone fields.
struct ZapisRadku {
    int id;
    int code;
    QList<std::pair<const char *, QString>> extra;
};

std::vector<ZapisRadku> rowsToWrite(const TLesniPlosnyPrvek &element, const DruhZapisu &kind)
{
    std::vector<ZapisRadku> out;
    const QString field = QString::fromLatin1(kind.field);
    if (field == QStringLiteral("EVL_KOD") || field == QStringLiteral("NPP_KOD") || field == QStringLiteral("NPR_KOD")) {
        const TLesniMnozina *set = field == QStringLiteral("EVL_KOD")   ? element.ExistujiciEVL_KODmn()
                                   : field == QStringLiteral("NPP_KOD") ? element.ExistujiciNPP_KODmn()
                                                                        : element.ExistujiciNPR_KODmn();
        // An empty text splits into one empty part here, whose code is 0, so it is dropped by the
        // test in the loop.
        const QStringList codes = NasobneHodnoty(set, QStringLiteral("$")).split(QLatin1Char('$'));
        // The ID is the position in the set, which preserves the order when rows are read back
        // sorted by ID. Parts that are dropped leave gaps: "5$0$7" writes 5 with ID 0 and 7 with
        // ID 2.
        for (int i = 0; i < codes.size(); ++i) {
            if (const int code = asCode(codes[i]); code > 0)
                out.push_back({i, code, {}});
        }
        return out;
    }
    if (field == QStringLiteral("CHKO_KOD")) {
        // The zone travels only with a code: a zone alone, with the code at 0, writes no row.
        if (element.FCHKO_KOD > 0)
            out.push_back({1, element.FCHKO_KOD, {{"CHKO_Z_KOD", QString::number(element.FCHKO_Z_KOD)}}});
        return out;
    }
    if (field == QStringLiteral("NP_KOD")) {
        if (element.FNP_KOD > 0) {
            ZapisRadku row{1, element.FNP_KOD, {{"NP_Z_KOD", QString::number(element.FNP_Z_KOD1)}}};
            const QString zone = element.FNP_Z_KOD_2020;
            // The 2020 zone is added only when set, so the column stays untouched in the new row
            // for an empty zone or "0".
            if (!zone.isEmpty() && zone != QStringLiteral("0"))
                row.extra.append({"NP_Z_KOD_2020", zone});
            out.push_back(row);
        }
        return out;
    }
    // The remaining kinds are read by property name, which works because the table column and the
    // element's property are named alike.
    const int code = forest::TrimText(GetPropertyTextByName(&element, field)).toInt();
    if (code > 0)
        out.push_back({1, code, {}});
    return out;
}

// Inserts and posts one row; a column the table lacks is left out.
void insertRow(TMujTFDQueryTTable &table, const QList<std::pair<QString, QVariant>> &values)
{
    if (!table.Active())
        table.Open();
    table.Insert();
    for (const auto &[name, value] : values) {
        // Because an absent column is passed over, the callers can use one list of values for
        // tables that differ in their optional columns.
        if (auto field = table.FindField(name))
            field->setValue(value);
    }
    table.Post();
}

void writeKind(TLesniPlosnyPrvek &element, const DruhZapisu &kind, const Misto &m, const QString &key)
{
    tciselnik *facade = CodeListFacadeFor(&element);
    TMujTFDQueryTTable *table = facade ? facade->Table(kind.table) : nullptr;
    // Without a table or a known place nothing is written; a row with an unknown place would carry
    // compartment 0, which on reading stands for the whole unit.
    if (!table || !m.known)
        return;
    for (const ZapisRadku &r : rowsToWrite(element, kind)) {
        // The key makes the difference between the two uses: the element's own key limits the row
        // to that element, an empty one makes it valid for the whole stand.
        QList<std::pair<QString, QVariant>> values{{QStringLiteral("ODDELENI"), m.odd},
                                                   {QStringLiteral("DILEC"), m.dil},
                                                   {QStringLiteral("POROST"), m.por},
                                                   {QStringLiteral("PSKBzlJp"), key},
                                                   {QStringLiteral("ID"), r.id},
                                                   {QString::fromLatin1(kind.field), r.code}};
        for (const auto &[name, value] : r.extra)
            values.append({QString::fromLatin1(name), value});
        values.append({QStringLiteral("NAZEV"), LookupCodeText(facade->Table(kind.codes), QStringLiteral("Kod"),
                                                               QString::number(r.code), QStringLiteral("POPIS"))});
        insertRow(*table, values);
    }
}

bool sameInTheStand(const TPorost &stand, const DruhZapisu &kind)
{
    QString value;
    // Only the verdict is used; `value` is there because the function needs somewhere to put the
    // text.
    return vPoliVsudeStejnaHodnota(stand, QString::fromLatin1(kind.compared), false, value);
}

// ------------------------------------------------------------ the installed operations

class Operace final : public OchranaPrirodyZTabulek {
public:
    void DoplnOchrPrirText(TLesniPlosnyPrvek &element) override { DoplnOchrPrirTextPrvku(element); }
    void DoplnOchrPrirDleKategPor(TLesniPlosnyPrvek &element, bool ask) override
    {
        // The qualifier is needed: inside the class the plain name means this member, which would
        // call itself without end.
        pluvo::DoplnOchrPrirDleKategPor(element, ask);
    }
    void DoplnPoznamkuDleKategPor(TLesniPlosnyPrvek &element) override { DoplnPoznamkuDleKategPorPrvku(element); }
    // The flag is dropped because adding stand texts involves no question.
    void DoplnZVLDlePorText(TPorost &stand, bool) override { pluvo::DoplnZVLDlePorText(stand); }
    void DoplnKTGDlePorText(TPorost &stand, bool) override { pluvo::DoplnKTGDlePorText(stand); }
};

} // namespace

QString KlicPrvkuVTabulkach(const TLesniPlosnyPrvek &element)
{
    // The key must have the form the tables hold in PSKBzlJp: the group's designation without
    // blanks, or the row number as plain text. An element of no listed kind gets an empty key.
    if (const auto *group = dynamic_cast<const TPorostniSkupina *>(&element))
        return StripBlanks(group->FPSK);
    if (const auto *land = dynamic_cast<const TBezlesi *>(&element))
        return QString::number(land->FBZL);
    if (const auto *other = dynamic_cast<const TJinyPozemek *>(&element))
        return QString::number(other->FJP);
    if (const auto *rest = dynamic_cast<const TOstatni *>(&element))
        return QString::number(rest->FOST);
    return {};
}

void DoplnPODlePor(TLesniPlosnyPrvek &element)
{
    fillSingle(element, kPO);
}

void DoplnPPDlePor(TLesniPlosnyPrvek &element)
{
    fillSingle(element, kPP);
}

void DoplnPRDlePor(TLesniPlosnyPrvek &element)
{
    fillSingle(element, kPR);
}

void DoplnSCHUDlePor(TLesniPlosnyPrvek &element)
{
    fillSingle(element, kSCHU);
}

void DoplnCHKODlePor(TLesniPlosnyPrvek &element)
{
    const Tabulka table(element, CodeList::TB_PorCHKO);
    const Radky rows = table.precedence(mistoPrvku(element));
    // Code and zone are packed into one number for the comparison: code 12 with zone 3 gives 1203.
    // This tells pairs apart as long as zones stay below 100.
    const int old = element.FCHKO_KOD * 100 + element.FCHKO_Z_KOD;
    element.FCHKO_KOD = rows.empty() ? 0 : asCode((*rows.front())["CHKO_KOD"]);
    element.FCHKO_Z_KOD = rows.empty() ? 0 : asCode((*rows.front())["CHKO_Z_KOD"]);
    if (element.FCHKO_KOD * 100 + element.FCHKO_Z_KOD != old)
        element.SetBylEditovan(true);
}

void DoplnNPDlePor(TLesniPlosnyPrvek &element)
{
    const Tabulka table(element, CodeList::TB_PorNP);
    const Radky rows = table.precedence(mistoPrvku(element));
    const int old = element.FNP_KOD * 100 + element.FNP_Z_KOD1;
    const QString old2020 = element.FNP_Z_KOD_2020;
    if (rows.empty()) {
        element.FNP_KOD = 0;
        element.FNP_Z_KOD1 = 0;
        element.FNP_Z_KOD_2020 = QStringLiteral("0");
    } else {
        element.FNP_KOD = asCode((*rows.front())["NP_KOD"]);
        element.FNP_Z_KOD1 = asCode((*rows.front())["NP_Z_KOD"]);
        // A table without this column leaves the element's 2020 zone as it was, whereas having no
        // row at all resets it to "0".
        if (table.hasColumn("NP_Z_KOD_2020"))
            element.FNP_Z_KOD_2020 = (*rows.front())["NP_Z_KOD_2020"];
    }
    if (element.FNP_KOD * 100 + element.FNP_Z_KOD1 != old || element.FNP_Z_KOD_2020 != old2020)
        element.SetBylEditovan(true);
}

void DoplnEVLDlePor(TLesniPlosnyPrvek &element, bool allLevels)
{
    fillMulti(element, kEVL, allLevels);
}

void DoplnNPPDlePor(TLesniPlosnyPrvek &element, bool allLevels)
{
    fillMulti(element, kNPP, allLevels);
}

void DoplnNPRDlePor(TLesniPlosnyPrvek &element, bool allLevels)
{
    fillMulti(element, kNPR, allLevels);
}

void DoplnOchrPrirDleKategPor(TLesniPlosnyPrvek &element, bool ask)
{
    if (DoplnovatKtgZvlOchrZeSamostTabulek)
        DoplnOchrPrirDleKategPor2(element);
    else
        DoplnOchrPrirDleKategPor1(element, ask);
}

void DoplnOchrPrirDleKategPor2(TLesniPlosnyPrvek &element)
{
    // Each call sets its kind afresh and clears it when no row is found, so no general clearing is
    // needed beforehand, unlike with the combined table.
    DoplnPODlePor(element);
    DoplnPPDlePor(element);
    DoplnPRDlePor(element);
    DoplnNPPDlePor(element, CelOddZahrn);
    DoplnNPRDlePor(element, CelOddZahrn);
    DoplnEVLDlePor(element, CelOddZahrn);
    DoplnSCHUDlePor(element);
    DoplnNPDlePor(element);
    DoplnCHKODlePor(element);
}

void DoplnOchrPrirDleKategPor1(TLesniPlosnyPrvek &element, bool ask)
{
    // The old state has to be taken before the clearing, both for the comparison and to be able to
    // put it back.
    const QString old = OCHR_PRIR(element);
    // Codes are added to the sets and kinds without a row are not touched later, so without
    // clearing, old codes would survive beside the new ones.
    VynulujOchrPrirDleKategPor(element);
    const Tabulka table(element, CodeList::TB_PorKtg1);
    const Misto m = mistoPrvku(element);
    const KombinovanaMista rows = combinedRows(table, m);
    // The element's own rows come first, and the stand's general rows apply only if none of them
    // matched. A stand whose rows all belong to other elements gets nothing: the wider places are
    // not asked once the stand has rows.
    if (!rows.stand.empty()) {
        if (!applyCombined(element, rows.stand, true, m.prvek))
            applyCombined(element, rows.stand, false, m.prvek);
    } else {
        applyCombined(element, rows.wider, false, m.prvek);
    }
    const QString computed = OCHR_PRIR(element);
    if (computed != old)
        element.SetBylEditovan(true);
    // Filling an element that had no protection never asks, nor does an unchanged result; the
    // question is left for a stored value that would be replaced by another.
    if (OchrPrirAnoVsem || old.isEmpty() || old == computed || !ask)
        return;
    const QString text = QStringLiteral("Vypočtená hodnota ochrany přírody je jiná než hodnota na obrazovce. "
                                        "Má se změnit?\nPůvodní hodnota  :") +
                         old + QStringLiteral("\nVypočtená hodnota:") + computed;
    const port::MsgButton answer =
        port::host().ask(text, QStringLiteral("Dotaz na změnu ."),
                         int(port::MsgButton::Yes) | int(port::MsgButton::No) | int(port::MsgButton::YesToAll));
    // The new values are already in the element while the question is open, so agreeing needs no
    // action. Any answer but the two forms of yes puts the old text back through SetOCHR_PRIR.
    if (answer == port::MsgButton::YesToAll)
        OchrPrirAnoVsem = true;
    else if (answer != port::MsgButton::Yes)
        SetOCHR_PRIR(element, old);
}

void DoplnOchrPrirTextPrvku(TLesniPlosnyPrvek &element)
{
    // The order of the two lists is the order in which new texts are appended; moving a kind
    // changes the wording of the stand's text.
    for (CodeList list : {CodeList::TB_PorPO, CodeList::TB_PorPP, CodeList::TB_PorPR, CodeList::TB_PorSCHU,
                          CodeList::TB_PorNP, CodeList::TB_PorCHKO})
        singleText(element, list);
    for (CodeList list : {CodeList::TB_PorEVL, CodeList::TB_PorNPP, CodeList::TB_PorNPR})
        multiText(element, list);
}

void DoplnPoznamkuDleKategPorPrvku(TLesniPlosnyPrvek &element)
{
    if (DoplnovatKtgZvlOchrZeSamostTabulek)
        DoplnOchrPrirTextPrvku(element);
    else
        DoplnPoznamkuDleKategPor1(element);
}

void DoplnPoznamkuDleKategPor1(TLesniPlosnyPrvek &element)
{
    TPorost *stand = standOf(element);
    if (!stand)
        return;
    const Tabulka table(element, CodeList::TB_PorKtg1);
    const Misto m = mistoPrvku(element);
    const KombinovanaMista rows = combinedRows(table, m);
    const QString oldText = stand->FPOR_TEXT;
    // Takes only notes of rows without an element key, since a note meant for one element does not
    // belong in the text of the whole stand.
    const auto standMode = [&](const Radky &range) {
        for (const Radek *r : range) {
            const QString note = (*r)["Poznamka"];
            if (!note.isEmpty() && StripBlanks((*r)["PskBzlJp"]).isEmpty())
                appendNote(stand->FPOR_TEXT, note);
        }
    };
    if (!rows.stand.empty()) {
        bool matched = false;
        for (const Radek *r : rows.stand) {
            const QString note = (*r)["Poznamka"];
            // The test for an empty key matters: an element without a key would otherwise match
            // the rows of the whole stand and take their notes as its own.
            if (note.isEmpty() || StripBlanks((*r)["PskBzlJp"]) != m.prvek || m.prvek.isEmpty())
                continue;
            // Set before appending, so a note that is already present also counts and keeps the
            // stand's general notes out.
            matched = true;
            // A group keeps its note in its own text, the other areal rows in FVYUZITI.
            if (auto *group = dynamic_cast<TPorostniSkupina *>(&element))
                appendNote(group->FPSK_TEXT, note);
            else if (auto *land = dynamic_cast<TLesniPlosnyNeporostniPrvek *>(&element))
                appendNote(land->FVYUZITI, note);
            else
                port::showMessage(QStringLiteral("Chyba u plošného prvku"));
        }
        if (!matched)
            standMode(rows.stand);
    } else {
        standMode(rows.wider);
    }
    if (stand->FPOR_TEXT != oldText)
        element.SetBylEditovan(true);
}

QString KTGDlePor(const TPorost &stand, bool allLevels)
{
    const QString text = standValues(stand, CodeList::TB_PorKtg, "KTG", allLevels);
    // A stand without a category row reads as "10". The write-back leaves this value out in turn,
    // so the default does not become a row.
    return text.isEmpty() ? QStringLiteral("10") : text;
}

QString ZVLDlePor(const TPorost &stand, bool allLevels)
{
    return standValues(stand, CodeList::TB_PorZvl, "ZVL_KOD", allLevels);
}

QString KategorieVcetnePrekryvu(const TPorost &stand)
{
    const TKategorie1MN *set = stand.ExistujiciKategorie1Mn();
    return set ? set->ZaSebouStr(QStringLiteral("KATEGORIE"), QStringLiteral("/")) : QString();
}

QString ZvlStVcetnePrekryvu(const TPorost &stand)
{
    const TZvlStMN *set = stand.ExistujiciZvlStMn();
    return set ? set->ZaSebouStr(QStringLiteral("ZVL_STATUT"), QStringLiteral("/")) : QString();
}

namespace {

void replaceRows(TLesniMnozina &set, const ClassInfo &rows, const QString &property, const QString &text)
{
    // The order matters: the old rows go first, and the current element is reset so that it cannot
    // point to one of them. The elements are then set up from the text before the property is
    // filled from the same text.
    set.SmazEntityTridy(rows);
    set.SetAktualniPrvek(nullptr);
    set.SetStringNasobnychPrvku(text, QStringLiteral("/"));
    set.SetStringNasobnychHodnot(property, text, QStringLiteral("/"));
}

} // namespace

void NovaKategorieVcetnePrekryvu(TPorost &stand, const QString &text)
{
    replaceRows(*stand.Kategorie1Mn(), TKategorie1::staticClass(), QStringLiteral("KATEGORIE"), text);
}

void NovaZvlStVcetnePrekryvu(TPorost &stand, const QString &text)
{
    replaceRows(*stand.ZvlStMn(), TZvlSt::staticClass(), QStringLiteral("ZVL_STATUT"), text);
}

void DoplnKTGDlePor(TPorost &stand)
{
    const QString text = KTGDlePor(stand, CelOddZahrn);
    // The rows are rebuilt only when the joined texts differ, so an unchanged stand keeps its row
    // objects. Order counts: "31/32" and "32/31" are different texts.
    if (text != KategorieVcetnePrekryvu(stand))
        NovaKategorieVcetnePrekryvu(stand, text);
}

void DoplnZVLDlePor(TPorost &stand)
{
    const QString text = ZVLDlePor(stand, CelOddZahrn);
    if (text != ZvlStVcetnePrekryvu(stand))
        NovaZvlStVcetnePrekryvu(stand, text);
}

void DoplnKTGDlePorText(TPorost &stand)
{
    standTexts(stand, CodeList::TB_PorKtg);
}

void DoplnZVLDlePorText(TPorost &stand)
{
    standTexts(stand, CodeList::TB_PorZvl);
}

bool vPoliVsudeStejnaHodnota(const TPorost &stand, const QString &property, bool groupsOnly, QString &value)
{
    // Each text is compared with the one before it, which is enough to find any difference.
    // `value` ends as the text of the last element, so it describes the whole stand only when the
    // answer is true. A stand without elements answers true with the marker text.
    bool read = false;
    bool same = true;
    for (const TLesniPlosnyPrvek *element : PlosnePrvkyPorostu(stand, {true, !groupsOnly, !groupsOnly, !groupsOnly})) {
        const QString text = GetPropertyTextByName(element, property);
        if (read && text != value)
            same = false;
        value = text;
        read = true;
    }
    if (!read)
        value = QStringLiteral("prvni hodnPole");
    return same;
}

void doplnDoTabulek_OchrPrir(TLesniPlosnyPrvek &element)
{
    const TPorost *stand = element.OwnerPorost();
    if (!stand)
        return;
    const Misto m = mistoPrvku(element);
    for (const DruhZapisu &kind : kZapis) {
        // Kinds on which the elements agree are left out here, because
        // doplnDoTabulekOchrPrirKdyzJsouVCelemPorostu writes them once for the stand.
        if (!sameInTheStand(*stand, kind))
            writeKind(element, kind, m, m.prvek);
    }
}

void doplnDoTabulekOchrPrirKdyzJsouVCelemPorostu(TPorost &stand)
{
    const std::vector<TLesniPlosnyPrvek *> elements = PlosnePrvkyPorostu(stand);
    // Needed because the comparison answers true for a stand without elements, and front() below
    // requires one.
    if (elements.empty())
        return;
    const Misto m = mistoPorostu(&stand);
    for (const DruhZapisu &kind : kZapis) {
        // As the elements agree, the first one can supply the values for all. The empty key makes
        // the rows valid for the whole stand.
        if (sameInTheStand(stand, kind))
            writeKind(*elements.front(), kind, m, QString());
    }
}

void doplnDoTabulekKtg_ZvlSt(TPorost &stand)
{
    tciselnik *facade = CodeListFacadeFor(&stand);
    const Misto m = mistoPorostu(&stand);
    if (!facade || !m.known)
        return;
    const auto write = [&](CodeList list, const char *field, const QStringList &values, bool skipTen) {
        TMujTFDQueryTTable *table = facade->Table(list);
        if (!table)
            return;
        for (int i = 0; i < values.size(); ++i) {
            const QString bare = StripBlanks(values[i]);
            // The ID comes from the position before skipping: of the categories "10" and "32" only
            // "32" is written, with ID 1. Blanks are removed for the test, while the stored value
            // is written unchanged.
            if (bare.isEmpty() || (skipTen && bare == QStringLiteral("10")))
                continue;
            insertRow(*table, {{QStringLiteral("ODDELENI"), m.odd},
                               {QStringLiteral("DILEC"), m.dil},
                               {QStringLiteral("POROST"), m.por},
                               {QStringLiteral("ID"), i},
                               {QString::fromLatin1(field), values[i]}});
        }
    };
    QStringList categories;
    for (const TKategorie1 *row : ChildrenOf<TKategorie1>(stand.ExistujiciKategorie1Mn()))
        categories << row->FKATEGORIE;
    QStringList statuses;
    for (const TZvlSt *row : ChildrenOf<TZvlSt>(stand.ExistujiciZvlStMn()))
        statuses << row->ZVL_STATUT();
    // Only categories leave out "10": KTGDlePor supplies it when no row exists, while statuses
    // have no such default.
    write(CodeList::TB_PorKtg, "KTG", categories, true);
    write(CodeList::TB_PorZvl, "ZVL_KOD", statuses, false);
}

void doplnDoTabulekKtg_ZvlSt_OchrPrir(TPorost &stand)
{
    doplnDoTabulekKtg_ZvlSt(stand);
    // This call and the walk after it split the kinds between them by the same comparison, so a
    // kind is written either for the stand or per element, not both.
    doplnDoTabulekOchrPrirKdyzJsouVCelemPorostu(stand);
    for (TLesniPlosnyPrvek *element : PlosnePrvkyPorostu(stand))
        doplnDoTabulek_OchrPrir(*element);
}

OchranaPrirodyZTabulek &OchranaPrirodyZTabulekFacady()
{
    // A static object lives until the program ends, which suits NastavOchranuPrirodyZTabulek: that
    // function keeps just a plain pointer.
    static Operace operations;
    return operations;
}

} // namespace pluvo
