// The row services of the SQLite data module: finding the row of a forest
// element (positioning), appending a row under the current row of its
// parent (insertion) and handing out row numbers from table id
// (numbering).

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/stores/sqlite/LiteStoreCache.h"

#include "platform/port/ui/Host.h"

#include <algorithm>

namespace pluvo {

using lite::LevelMap;

// How a level's row is found and what its failure says.
struct TFOVR98VCL::RowLevel {
    // How the designation column is compared with the element's Puvodni_oznaceni: as it stands,
    // without blanks at either end, as whole numbers, or not at all. With Any the key columns in
    // the WHERE clause alone decide.
    enum Compare { Exact, Trimmed, Number, Any };
    const LevelMap &(*map)();
    const char *designation; // the designation column; none for levels without one
    Compare compare;
    bool byId;               // false: damage rows, keyed by VAZBA and kind
    bool designationInMessage; // groups and storeys name both designations
    // Start of the failure message; the VAZBA found is appended straight to it, so the blank
    // between them has to be part of this text.
    const char *prefix;
};

namespace {

// The level whose current row a level's rows hang under.
const LevelMap &rowMaster(const LevelMap &level)
{
    // Parents names the lowest owner whose designation a row repeats, and that owner is also the
    // level its VAZBA points to. A level with Parents::None therefore hangs directly under the
    // header.
    switch (level.parents) {
    case lite::Parents::None:
        return lite::headerMap();
    case lite::Parents::Odd:
        return lite::compartmentMap();
    case lite::Parents::Dil:
        return lite::subCompartmentMap();
    case lite::Parents::Por:
        return lite::standMap();
    case lite::Parents::Psk:
        return lite::standGroupMap();
    case lite::Parents::Etaz:
        return lite::storeyMap();
    case lite::Parents::Dr:
        return lite::speciesMap();
    }
    // Reached only by a value outside the enumeration; the header ends every climb, so rowBelow
    // still terminates.
    return lite::headerMap();
}

// Climbs from level to its master until it meets the ancestor or arrives at the header. A level is
// not below itself, and the header is below nothing. Maps are compared by address, so the
// accessors have to return the same object on every call.
bool rowBelow(const LevelMap &level, const LevelMap &ancestor)
{
    for (const LevelMap *l = &level; l != &lite::headerMap();) {
        l = &rowMaster(*l);
        if (l == &ancestor)
            return true;
    }
    return false;
}

// The name shown to the user: the CeleOznaceni property where the element's class has it,
// otherwise GetName().
QString rowElementName(const TObecnyLesniPrvek &e)
{
    return gen98::hasProp(e, "CeleOznaceni") ? gen98::propText(e, "CeleOznaceni") : e.GetName();
}

QString rowQuoted(const char *column)
{
    return sql::SqliteConnection::quoteIdentifier(QLatin1String(column));
}

} // namespace

// Forgets the current row of every level under this one, because those rows belonged to the parent
// that was current before. The level's own entry stays. The header and compartment positions are
// not read from m_current, so they are untouched here.
void TFOVR98VCL::zapomenRadkyPod(const LevelMap &level)
{
    // erase() already returns the following entry, so the iterator is advanced by hand only when
    // the entry is kept.
    for (auto it = m_current.begin(); it != m_current.end();)
        it = rowBelow(*it.key(), level) ? m_current.erase(it) : std::next(it);
}

// The ID of the row a level stands on, or -1 for none. The header's comes from m_lhcId, the
// compartment's from its cursor, and all other levels' from m_current, which nastavRadek and
// pridejRadek fill.
qint64 TFOVR98VCL::aktualniRadek(const LevelMap &level) const
{
    if (&level == &lite::headerMap())
        return m_lhcId.value_or(-1);
    if (&level == &lite::compartmentMap()) {
        const LiteCompartmentRow *row = FD_Odd_Current();
        return row ? row->id : -1;
    }
    return m_current.value(&level, -1);
}

// Finds the element's row by VAZBA, by ID where the level has one as key, and by designation, then
// makes it current. On failure it shows a message, returns false and leaves the level without a
// current row. SQL errors are raised as LiteStoreError instead.
bool TFOVR98VCL::nastavRadek(const RowLevel &level, const TObecnyLesniPrvek &e)
{
    // An element with row number -1 has no row to look for: no message is shown and the current
    // rows stay as they were.
    if (e.RId() == -1)
        return false;
    const LevelMap &map = level.map();
    const QString table = QLatin1String(map.table);
    const bool hasId = columnsOf(table).has("ID");
    // Whatever the outcome, the rows below no longer stand where they stood.
    m_current.remove(&map);
    zapomenRadkyPod(map);

    // A column the level lacks is selected as NULL, so that every level answers with the same
    // three cells: ID at 0, VAZBA at 1, designation at 2.
    const QString id = hasId ? QStringLiteral("ID") : QStringLiteral("NULL");
    const QString des = level.designation ? rowQuoted(level.designation) : QStringLiteral("NULL");
    const QString head = QStringLiteral("SELECT ") + id + QStringLiteral(", VAZBA, ") + des + QStringLiteral(" FROM ") +
                         sql::SqliteConnection::quoteIdentifier(table);
    const qint64 number = forest::DigitsToInt(e.Puvodni_oznaceni());
    auto matches = [&](const sql::Row &row) {
        const QVariant v = row.value(2);
        switch (level.compare) {
        case RowLevel::Exact:
            return v.toString() == e.Puvodni_oznaceni();
        case RowLevel::Trimmed:
            return v.toString().trimmed() == e.Puvodni_oznaceni().trimmed();
        case RowLevel::Number:
            // The strict reader raises an error for text that is no number. Such a row just does
            // not match, and the search goes on to the next one. A NULL reads as 0 and so equals a
            // designation whose number is 0.
            try {
                return lite::intValue(v, level.designation) == number;
            } catch (const lite::LiteValueError &) {
                return false;
            }
        case RowLevel::Any:
            break;
        }
        return true;
    };
    QVariantMap params{{QStringLiteral("V"), e.Vazba()}, {QStringLiteral("I"), e.RId()}};
    // Damage rows are narrowed down by VAZBA only; the comparison of Druh_poskozeni in matches()
    // then picks the row among those of the same owner.
    QString key = level.byId ? QStringLiteral(" WHERE VAZBA = :V AND ID = :I") : QStringLiteral(" WHERE VAZBA = :V");
    try {
        // The rowid order makes the choice repeatable: where several rows match, the one with the
        // lowest rowid wins.
        for (const sql::Row &row : m_lhp->select(head + key + QStringLiteral(" ORDER BY rowid"), params).rows)
            if (matches(row)) {
                // A row without an ID is stored as -1, which aktualniRadek reports just like no
                // row, so pridejRadek refuses to add anything under it although true is returned
                // here.
                m_current.insert(&map, row.value(0).isNull() ? -1 : row.value(0).toLongLong());
                return true;
            }

        // Not found: the message names the row the key search reaches, the
        // first at or after the element's key in the level's order (else
        // the last row).
        if (!hasId && !level.byId) {
            port::showMessage(QStringLiteral("opravdu se nepovedlo se nastavit poškození vazba =") +
                              QString::number(e.Vazba()) + QLatin1Char('*') + rowElementName(e) + QLatin1Char('*') +
                              QStringLiteral("ID =") + QString::number(e.RId()));
            return false;
        }
        // Columns and marks grow in step, because SQLite compares the two lists as row values,
        // left to right. For the DIL level the condition becomes (VAZBA, DIL, ID) >= (:V, :D, :I),
        // with the same columns as the order.
        QStringList order{QStringLiteral("VAZBA")};
        QStringList marks{QStringLiteral(":V")};
        if (level.designation) {
            order << des;
            marks << QStringLiteral(":D");
            // Bound in the form the level compares in: the number for Number levels, the text for
            // the others.
            params.insert(QStringLiteral("D"), level.compare == RowLevel::Number ? QVariant(number)
                                                                               : QVariant(e.Puvodni_oznaceni()));
        }
        if (level.byId) {
            order << QStringLiteral("ID");
            marks << QStringLiteral(":I");
        }
        const QString by = order.join(QStringLiteral(", "));
        sql::ResultSet reached = m_lhp->select(head + QStringLiteral(" WHERE (") + by + QStringLiteral(") >= (") +
                                                   marks.join(QStringLiteral(", ")) + QStringLiteral(") ORDER BY ") +
                                                   by + QStringLiteral(" LIMIT 1"),
                                               params);
        // Every row sorts before the key, so the last one is taken by turning each column round:
        // "VAZBA, ID" becomes "VAZBA DESC, ID DESC". The final DESC comes from the literal, as
        // join() only puts it between columns.
        if (reached.rows.isEmpty())
            reached = m_lhp->select(head + QStringLiteral(" ORDER BY ") + by.split(QStringLiteral(", ")).join(QStringLiteral(" DESC, ")) +
                                    QStringLiteral(" DESC LIMIT 1"));
        // An empty table gives three NULLs, which leave the found side of the message blank.
        const sql::Row row = reached.rows.isEmpty() ? sql::Row{QVariant(), QVariant(), QVariant()} : reached.rows.first();
        const QString middle = level.designationInMessage
                                   ? row.value(2).toString() + QLatin1Char('=') + e.Puvodni_oznaceni()
                                   : rowElementName(e);
        // Each pair reads found=wanted. With VAZBA 12 and ID 40 reached while 12 and 41 were
        // sought, the text after the prefix is 12=12*name*40=41.
        port::showMessage(QString::fromUtf8(level.prefix) + row.value(1).toString() + QLatin1Char('=') +
                          QString::number(e.Vazba()) + QLatin1Char('*') + middle + QLatin1Char('*') +
                          row.value(0).toString() + QLatin1Char('=') + QString::number(e.RId()));
    } catch (const sql::SqlError &err) {
        throw LiteStoreError(QStringLiteral("Soubor %1, tabulka %2: %3").arg(m_sourcePath, table, err.message()));
    }
    // The message has been shown; the level's entry was removed at the start, so aktualniRadek now
    // gives -1 for it.
    return false;
}

// How each level is positioned, in the order of the operations below.
const TFOVR98VCL::RowLevel &TFOVR98VCL::rowLevel(int which)
{
    // The entries are addressed by position from the nastav...ObjVCL methods below, so a new level
    // goes at the end, or their numbers must be changed with it.
    static const RowLevel levels[] = {
        {lite::subCompartmentMap, "DIL", RowLevel::Exact, true, false, "nepovedlo se nastavit dilec "},
        {lite::standMap, "POR", RowLevel::Exact, true, false, "nepovedlo se nastavit porost "},
        {lite::standGroupMap, "PSK", RowLevel::Trimmed, true, true, "nepovedlo se nastavit skupinu"},
        {lite::storeyMap, "ETAZ", RowLevel::Trimmed, true, true, "nepovedlo se nastavit etáž"},
        {lite::speciesMap, nullptr, RowLevel::Any, true, false, "nepovedlo se nastavit drevinu"},
        {lite::afforestationMap, nullptr, RowLevel::Any, true, false, "nepovedlo se nastavit drevinu zalesneni "},
        {lite::damageMap, "Druh_poskozeni", RowLevel::Number, false, false, "nepovedlo se nastavit poškození "},
        {lite::nonStockedMap, "BZL", RowLevel::Number, true, false, "nepovedlo se nastavit bezlesí "},
        {lite::otherLandMap, "JP", RowLevel::Number, true, false, "nepovedlo se nastavit jiný pozemek "},
        {lite::otherAreaMap, "OST", RowLevel::Number, true, false, "nepovedlo se nastavit ostatní poz "},
        {lite::categoryMap, nullptr, RowLevel::Any, true, false, "nepovedlo se nastavit kategorii "},
        {lite::specialStatusMap, nullptr, RowLevel::Any, true, false, "nepovedlo se nastavit zvl.statut "},
    };
    // The index is not checked; valid values are 0 to 11.
    return levels[which];
}

bool TFOVR98VCL::nastavDilecObjVCL(const TDilec &e) { return nastavRadek(rowLevel(0), e); }
bool TFOVR98VCL::nastavPorostObjVCL(const TPorost &e) { return nastavRadek(rowLevel(1), e); }
bool TFOVR98VCL::nastavSkupinuObjVCL(const TPorostniSkupina &e) { return nastavRadek(rowLevel(2), e); }
bool TFOVR98VCL::nastavEtazObjVCL(const TEtaz &e) { return nastavRadek(rowLevel(3), e); }
bool TFOVR98VCL::nastavDrevinuObjVCL(const TDrevina &e) { return nastavRadek(rowLevel(4), e); }
bool TFOVR98VCL::nastavZalesneniObjVCL(const TZalesneni &e) { return nastavRadek(rowLevel(5), e); }
bool TFOVR98VCL::nastavPoskozeniObjVCL(const TPoskozeni &e) { return nastavRadek(rowLevel(6), e); }
bool TFOVR98VCL::nastavBezlesiObjVCL(const TBezlesi &e) { return nastavRadek(rowLevel(7), e); }
bool TFOVR98VCL::nastavJinyPozemekObjVCL(const TJinyPozemek &e) { return nastavRadek(rowLevel(8), e); }
bool TFOVR98VCL::nastavOstatniObjVCL(const TOstatni &e) { return nastavRadek(rowLevel(9), e); }
bool TFOVR98VCL::nastavKategorieObjVCL(const TKategorie1 &e) { return nastavRadek(rowLevel(10), e); }
// The only one of these that first asks whether the store is open; on a closed one it returns
// false without a message.
bool TFOVR98VCL::nastavZvlStObjVCL(const TZvlSt &e) { return m_open && nastavRadek(rowLevel(11), e); }

// Hands out the number after the highest one known, from table id or from the tables themselves,
// and records it in table id. It opens no transaction of its own: the caller must hold one from
// before the call until the number is used, or two writers could get the same number.
qint64 TFOVR98VCL::nextId(const QString &counter)
{
    // The numbers a save kept are no longer the highest.
    m_cache->nextIds.clear();
    m_cache->idsVersion = -1;
    qint64 last = 0;
    const sql::ResultSet held = m_lhp->select(QStringLiteral("SELECT ID FROM id WHERE TABULKA = :T"),
                                              {{QStringLiteral("T"), counter}});
    // Should a counter have several rows, the highest counts; the UPDATE below then sets them all
    // to the new number.
    for (const sql::Row &row : held.rows)
        last = std::max(last, lite::intValue(row.value(0), "ID"));
    // The loop does not stop at the first hit, since tables may share a counter and their IDs must
    // then not collide. If table id says 17 but a row already has ID 20, the result is 21.
    for (const LevelMap *l : lite::hierarchyMaps())
        if (l->counter && counter == QLatin1String(l->counter)) {
            const sql::ResultSet top = m_lhp->select(QStringLiteral("SELECT max(ID) FROM ") +
                                                     sql::SqliteConnection::quoteIdentifier(QLatin1String(l->table)));
            // max(ID) of an empty table is NULL, which intValue reads as 0; with no counter row
            // either, the first number is 1.
            if (!top.rows.isEmpty())
                last = std::max(last, lite::intValue(top.rows.first().value(0), "ID"));
        }
    const QVariantMap params{{QStringLiteral("T"), counter}, {QStringLiteral("N"), last + 1}};
    if (held.rows.isEmpty())
        m_lhp->execute(QStringLiteral("INSERT INTO id (TABULKA, ID) VALUES (:T, :N)"), params);
    else
        m_lhp->execute(QStringLiteral("UPDATE id SET ID = :N WHERE TABULKA = :T"), params);
    return last + 1;
}

qint64 TFOVR98VCL::IDPridejVCL(const QString &tabulka)
{
    try {
        // IMMEDIATE takes the write lock before the counter is read, so no other connection can
        // change it between the read and the update. SQLite does not nest BEGIN, so no transaction
        // may be open on this connection.
        m_lhp->execute(QStringLiteral("BEGIN IMMEDIATE"));
        const qint64 n = nextId(tabulka);
        m_lhp->execute(QStringLiteral("COMMIT"));
        return n;
    } catch (const std::exception &err) {
        try {
            // A ROLLBACK that fails, for instance because BEGIN never succeeded, is ignored so
            // that the first error is the one reported.
            m_lhp->execute(QStringLiteral("ROLLBACK"));
        } catch (const sql::SqlError &) {
        }
        throw LiteStoreError(QStringLiteral("Soubor %1: číslo řádku tabulky %2 nelze přidělit: %3")
                                 .arg(m_sourcePath, tabulka, QString::fromUtf8(err.what())));
    }
}

// Inserts a row under the current row of the master level, filled from the element or nearly empty
// without one, and makes it the level's current row. Returns its ID, or -1 for a level without a
// counter. Position the master first, with its nastav...ObjVCL or by adding its row.
qint64 TFOVR98VCL::pridejRadek(const LevelMap &level, TObecnyLesniPrvek *e)
{
    const QString table = QLatin1String(level.table);
    const LevelMap &master = rowMaster(level);
    const qint64 vazba = aktualniRadek(master);
    if (vazba < 0)
        throw LiteStoreError(QStringLiteral("Soubor %1: do tabulky %2 nelze přidat řádek, tabulka %3 nestojí na žádném řádku.")
                                 .arg(m_sourcePath, table, QLatin1String(master.table)));
    const bool compartment = &level == &lite::compartmentMap();
    // Names and values run in parallel, and the ID must stay first: its value is filled in later
    // as parameter P0, once the number is known.
    QStringList names{QStringLiteral("ID"), QStringLiteral("VAZBA")};
    QVariantList values{QVariant(), vazba};
    // The designation the row ends up with, needed after the insert for the element and the
    // compartment cursor. A compartment starts from 0, matching the ODD written when there is no
    // element.
    QVariant designation = compartment ? QVariant(0) : QVariant();
    if (e) {
        for (const lite::WriteColumn &c : lite::writeColumns(level, columnsOf(table), mapContext(BezBarvy1))) {
            names << rowQuoted(c.column);
            values << lite::writeValue(c, *e);
            // Only the level's own designation is wanted here. The owners' designations and the
            // colours are write columns too, but carry no value map.
            if (c.value && (c.value->flags & lite::Designation))
                designation = values.last();
        }
    } else if (compartment) {
        names << QStringLiteral("ODD");
        values << 0;
    }
    QStringList marks;
    QVariantMap params;
    // Value i is bound by name as :Pi, so the texts go into the statement as parameters and need
    // no quoting.
    for (int i = 0; i < values.size(); ++i) {
        marks << QStringLiteral(":P") + QString::number(i);
        params.insert(QStringLiteral("P") + QString::number(i), values.at(i));
    }
    qint64 id = -1;
    qint64 rowid = -1;
    try {
        m_lhp->execute(QStringLiteral("BEGIN IMMEDIATE"));
        // Number and row are written in one transaction, so a failed insert also takes back the
        // raised counter. Without a counter, P0 stays NULL and id stays -1.
        if (level.counter) {
            id = nextId(QLatin1String(level.counter));
            // Called only for the error it raises: a number beyond the range of int stops the
            // insert here, instead of being cut off by int(id) after the commit.
            lite::rowNumber(id, "ID");
            params.insert(QStringLiteral("P0"), id);
        }
        m_lhp->execute(QStringLiteral("INSERT INTO ") + sql::SqliteConnection::quoteIdentifier(table) +
                           QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                           marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                       params);
        // Has to follow the insert into the level's table directly, because nextId may itself have
        // inserted a row into table id.
        rowid = m_lhp->lastInsertRowId();
        m_lhp->execute(QStringLiteral("COMMIT"));
    } catch (const std::exception &err) {
        try {
            m_lhp->execute(QStringLiteral("ROLLBACK"));
        } catch (const sql::SqlError &) {
        }
        throw LiteStoreError(QStringLiteral("Soubor %1: do tabulky %2 nelze přidat řádek: %3")
                                 .arg(m_sourcePath, table, QString::fromUtf8(err.what())));
    }
    // The element is changed only after the commit, so a failed insert leaves its row number,
    // VAZBA and designation as they were.
    if (e) {
        e->SetRId(int(id));
        e->SetVazba(int(vazba));
        e->SetPuvodni_oznaceni(designation.toString());
    }
    // The new row becomes current, and the rows remembered further down belong to the one before
    // it.
    zapomenRadkyPod(level);
    if (compartment) {
        // The cursor keeps its order (VAZBA, ODD, ID) and stands on the new row.
        LiteCompartmentRow row{rowid, id, vazba, designation};
        // ODD is compared as a number, so 9 comes before 10 even when kept as text; a value that
        // is no number counts as 0.
        auto less = [](const LiteCompartmentRow &a, const LiteCompartmentRow &b) {
            if (a.vazba != b.vazba)
                return a.vazba < b.vazba;
            if (a.odd.toLongLong() != b.odd.toLongLong())
                return a.odd.toLongLong() < b.odd.toLongLong();
            return a.id < b.id;
        };
        // The search relies on m_odd already being in this order. Among equal keys the new row
        // goes last.
        const auto at = std::upper_bound(m_odd.begin(), m_odd.end(), row, less);
        const auto placed = m_odd.insert(at, row); // may move the rows: begin() after it
        m_oddAt = int(placed - m_odd.begin());
    } else {
        // For a level without a counter this stores -1, so no rows can be added under it until a
        // row with an ID is made current.
        m_current.insert(&level, id);
    }
    return id;
}

qint64 TFOVR98VCL::PridejRadekOddVCL(TObecnyLesniPrvek *e) { return pridejRadek(lite::compartmentMap(), e); }
qint64 TFOVR98VCL::PridejRadekDilVCL(TObecnyLesniPrvek *e) { return pridejRadek(lite::subCompartmentMap(), e); }
qint64 TFOVR98VCL::PridejRadekPorVCL(TObecnyLesniPrvek *e) { return pridejRadek(lite::standMap(), e); }
qint64 TFOVR98VCL::PridejRadekPSVCL(TObecnyLesniPrvek *e) { return pridejRadek(lite::standGroupMap(), e); }
qint64 TFOVR98VCL::PridejRadekEtazVCL(TObecnyLesniPrvek *e) { return pridejRadek(lite::storeyMap(), e); }
qint64 TFOVR98VCL::PridejRadekDrevVCL(TObecnyLesniPrvek *e) { return pridejRadek(lite::speciesMap(), e); }
qint64 TFOVR98VCL::PridejRadekZalesneniVCL(TObecnyLesniPrvek *e) { return pridejRadek(lite::afforestationMap(), e); }
qint64 TFOVR98VCL::PridejRadekPoskVCL(TObecnyLesniPrvek *e) { return pridejRadek(lite::damageMap(), e); }
qint64 TFOVR98VCL::PridejRadekJinyPozemekVCL(TObecnyLesniPrvek *e) { return pridejRadek(lite::otherLandMap(), e); }
qint64 TFOVR98VCL::PridejRadekOstatniVCL(TObecnyLesniPrvek *e) { return pridejRadek(lite::otherAreaMap(), e); }
qint64 TFOVR98VCL::PridejRadekBezlesiVCL(TObecnyLesniPrvek *e) { return pridejRadek(lite::nonStockedMap(), e); }
// Adds to the category table, the same level that nastavKategorieObjVCL positions.
qint64 TFOVR98VCL::PridejRadekPrekryvVCL(TObecnyLesniPrvek *e) { return pridejRadek(lite::categoryMap(), e); }
qint64 TFOVR98VCL::PridejRadekZvlStVCL(TObecnyLesniPrvek *e) { return pridejRadek(lite::specialStatusMap(), e); }

} // namespace pluvo
