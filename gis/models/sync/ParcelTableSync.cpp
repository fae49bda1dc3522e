/*
 * Carries table values into cadastral areas, parcel groups or parcels and their parts, or lists
 * the differences. Run makes one PtsRun, which turns the settings into switches and indexes the
 * areas, and Walk picks the row handler for the mode. Area rows are gathered and checked together
 * before any is written; the other modes first find rows sharing an address, then handle the rows
 * one by one. A handler finds its target and marks it in the working sets; parcel rows then pass
 * it to values, where compare and write take one path. The closing reports list what the sets
 * lack.
 */
#include "gis/models/sync/ParcelTableSync.h"

#include "gis/models/sync/SyncCells.h"
#include "gis/models/sync/SyncMessages.h"

#include "gis/models/parcels/e_Owners.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/port/bde/Table.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace pluvo {

namespace {

// The first-match look-ups of the parcel model, answered from hash tables
// built once per run: the first area with a number, and per area the
// parcels of a number and subdivision in the area's order, so that the
// former-area rule picks the same parcel the scan would.
class PtsParcelIndex {
public:
    // The area numbers are taken as they stand now and are not followed later, so a run that
    // renumbers areas still finds them by their old numbers.
    explicit PtsParcelIndex(Tgis_ParcelModel &model)
    {
        // The contains test keeps the first of two areas with one number; a plain insert would
        // replace it with the later one.
        for (TElement *child : model.Children())
            if (auto *area = ElementAs<Tgis_Katastr>(child); area && !m_areas.contains(area->Cislo()))
                m_areas.insert(area->Cislo(), area);
    }

    // Null for an unknown number, since value() gives a null pointer for a missing key.
    Tgis_Katastr *Area(int cislo) const { return m_areas.value(cislo); }

    // The area must not be null. Its parcels are indexed at the first request, and parcels made
    // after that are not seen here. A negative formerArea takes the first parcel of the key: with
    // two parcels 12/3 of former areas 700 and 800, asking for 800 gives the second and asking for
    // -1 gives the first.
    Tgis_Parcela *Parcel(Tgis_Katastr *area, int parcis, int parpod, int formerArea)
    {
        auto it = m_parcels.find(area);
        if (it == m_parcels.end())
            it = m_parcels.insert(area, indexArea(*area));
        const auto found = it->constFind(qMakePair(parcis, parpod));
        if (found == it->constEnd())
            return nullptr;
        for (Tgis_Parcela *p : *found)
            if (formerArea < 0 || p->KATUZE_KOD_PUV() == formerArea)
                return p;
        return nullptr;
    }

private:
    using AreaParcels = QHash<QPair<int, int>, std::vector<Tgis_Parcela *>>;

    // The sign of the parcel number is part of the key, so -12/0 and 12/0 are different entries.
    // Parcels with the same key stay together in child order.
    static AreaParcels indexArea(Tgis_Katastr &area)
    {
        AreaParcels index;
        if (Tgis_KParcely *parcels = area.Parcely())
            for (TElement *e : parcels->Children())
                if (auto *p = ElementAs<Tgis_Parcela>(e))
                    index[qMakePair(p->PARCIS(), p->PARPOD())].push_back(p);
        return index;
    }

    QHash<int, Tgis_Katastr *> m_areas;
    QHash<Tgis_Katastr *, AreaParcels> m_parcels;
};

// Gives the parts in child order, which decides whose value stands for all of them when a blank
// cell is listed.
std::vector<Tgis_ParcelaCast *> ptsPartsOf(const Tgis_Parcela &parcel)
{
    std::vector<Tgis_ParcelaCast *> parts;
    for (TElement *e : parcel.Children())
        if (auto *part = ElementAs<Tgis_ParcelaCast>(e))
            parts.push_back(part);
    return parts;
}

QString ptsBool(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

// One run over the table; holds the switches, the working sets and the
// counts.
class PtsRun {
public:
    // Settings, columns and sink are held by reference and have to outlive the run. The owners
    // list may be null; owner cells then change nothing.
    PtsRun(bde::Table &table, Tgis_ParcelModel &model, Tgis_Majitele *owners, const ParcelSyncSettings &s,
           const ParcelTableSync::LineSink &sink)
        : m_table(table), m_model(model), m_owners(owners), m_s(s), m_c(s.columns), m_sink(sink),
          m_index(model)
    {
        // Check lets a missing former-area column pass, so its presence is tested here. Without it
        // the former area stays at -1 and any former area matches.
        m_usePuv = !m_c.puvodniKu.isEmpty() && m_table.fieldIndex(m_c.puvodniKu) >= 0;
        // The two PK columns form a key only together; one alone does not switch the search on.
        m_usePair = !m_c.pkcis.isEmpty() && !m_c.pkpod.isEmpty();
        m_useDil = !m_c.pkDil.isEmpty();
        m_useKind = !m_c.druh.isEmpty();
        // The aID mode addresses parts wherever they are: no one-area filter.
        if (m_s.mode != ParcelSyncMode::ById)
            m_oneArea = m_s.oneArea;
    }

    ParcelSyncResult Walk()
    {
        // Switched on for the whole walk and off at its end, so a new early return in between
        // would have to switch it off too.
        m_model.SetFullTest(true);
        const bool areas = m_s.mode == ParcelSyncMode::Areas;
        const bool groups = m_s.mode == ParcelSyncMode::Groups;
        const bool byId = m_s.mode == ParcelSyncMode::ById;
        if (byId) {
            if (m_s.protocol)
                line(QStringLiteral("Příprava parcel podle aID ..."));
            // Built before the first row and not changed afterwards: a part that one row moves to
            // another parcel is still found under its aID by a later one.
            indexIds();
        }
        if (m_s.protocol) {
            QString opening = (areas    ? QStringLiteral("Synchronizace katastrů s tabulkou: ")
                               : groups ? QStringLiteral("Synchronizace SKP s tabulkou: ")
                               : byId   ? QStringLiteral("Synchronizace parcel s DB podle aID: ")
                                        : QStringLiteral("Synchronizace parcel s tabulkou: ")) +
                              m_s.tableText;
            if (m_oneArea)
                opening += QStringLiteral("Jen pro katastr: ") + m_s.oneAreaText;
            line(opening);
            line(QStringLiteral("START****"));
        }
        // The selection layer shows what this run addressed: it starts
        // empty. Members owned elsewhere are only detached from it.
        if (TEntity *layer = m_s.selectionLayer)
            while (layer->GetCount() > 0)
                layer->FreeElementIndex(layer->GetCount() - 1);
        // The area mode looks for clashing rows itself, because it also has to weigh the new
        // numbers of the whole table against each other.
        if (areas)
            areaRows();
        else {
            // Rows giving one address different values are listed when
            // the walk finds what they address (a missing element is
            // listed as such) and write nothing.
            m_duplicates.Find(m_table, [this] { return rowKey(); });
            // Rows count from 1 in table order; the duplicates are asked by this number, so it
            // must go up for each row, skipped ones included.
            m_row = 0;
            for (m_table.first(); !m_table.eof(); m_table.next()) {
                ++m_row;
                groups ? groupRow() : byId ? idRow() : row();
            }
        }
        if (m_s.protocol)
            areas    ? areasClosingReport()
            : groups ? groupsClosingReport()
            : byId   ? idsClosingReport()
                     : closingReport();
        // The cast gives null both for no layer and for a layer of another class, and the update
        // is then skipped.
        if (auto *rect = dynamic_cast<TRectEntity *>(m_s.selectionLayer))
            rect->ResetAndUpdate();
        m_model.SetFullTest(false);
        return m_result;
    }

private:
    // Does not look at the protocol switch. Callers test it themselves or go through note.
    void line(const QString &text)
    {
        if (m_sink)
            m_sink(text);
    }
    // A line on a row the run leaves (partly) alone.
    void note(const QString &text)
    {
        if (m_s.protocol)
            line(text);
    }

    QString rowName() const { return sync::RowName(m_row); }

    // The row's address cells as whole numbers. A blank or unreadable one
    // leaves the row alone: no area, parcel or move is made from a number
    // the table does not give. The row is listed and counted.
    struct AddressCell {
        // Both members are references. The column text has to live until the read is over, and the
        // number is written in place, even if a later cell makes the row fail.
        const QString &column;
        int &out;
    };
    // Blank cells are gathered so that one line names them all, while an unreadable cell ends the
    // reading at once. Either way the row is counted once. A cell that is neither blank nor
    // readable as a value, such as one of an unused column, leaves its number as the caller set
    // it.
    bool readAddress(std::initializer_list<AddressCell> cells)
    {
        QStringList blank;
        for (const AddressCell &a : cells) {
            const sync::Cell c = sync::IntegerCell(m_table, a.column);
            if (c.unreadable()) {
                ++m_result.rowsLeftAlone;
                note(sync::UnreadableCellLine(rowName(), a.column, c.text));
                return false;
            }
            if (c.blank())
                blank << a.column;
            else if (c.value())
                a.out = c.integer();
        }
        if (blank.isEmpty())
            return true;
        ++m_result.rowsLeftAlone;
        note(sync::BlankAddressLine(rowName(), blank.join(QStringLiteral(", "))));
        return false;
    }

    // The parcel-mode address of the current row read into the members;
    // false when the row is left alone.
    bool readParcelAddress(int &ku, int &parcis, int &parpod, bool &gp)
    {
        int kind = 0;
        // Set back for each row, because a column not in use leaves its number untouched and would
        // otherwise keep the value of an earlier row.
        m_puv = -1;
        m_pkcis = m_pkpod = m_dil = 0;
        // Takes the place of a column that is not used. Being a named object, it can be bound by
        // reference like a real column name.
        static const QString none;
        if (!readAddress({{m_c.katastr, ku},
                          {m_c.parcis, parcis},
                          {m_c.parpod, parpod},
                          {m_usePuv ? m_c.puvodniKu : none, m_puv},
                          {m_c.druh, kind},
                          {m_usePair ? m_c.pkcis : none, m_pkcis},
                          {m_usePair ? m_c.pkpod : none, m_pkpod},
                          {m_c.pkDil, m_dil}}))
            return false;
        gp = false;
        // Kinds 1, 4 and 6 make the parcel number negative, and kinds above 5 set gp. Parcel 12 of
        // kind 6 becomes -12 with gp true, with kind 1 it is -12 with gp false, and with kind 2 it
        // stays 12. Taking the absolute value first keeps a number negative that the table already
        // gives as -12.
        if (m_useKind) {
            if (kind == 1 || kind == 4 || kind == 6)
                parcis = -std::abs(parcis);
            gp = kind > 5;
        }
        return true;
    }

    // The key a row addresses by, empty when its address is not complete.
    // Nothing is listed here: the walk lists such rows.
    QString rowKey()
    {
        // The aID is compared as text, and an empty one is no key.
        if (m_s.mode == ParcelSyncMode::ById)
            return sync::TextCell(m_table, m_c.aid).text;
        QStringList key;
        // The order matters: the group mode uses just the first two columns, and position 3 is the
        // former area, which is passed over when the table lacks it.
        const QString *columns[] = {&m_c.katastr, &m_c.parcis, &m_c.parpod, &m_c.puvodniKu,
                                    &m_c.druh,    &m_c.pkcis,  &m_c.pkpod,  &m_c.pkDil};
        const int used = m_s.mode == ParcelSyncMode::Groups ? 2 : 8;
        for (int i = 0; i < used; ++i) {
            if (i == 3 && !m_usePuv)
                continue;
            // Unused columns add nothing to the key. Area 600, parcel 12 and subdivision 3 with no
            // other column chosen give "600,12,3".
            const sync::Cell c = sync::IntegerCell(m_table, *columns[i]);
            if (c.blank() || c.unreadable())
                return QString();
            if (c.value())
                key << QString::number(c.integer());
        }
        return key.join(QLatin1Char(','));
    }

    // Cadastral-area mode: the area's name, number, ORP and note are
    // written whatever the compare switch says. Each row addresses the area
    // that had its number when the run began, so that areas may swap their
    // numbers; the new numbers are checked for the whole table first.
    void areaRows()
    {
        // What one row asks for, kept until the new numbers of all rows have been checked. The
        // other cells are not stored but read again at the end.
        struct AreaRow {
            int row = 0;
            Tgis_Katastr *area = nullptr;
            std::optional<int> number; // the new number; none keeps it
        };
        std::vector<AreaRow> rows;
        // The value is a position in rows, not a table row number; the two drift apart as soon as
        // a row is skipped.
        QHash<const Tgis_Katastr *, int> rowOfArea;
        QSet<int> refusedRows;
        m_row = 0;
        for (m_table.first(); !m_table.eof(); m_table.next()) {
            ++m_row;
            int ku = 0;
            if (!readAddress({{m_c.katastr, ku}}))
                continue;
            if (m_oneArea && ku != m_oneArea->Cislo())
                continue;
            Tgis_Katastr *area = m_index.Area(ku);
            if (!area) {
                ++m_result.missingParcels;
                setLabel(QStringLiteral("Nenalezeno ") + QString::number(m_result.missingParcels) +
                         QStringLiteral(" Katastrů"));
                continue;
            }
            m_nown.insert(area);
            AreaRow r{m_row, area, std::nullopt};
            // This mode uses the parcel columns for other things: the subdivision column holds the
            // area's new number, and further down the parcel number column gives the name, the PK
            // columns the ORP and its name, and the former-area column the note.
            const sync::Cell number = sync::IntegerCell(m_table, m_c.parpod);
            // A number that cannot be read only leaves the area's number as it is; the row's other
            // cells are still written.
            if (number.unreadable())
                note(sync::UnreadableCellLine(rowName(), m_c.parpod, number.text));
            else if (number.value())
                r.number = number.integer();
            // Both rows of the pair are refused. The map keeps the first row, so a third one is
            // paired with that again: rows 2, 5 and 9 for one area give the pairs 2 and 5, then 2
            // and 9, and all three are refused.
            if (const auto it = rowOfArea.constFind(area); it != rowOfArea.constEnd()) {
                refusedRows << rows[size_t(it.value())].row << m_row;
                note(sync::DuplicateRowsLine(rows[size_t(it.value())].row, m_row,
                                             QStringLiteral("katastr ") + QString::number(ku)));
            } else
                rowOfArea.insert(area, int(rows.size()));
            rows.push_back(r);
        }
        // The numbers the areas will have: a number two areas would share
        // is refused on the rows that give it, until none is shared.
        for (bool changed = true; changed;) {
            // Refusing a row gives its area the old number back, which may clash anew, so all is
            // worked out again. Example: area 1 wants 2, area 2 wants 3, and area 3 stays. The
            // clash on 3 refuses the second row, its area keeps 2, and the next pass refuses the
            // first row as well. Each repeat refuses at least one more row, so the loop ends.
            changed = false;
            QHash<int, const Tgis_Katastr *> holder;
            QHash<const Tgis_Katastr *, int> finalNumber;
            for (TElement *child : m_model.Children())
                if (auto *area = ElementAs<Tgis_Katastr>(child))
                    finalNumber.insert(area, area->Cislo());
            // Built from the old numbers with the accepted new ones laid over them. Two areas that
            // swap numbers therefore do not clash.
            for (const AreaRow &r : rows)
                if (r.number && !refusedRows.contains(r.row))
                    finalNumber[r.area] = *r.number;
            // The row giving an area its number, or the area keeping its own.
            auto keeps = [](int row, const Tgis_Katastr &area) {
                return row ? sync::RowName(row)
                           : QStringLiteral("katastr ") + QString::number(area.Cislo()) +
                                 QStringLiteral(" ponechává číslo");
            };
            // Zero says that no accepted row gives the area a number. It cannot be mistaken for a
            // row, as those count from 1.
            auto rowGiving = [&](const Tgis_Katastr *area) {
                for (const AreaRow &r : rows)
                    if (r.area == area && r.number && !refusedRows.contains(r.row))
                        return r.row;
                return 0;
            };
            for (TElement *child : m_model.Children()) {
                auto *area = ElementAs<Tgis_Katastr>(child);
                if (!area)
                    continue;
                const int number = finalNumber.value(area);
                const Tgis_Katastr *other = holder.value(number);
                if (!other) {
                    holder.insert(number, area);
                    continue;
                }
                const int a = rowGiving(other), b = rowGiving(area);
                if (!a && !b)
                    continue; // the model had them so before the run
                if (a)
                    refusedRows << a;
                if (b)
                    refusedRows << b;
                note(QStringLiteral(" Číslo katastru ") + QString::number(number) +
                     QStringLiteral(" by měly dva katastry (") +
                     keeps(a, *other) + QStringLiteral(", ") + keeps(b, *area) +
                     QStringLiteral(") - nezapsáno"));
                changed = true;
                // After a refusal the final numbers of this pass no longer hold, so the search
                // stops and starts again with new ones.
                break;
            }
        }
        // Counted from the set, so a row refused for two reasons counts once. A refused row writes
        // nothing at all, not even the name or the note.
        m_result.rowsLeftAlone += int(refusedRows.size());
        for (const AreaRow &r : rows) {
            if (refusedRows.contains(r.row))
                continue;
            m_row = r.row;
            // The row numbers counted in the first walk serve as record numbers to get back to the
            // row.
            m_table.setRecNo(r.row);
            Tgis_Katastr *area = r.area;
            if (auto v = textValue(m_c.parcis))
                area->SetNazev(*v);
            if (auto v = integerValue(m_c.pkcis))
                area->SetORP(*v);
            if (auto v = textValue(m_c.pkpod))
                area->SetORP_Nazev(*v);
            if (auto v = textValue(m_c.puvodniKu))
                area->SetPoznamka(*v);
            if (r.number)
                area->SetCislo(*r.number);
        }
    }

    // Parcel-group mode: the group's owner by number, once per group.
    void groupRow()
    {
        // In this mode the parcel number column holds the group's number and the land kind column
        // the owner's number.
        int ku = 0, number = 0;
        if (!readAddress({{m_c.katastr, ku}, {m_c.parcis, number}}))
            return;
        if (m_oneArea && ku != m_oneArea->Cislo())
            return;
        Tgis_Katastr *area = m_index.Area(ku);
        Tgis_SkupinaParcel *group = area ? area->GetSkupinaParcelCislo(number) : nullptr;
        if (!group) {
            // Many rows may name the same missing group. Only the first is counted and listed, so
            // five rows of one missing group make one.
            if (m_reportedGroups.contains(qMakePair(ku, number)))
                return;
            m_reportedGroups.insert(qMakePair(ku, number));
            ++m_result.missingParcels;
            setLabel(QStringLiteral("Nenalezeno ") + QString::number(m_result.missingParcels) +
                     QStringLiteral(" Skupin parcel"));
            if (m_s.protocol && !m_s.skipMissingInModel)
                line(QStringLiteral(" Chybí v KYRu: ") + QString::number(ku) + QStringLiteral(", ") +
                     QString::number(number));
            return;
        }
        // The first row of a group settles its owner, and later rows with the same group end here.
        if (m_nown.contains(group))
            return;
        // Marked before the refusal test, so that a group with contradicting rows is not listed as
        // absent from the table.
        m_nown.insert(group);
        // The refusal comes first in the test because it also counts the row and writes its lines,
        // which has to happen without an owners list too.
        if (refusedRow() || !m_owners)
            return;
        // A blank owner or "0" names no owner: the group keeps its own.
        const sync::Cell owner = sync::TextCell(m_table, m_c.druh);
        if (!owner.value() || owner.text == QLatin1String("0"))
            return;
        // The compare only reads, so it must return before the call below, which may add an owner
        // to the list.
        if (m_s.compareOnly) {
            if (owner.text != group->Vlastnik() && m_s.protocol)
                line(QStringLiteral(" KU ") + QString::number(ku) + QStringLiteral(" SKP ") +
                     QString::number(number) + QStringLiteral(" Vlastnik KYR ") + group->Vlastnik() +
                     QStringLiteral(" DB ") + owner.text);
            return;
        }
        group->SetMajitel(m_owners->CreateMajitelCislo(owner.text));
    }

    void groupsClosingReport()
    {
        for (TElement *child : m_model.Children()) {
            auto *area = ElementAs<Tgis_Katastr>(child);
            if (!area || (m_oneArea && area->Cislo() != m_oneArea->Cislo()) || !area->SkupinyParcel())
                continue;
            for (TElement *e : area->SkupinyParcel()->Children())
                if (auto *group = ElementAs<Tgis_SkupinaParcel>(e); group && !m_nown.contains(group))
                    line(QStringLiteral(" chybí v DB: ") + QString::number(group->KU_KOD()) +
                         QLatin1Char(' ') + group->KU_Nazev() + QStringLiteral(", ") + group->GetName());
        }
        closingLines();
    }

    void closingLines()
    {
        line(QStringLiteral("    ****"));
        line(QStringLiteral("END ****"));
        line(QStringLiteral("konec Synchronizace parcel"));
    }

    void areasClosingReport()
    {
        // The one area is compared as an object and not by number, because this run may have given
        // it a new number.
        for (TElement *child : m_model.Children())
            if (auto *area = ElementAs<Tgis_Katastr>(child);
                area && !m_nown.contains(area) && !(m_oneArea && area != m_oneArea))
                line(QStringLiteral(" chybí v DB: ") + area->GetName() + QLatin1Char(' ') + area->Nazev());
        closingLines();
    }

    QString address(int ku, int parcis, int parpod) const
    {
        // Example: area 600, parcel 12, subdivision 3 gives "600,12/3", and with a former area 700
        // in use "600,12/3\700".
        QString a = QString::number(ku) + QLatin1Char(',') + QString::number(parcis) + QLatin1Char('/') +
                    QString::number(parpod);
        if (m_usePuv)
            a += QLatin1Char('\\') + QString::number(m_puv);
        return a;
    }

    // Parcel mode: finds the parcel, then the part if the row names one, marks both, and hands
    // them to values. A row that names no part goes to the parcel and, for part values, to all its
    // parts.
    void row()
    {
        int ku = 0, parcis = 0, parpod = 0;
        bool gp = false;
        if (!readParcelAddress(ku, parcis, parpod, gp))
            return;
        if (m_oneArea && ku != m_oneArea->Cislo())
            return;
        Tgis_Katastr *area = m_index.Area(ku);
        m_model.SetActualKatastr(area);
        // A missing area counts as a missing parcel, since no parcel can be looked up in it.
        Tgis_Parcela *parcel = area ? m_index.Parcel(area, parcis, parpod, m_puv) : nullptr;
        if (!parcel) {
            ++m_result.missingParcels;
            setLabel(QStringLiteral("Nenalezeno ") + QString::number(m_result.missingParcels) +
                     QStringLiteral(" parcel"));
            // The switch for skipping missing ones drops only the line. The count and the label
            // above are kept.
            if (m_s.protocol && !m_s.skipMissingInModel)
                line(QStringLiteral(" chybí v KYRu: ") + address(ku, parcis, parpod));
            return;
        }
        m_model.SetActualParcela(parcel);
        m_nown.insert(parcel);

        const bool dilOnly = m_useDil && !m_usePair;
        // A row with PK number 0 names a part only when parts with a zero PK are asked for.
        // Otherwise it addresses the parcel as a whole, and its part values go to all parts.
        const bool searchPart = dilOnly || (m_usePair && (m_s.partsWithZeroPk || m_pkcis >= 1));
        Tgis_ParcelaCast *part = nullptr;
        std::vector<Tgis_ParcelaCast *> others;
        if (searchPart) {
            // Steps on with the same key as the first search below. The three forms have to match
            // there and here, or parts of another key would be taken as twins.
            auto next = [&](Tgis_ParcelaCast *after) {
                if (dilOnly)
                    return parcel->GetNextParcastDil(after, m_dil, gp, m_useKind);
                if (m_useDil)
                    return parcel->GetNextParcastPKCisloDil(after, m_pkcis, m_pkpod, m_dil, gp, m_useKind);
                return parcel->GetNextParcastPKCislo(after, m_pkcis, m_pkpod, gp, m_useKind);
            };
            part = dilOnly    ? parcel->GetParcastDil(m_dil, gp, m_useKind)
                   : m_useDil ? parcel->GetParcastPKCisloDil(m_pkcis, m_pkpod, m_dil, gp, m_useKind)
                              : parcel->GetParcastPKCislo(m_pkcis, m_pkpod, gp, m_useKind);
            // The parcel is already marked as found, so the closing report will not call it
            // absent, but nothing is written to it: values meant for one part must not reach the
            // others.
            if (!part) {
                ++m_result.missingParts;
                setLabel(QStringLiteral("Nenalezeno ") + QString::number(m_result.missingParcels) +
                         QStringLiteral(" parcel a ") + QString::number(m_result.missingParts) +
                         QStringLiteral(" částí"));
                if (m_s.protocol && !m_s.skipMissingInModel) {
                    QString text = QStringLiteral(" chybí v KYRu: ") + address(ku, parcis, parpod);
                    if (!dilOnly)
                        text += QStringLiteral(" PK: ") + QString::number(m_pkcis) + QLatin1Char('/') +
                                QString::number(m_pkpod);
                    if (m_useDil && m_usePair)
                        text += QStringLiteral(" Dil:") + QString::number(m_dil);
                    if (m_useKind)
                        text += gp ? QStringLiteral(" GP:Ano") : QStringLiteral(" GP:Ne");
                    line(text);
                }
                return;
            }
            m_nownPk.insert(part);
            // The parcel's further parts with the same key, in part order.
            for (Tgis_ParcelaCast *p = next(part); p; p = next(p)) {
                others.push_back(p);
                m_nownPk.insert(p);
            }
            // The first part stands for the whole set of twins in the closing report.
            if (!others.empty())
                m_multiPk.insert(part);
            m_model.SetActualParCast(part);
        }
        // Only prepared here; heading writes it before the row's first difference, so rows without
        // one leave no trace. Example: " Vlastnosti: 600,12/3 PK: 45/1 n:2" for a key that two
        // parts share.
        m_heading = QStringLiteral(" Vlastnosti: ") + address(ku, parcis, parpod);
        if (part) {
            if (!dilOnly)
                m_heading += QStringLiteral(" PK: ") + QString::number(m_pkcis) + QLatin1Char('/') +
                             QString::number(m_pkpod);
            if (m_useDil && m_usePair)
                m_heading += QStringLiteral(" Dil:") + QString::number(m_dil);
            if (!others.empty())
                m_heading += QStringLiteral(" n:") + QString::number(1 + others.size());
        }
        m_headingWritten = false;
        m_where = address(ku, parcis, parpod);
        // Done before the refusal test, so the layer also shows parts whose rows contradict each
        // other.
        if (part) {
            select(part);
            for (Tgis_ParcelaCast *p : others)
                select(p);
        } else {
            for (Tgis_ParcelaCast *p : ptsPartsOf(*parcel))
                select(p);
        }
        if (!refusedRow())
            values(*parcel, part, others);
    }

    // Whether the current row shares its address with another row; the
    // pair is listed at the first of the two.
    bool refusedRow()
    {
        // Each call on such a row adds to the count, so a handler may ask only once per row.
        if (!m_duplicates.Contains(m_row))
            return false;
        ++m_result.rowsLeftAlone;
        for (const QString &text : m_duplicates.TakeLines(m_row))
            note(text);
        return true;
    }

    // Puts a part the run addressed into the selection layer, once.
    void select(Tgis_ParcelaCast *part)
    {
        // Several rows can reach the same part, and a second AddElement for it must not happen.
        if (TEntity *layer = m_s.selectionLayer; layer && !m_selected.contains(part)) {
            m_selected.insert(part);
            layer->AddElement(part);
        }
    }

    // The aID index: every part of the model that carries an aID, under
    // its aID, in aID order. Parts without an aID cannot be addressed.
    void indexIds()
    {
        for (TElement *child : m_model.Children()) {
            auto *area = ElementAs<Tgis_Katastr>(child);
            Tgis_KParcely *parcels = area ? area->Parcely() : nullptr;
            if (!parcels)
                continue;
            for (TElement *e : parcels->Children())
                if (auto *parcel = ElementAs<Tgis_Parcela>(e))
                    for (Tgis_ParcelaCast *part : ptsPartsOf(*parcel))
                        if (!part->aID().isEmpty())
                            m_ids[part->aID()].push_back(part);
        }
    }

    // aID mode: every part carrying the row's aID takes the row.
    void idRow()
    {
        const QString id = sync::TextCell(m_table, m_c.aid).text;
        // An empty aID is handled like an unknown one: the row is counted as missing, and nothing
        // is looked up.
        const auto found = id.isEmpty() ? m_ids.end() : m_ids.find(id);
        if (found == m_ids.end()) {
            ++m_result.missingParcels;
            setLabel(QStringLiteral("Nenalezeno ") + QString::number(m_result.missingParcels) +
                     QStringLiteral(" parcel dle aID"));
            if (m_s.protocol && !m_s.skipMissingInModel)
                line(QStringLiteral(" aID chybí v KYRu: ") + id);
            return;
        }
        m_nownIds.insert(id);
        m_where = QStringLiteral("aID ") + id;
        // The address cells say where the parts belong: a blank one would
        // move them to a number nobody gave.
        int ku = 0, puv = 0, parcis = 0, parpod = 0, kind = 0;
        static const QString none;
        // The refusal is tested first, so a contradicting row is not read further and not counted
        // twice. The numbers read here serve only to test the cells; idPart reads them again in a
        // form that tells an unused column from a zero.
        if (refusedRow() || !readAddress({{m_c.katastr, ku},
                                                       {m_usePuv ? m_c.puvodniKu : none, puv},
                                                       {m_c.parcis, parcis},
                                                       {m_c.parpod, parpod},
                                                       {m_c.druh, kind}}))
            return;
        // The list holds the parts as indexed before the walk, so moving one to another parcel
        // does not disturb the loop. Each part gets its own heading.
        for (Tgis_ParcelaCast *part : found->second) {
            select(part);
            m_heading = QStringLiteral(" Vlastnosti pro aID : ") + id;
            m_headingWritten = false;
            idPart(*part);
        }
    }

    std::optional<int> rowInteger(const QString &column)
    {
        // Nothing is returned for an unused column, so that the caller can keep the part's own
        // number and still accept a 0 from the table.
        const sync::Cell c = sync::IntegerCell(m_table, column);
        return c.value() ? std::optional<int>(c.integer()) : std::nullopt;
    }

    // One part of an aID row: the address columns are compared, or move
    // the part to the parcel they name; then the part's values.
    void idPart(Tgis_ParcelaCast &part)
    {
        const bool cmp = m_s.compareOnly;
        const std::optional<int> ku = rowInteger(m_c.katastr);
        std::optional<int> puv;
        if (m_usePuv)
            puv = rowInteger(m_c.puvodniKu);
        std::optional<int> parcis = rowInteger(m_c.parcis);
        const std::optional<int> parpod = rowInteger(m_c.parpod);
        const std::optional<int> kind = rowInteger(m_c.druh);
        // The same sign rule as in readParcelAddress; the two have to stay in step, or a part
        // would be moved to the number with the other sign.
        if (parcis && kind && (*kind == 1 || *kind == 4 || *kind == 6))
            parcis = -std::abs(*parcis);
        // The compare lists each address number that differs, while the write turns all of them
        // together into one move.
        if (cmp) {
            if (ku)
                compareInt(QStringLiteral("   KU_KOD: "), true, *ku, part.KU_KOD());
            if (puv)
                compareInt(QStringLiteral("   KATUZE_KOD_PUV: "), true, *puv, part.KATUZE_KOD_PUV());
            if (parcis)
                compareInt(QStringLiteral("   PARCIS: "), true, *parcis, part.PARCIS());
            if (parpod)
                compareInt(QStringLiteral("   PARPOD: "), true, *parpod, part.PARPOD());
        } else {
            Tgis_Katastr *area = part.GetKatastr();
            const bool move = (ku && *ku != part.KU_KOD()) || (puv && *puv != part.KATUZE_KOD_PUV()) ||
                              (parcis && *parcis != part.PARCIS()) || (parpod && *parpod != part.PARPOD());
            // A new area is asked for only when the number differs. Otherwise the part stays in
            // its own area, which may be null, and then it is not moved.
            if (ku && *ku != part.KU_KOD())
                area = m_model.CreateKatastrCislo(*ku);
            m_model.SetActualKatastr(area);
            // Numbers the row does not give are filled from the part. For a part in parcel 12/3 a
            // row with parcel 15 and no subdivision column moves it to 15/3.
            if (move && area)
                moveTo(part, *area, parcis.value_or(part.PARCIS()), parpod.value_or(part.PARPOD()),
                       puv.value_or(part.KATUZE_KOD_PUV()));
        }
        if (kind)
            assignInt(QStringLiteral("   PAR_SKU_KN: "), true, *kind, part.PAR_SKU_KN(),
                      [&](int v) { part.SetPAR_SKU_KN(quint8(v)); });
        // Ties a column to its label and to the part's getter and setter, so that three numbers
        // share one loop for comparing and writing.
        struct PartNumber {
            const QString &column;
            const char *label;
            int (Tgis_ParcelaCast::*get)() const;
            void (Tgis_ParcelaCast::*set)(int);
        };
        const PartNumber numbers[] = {
            {m_c.pkcis, "   PKCIS: ", &Tgis_ParcelaCast::PKCIS, &Tgis_ParcelaCast::SetPKCIS},
            {m_c.pkpod, "   PKPOD: ", &Tgis_ParcelaCast::PKPOD, &Tgis_ParcelaCast::SetPKPOD},
            {m_c.pkDil, "   PKDIL: ", &Tgis_ParcelaCast::PK_Dil, &Tgis_ParcelaCast::SetPK_Dil}};
        for (const PartNumber &n : numbers) {
            const QString label = QString::fromUtf8(n.label);
            if (auto v = integerValue(n.column, label, true, QString::number((part.*n.get)())))
                assignInt(label, true, *v, (part.*n.get)(), [&](int x) { (part.*n.set)(x); });
        }
        // The parcel is asked for again after a possible move, so that parcel values go to the one
        // the part is in now.
        if (Tgis_Parcela *parcel = part.Parcela())
            values(*parcel, &part, {});
    }

    // The part joins the parcel of the area with those numbers, made with
    // the old parcel's area, title deed, PUPFL and land kind when missing.
    void moveTo(Tgis_ParcelaCast &part, Tgis_Katastr &area, int parcis, int parpod, int puv)
    {
        // May be null for a part without a parcel; a new parcel then starts without copied values.
        Tgis_Parcela *old = part.Parcela();
        // Searched in the area itself and not in m_index, which would miss parcels that earlier
        // rows have made.
        Tgis_Parcela *target = area.GetParcelaCislo(parcis, parpod, puv);
        if (!target) {
            target = area.CreateParcelaCislo(parcis, parpod, puv, nullptr);
            // Only a newly made parcel takes over the old one's values. One that was already there
            // keeps its own.
            if (old) {
                target->SetVymera(old->Vymera());
                target->SetLV(old->LV());
                target->SetPUPFL(old->PUPFL());
                target->SetKultura(old->Kultura());
            }
        }
        if (target != old)
            part.SetParcela(target);
    }

    void idsClosingReport()
    {
        // The map is sorted, so the list comes in aID order, and parts that share an aID give one
        // line.
        for (const auto &[id, parts] : m_ids)
            if (!m_nownIds.contains(id))
                line(QStringLiteral(" chybí v DB: ") + id);
        closingLines();
    }

    void setLabel(const QString &text) { m_result.errorLabel = text; }

    void heading()
    {
        // Both the difference and the blank-cell lines pass through here, and the flag keeps the
        // heading to one per row, or per part in the aID mode.
        if (!m_headingWritten) {
            line(m_heading);
            m_headingWritten = true;
        }
    }

    void difference(const QString &label, bool onPart, const QString &db, const QString &model)
    {
        if (!m_s.protocol)
            return;
        heading();
        // PC marks a value of a part and P one of the parcel. A title deed 120 in the table
        // against 95 in the model reads "   LV: P DB 120 KYR 95".
        line(label + (onPart ? QStringLiteral("PC") : QStringLiteral("P")) + QStringLiteral(" DB ") + db +
             QStringLiteral(" KYR ") + model);
    }
    void compareInt(const QString &label, bool onPart, int db, int model)
    {
        if (db != model)
            difference(label, onPart, QString::number(db), QString::number(model));
    }

    // The value of one target: compared, or written. Both runs see the same
    // targets, so the compare lists exactly what the write changes.
    void assignInt(const QString &label, bool onPart, int db, int model, const std::function<void(int)> &set)
    {
        if (m_s.compareOnly)
            compareInt(label, onPart, db, model);
        else if (db != model)
            set(db);
    }
    void assignFloat(const QString &label, bool onPart, double db, Tgis_ParcelaElement &target)
    {
        // Areas within 0.0001 of each other count as equal in both runs, so rounding in the table
        // does not show as a change: 0.1234 against 0.12345 is left as it is.
        if (std::abs(db - target.Vymera()) <= 0.0001)
            return;
        if (m_s.compareOnly)
            difference(label, onPart, QString::number(db), QString::number(target.Vymera()));
        else
            target.SetVymera(db);
    }
    void assignText(const QString &label, bool onPart, const QString &db, const QString &model,
                    const std::function<void(const QString &)> &set)
    {
        if (db == model)
            return;
        if (m_s.compareOnly)
            difference(label, onPart, db, model);
        else
            set(db);
    }

    // A blank value cell keeps the model's value. The compare run lists it
    // where the model holds something, so that a blank is not read as a
    // difference to 0 nor passed over unseen.
    void blankCell(const QString &label, bool onPart, const QString &model)
    {
        // An empty label means the caller has no compare lines, as in the area mode. A model value
        // of "0" counts as nothing held and is not listed.
        if (!m_s.compareOnly || !m_s.protocol || label.isEmpty() || model.isEmpty() || model == QLatin1String("0"))
            return;
        heading();
        line(label + (onPart ? QStringLiteral("PC") : QStringLiteral("P")) + QStringLiteral(" DB (prázdné) KYR ") +
             model + QStringLiteral(" ponecháno"));
    }

    // The row's cell of a value column: none when the column is not used,
    // the cell is blank (listed against `model` by the compare run) or it
    // does not read as a value of its kind (listed by both runs).
    std::optional<sync::Cell> valueCell(const sync::Cell &c, const QString &column, const QString &label,
                                        bool onPart, const QString &model)
    {
        if (c.absent())
            return std::nullopt;
        // Blank is tested before unreadable, so that an empty cell is reported as kept and not as
        // a wrong number.
        if (c.blank()) {
            blankCell(label, onPart, model);
            return std::nullopt;
        }
        if (c.unreadable()) {
            note(sync::UnreadableCellLine(m_where, column, c.text));
            return std::nullopt;
        }
        return c;
    }
    std::optional<int> integerValue(const QString &column, const QString &label = {}, bool onPart = false,
                                    const QString &model = {})
    {
        const auto c = valueCell(sync::IntegerCell(m_table, column), column, label, onPart, model);
        return c ? std::optional<int>(c->integer()) : std::nullopt;
    }
    std::optional<QString> textValue(const QString &column, const QString &label = {}, bool onPart = false,
                                     const QString &model = {})
    {
        const auto c = valueCell(sync::TextCell(m_table, column), column, label, onPart, model);
        return c ? std::optional<QString>(c->text) : std::nullopt;
    }

    // An area of 0 gives an empty text, so that a blank cell against it is not listed as a value
    // kept.
    static QString areaText(double v) { return v == 0 ? QString() : QString::number(v); }

    // Gives one row's values to its targets. With a part found, part values go to it and its
    // twins; without one, they go to every part of the parcel. The title deed and land kind
    // columns of the parcel go to the parcel in both cases. A parcel without parts leaves the part
    // targets empty, which the code below has to allow for.
    void values(Tgis_Parcela &parcel, Tgis_ParcelaCast *part, const std::vector<Tgis_ParcelaCast *> &others)
    {
        // The parts a value goes to when the row names no part.
        std::vector<Tgis_ParcelaCast *> allParts;
        if (!part)
            allParts = ptsPartsOf(parcel);
        // The found part and its twins.
        std::vector<Tgis_ParcelaCast *> matched;
        if (part) {
            matched.push_back(part);
            matched.insert(matched.end(), others.begin(), others.end());
        }
        // The parts a part value goes to: the matched ones, or all parts.
        const std::vector<Tgis_ParcelaCast *> &partTargets = part ? matched : allParts;
        // The element whose value a blank cell is listed against. The cast gives both branches the
        // same base type, so this refers to the element itself and not to a copy.
        Tgis_ParcelaElement &first = part ? static_cast<Tgis_ParcelaElement &>(*part) : parcel;
        const bool onPart = part != nullptr;

        const QString vymeraLabel = QStringLiteral("   Vymera: ");
        if (auto c = valueCell(sync::NumberCell(m_table, m_c.vymera), m_c.vymera, vymeraLabel, onPart,
                               areaText(first.Vymera()))) {
            // Without a part the area goes to the parcel alone. It is not spread over the parts,
            // since each would then get the area of the whole.
            const double db = c->number;
            if (!part)
                assignFloat(vymeraLabel, false, db, parcel);
            for (Tgis_ParcelaCast *p : matched)
                assignFloat(vymeraLabel, true, db, *p);
            if (part && m_s.sumPartAreas) {
                // The parcel's area becomes the sum of its parts as the
                // write leaves them.
                double sum = 0;
                // Matched parts count with the table's value, because the compare run has not
                // written it. With parts of 100, 50 and 30 and a row giving 60 for the second, the
                // sum is 190 in both runs.
                for (Tgis_ParcelaCast *p : ptsPartsOf(parcel))
                    sum += std::find(matched.begin(), matched.end(), p) != matched.end() ? db : p->Vymera();
                assignFloat(vymeraLabel, false, sum, parcel);
            }
        }
        const QString katparLabel = QStringLiteral("   KATPAR_KOD: ");
        if (auto v = integerValue(m_c.katparKod, katparLabel, onPart, QString::number(first.KATPAR_KOD()))) {
            // A row that names a part leaves the parcel's own code alone. A row for the whole
            // parcel sets it there and on all parts.
            if (!part)
                assignInt(katparLabel, false, *v, parcel.KATPAR_KOD(), [&](int x) { parcel.SetKATPAR_KOD(x); });
            for (Tgis_ParcelaCast *p : partTargets)
                assignInt(katparLabel, true, *v, p->KATPAR_KOD(), [p](int x) { p->SetKATPAR_KOD(x); });
        }
        const QString lvLabel = QStringLiteral("   LV: ");
        if (auto v = integerValue(m_c.lv, lvLabel, false, QString::number(parcel.LV())))
            assignInt(lvLabel, false, *v, parcel.LV(), [&](int x) { parcel.SetLV(x); });
        // The aID mode names the part's title deed as its column does.
        const QString lvcLabel =
            m_s.mode == ParcelSyncMode::ById ? QStringLiteral("   LVC: ") : QStringLiteral("   LVc: ");
        if (auto v = integerValue(m_c.lvc, lvcLabel, true,
                                  partTargets.empty() ? QString() : QString::number(partTargets[0]->LVC())))
            for (Tgis_ParcelaCast *p : partTargets)
                assignInt(lvcLabel, true, *v, p->LVC(), [p](int x) { p->SetLVC(x); });
        const QString kulturaLabel = QStringLiteral("   Kultura: ");
        if (auto v = integerValue(m_c.kultura, kulturaLabel, false, QString::number(parcel.Kultura())))
            assignInt(kulturaLabel, false, *v, parcel.Kultura(), [&](int x) { parcel.SetKultura(x); });
        pupfl(parcel, partTargets);
        owner(parcel, partTargets);
        // Unlike the values above, a free property goes to the first matched part only and not to
        // its twins.
        for (const ParcelSyncColumns::FreeProperty &f : m_c.free)
            if (!f.property.isEmpty())
                freeProperty(f, part ? matched.front() : nullptr, allParts);
    }

    // PUPFL to the parcel, or with "PUPFLc" to the part targets. The flag
    // is what counts: "A", "ano" and "ANO" all say yes.
    void pupfl(Tgis_Parcela &parcel, const std::vector<Tgis_ParcelaCast *> &partTargets)
    {
        const bool toParts = m_s.pupflToParts;
        const QString label = toParts ? QStringLiteral("   PUPFLc: ") : QStringLiteral("   PUPFL: ");
        const bool asText = m_s.logicalAsText;
        auto modelText = [&](bool flag) { return asText ? Tgis_Parcela::FlagText(flag) : ptsBool(flag); };
        // Serves only the line on a blank cell. A flag that is not set gives an empty text there,
        // and nothing is listed.
        const bool modelFlag = toParts ? (!partTargets.empty() && partTargets[0]->PUPFLc()) : parcel.PUPFL();
        // Read as text even for a logical column, because a boolean read alone could not tell a
        // blank cell from a no.
        const auto c = valueCell(sync::TextCell(m_table, m_c.pupfl), m_c.pupfl, label, toParts,
                                 modelFlag ? modelText(true) : QString());
        if (!c)
            return;
        // As text, only the first letter counts, in either case: "ano" and "A" set the flag, "N"
        // clears it.
        const bool flag = asText ? c->text.startsWith(QLatin1Char('A'), Qt::CaseInsensitive)
                                 : m_table.fieldByName(m_c.pupfl).asBoolean();
        const QString db = asText ? c->text : ptsBool(flag);
        // Compares the flags and not the texts, while the line shows the table's text as it
        // stands. "ano" against a flag already set is therefore no difference.
        auto assign = [&](bool onPart, bool model, const std::function<void(bool)> &set) {
            if (flag == model)
                return;
            if (m_s.compareOnly)
                difference(label, onPart, db, modelText(model));
            else
                set(flag);
        };
        if (!toParts) {
            assign(false, parcel.PUPFL(), [&](bool f) { parcel.SetPUPFL(f); });
            return;
        }
        for (Tgis_ParcelaCast *p : partTargets)
            assign(true, p->PUPFLc(), [p](bool f) { p->SetPUPFLc(f); });
    }

    // The owner by number, found or made in the owners list. A blank cell
    // and "0" name no owner: the parts keep theirs.
    void owner(Tgis_Parcela &parcel, const std::vector<Tgis_ParcelaCast *> &partTargets)
    {
        const QString label = QStringLiteral("   VLASTNIK: ");
        const auto c = valueCell(sync::TextCell(m_table, m_c.vlastnik), m_c.vlastnik, label, true,
                                 partTargets.empty() ? QString() : partTargets[0]->Vlastnik());
        // Without an owners list the number cannot be turned into an owner, so the parts are left
        // as they are, in the compare run too.
        if (!c || !m_owners)
            return;
        // Goes through the blank-cell line, so that the compare run shows a "0" against an owner
        // the part keeps.
        if (c->text == QLatin1String("0")) {
            blankCell(label, true, partTargets.empty() ? QString() : partTargets[0]->Vlastnik());
            return;
        }
        (void)parcel;
        // Asked for at the first part that needs the owner and then used for the others. The
        // compare run never gets that far, and neither does a row whose parts already have the
        // number, so neither makes an owner.
        Tgis_Majitel *found = nullptr;
        for (Tgis_ParcelaCast *p : partTargets)
            assignText(label, true, c->text, p->Vlastnik(), [&](const QString &number) {
                if (!found)
                    found = m_owners->CreateMajitelCislo(number);
                p->SetMajitel(found);
            });
    }

    // A free property goes to the found part, or to every part of a parcel
    // addressed without one. A part without a property list (as the
    // builders make them) gets one, so that a name the class does not
    // publish is kept; a value the part still cannot hold is listed.
    void freeProperty(const ParcelSyncColumns::FreeProperty &f, Tgis_ParcelaCast *part,
                      const std::vector<Tgis_ParcelaCast *> &allParts)
    {
        const QString label = QStringLiteral("   ") + f.property + QStringLiteral(": ");
        // A part that was found replaces the list, so the two ways of addressing share the loop
        // below.
        std::vector<Tgis_ParcelaCast *> targets = allParts;
        if (part)
            targets = {part};
        const auto v =
            textValue(f.column, label, true, targets.empty() ? QString() : targets[0]->GetPropertyStringByName(f.property));
        if (!v)
            return;
        for (Tgis_ParcelaCast *p : targets)
            assignText(label, true, *v, p->GetPropertyStringByName(f.property), [&](const QString &text) {
                if (p->NoProperties() && !p->HasPropertyByName(f.property))
                    p->SetProperties(new TDynamicProperties);
                p->SetPropertyStringByName(f.property, text);
                // The value is read back to see whether it was kept. A text that comes back in
                // another form than it was given counts as not stored as well.
                if (p->GetPropertyStringByName(f.property) != text) {
                    ++m_result.valuesNotStored;
                    note(QStringLiteral(" Vlastnost ") + f.property + QStringLiteral(" nelze uložit: ") + m_where +
                         QStringLiteral(" \"") + text + QLatin1Char('"'));
                }
            });
    }

    // Lists the parcels and parts no row addressed, and the parts that shared a key. It relies on
    // the sets filled by row, so it has to run after the walk.
    void closingReport()
    {
        const bool dilOnly = m_useDil && !m_usePair;
        const bool partSearch = m_useDil || m_usePair;
        for (TElement *child : m_model.Children()) {
            auto *area = ElementAs<Tgis_Katastr>(child);
            if (!area || (m_oneArea && area->Cislo() != m_oneArea->Cislo()))
                continue;
            Tgis_KParcely *parcels = area->Parcely();
            if (!parcels)
                continue;
            for (TElement *e : parcels->Children()) {
                auto *parcel = ElementAs<Tgis_Parcela>(e);
                if (!parcel)
                    continue;
                QString where = QString::number(parcel->KU_KOD()) + QLatin1Char(' ') + parcel->KU_Nazev() +
                                QLatin1Char(',') + parcel->GetName();
                if (m_usePuv)
                    where += QLatin1Char('\\') + QString::number(parcel->KATUZE_KOD_PUV());
                // A parcel no row addressed is listed once, and its parts are not named one by
                // one.
                if (!m_nown.contains(parcel)) {
                    line(QStringLiteral(" chybí v DB: ") + where);
                    continue;
                }
                if (!partSearch)
                    continue;
                for (Tgis_ParcelaCast *p : ptsPartsOf(*parcel)) {
                    const QString designation =
                        dilOnly ? QStringLiteral(" Dil: ") + QString::number(p->PK_Dil())
                                : QStringLiteral(" PK: ") + p->PKName() + QStringLiteral(" Dil: ") +
                                      QString::number(p->PK_Dil());
                    // The same limit as in the search for a part. With parts of a zero PK left
                    // out, no row can address a part with PK number 0, so it must not be listed as
                    // absent from the table.
                    const bool counts = dilOnly || m_s.partsWithZeroPk || p->PKCIS() >= 1;
                    if (counts && !m_nownPk.contains(p))
                        line(QStringLiteral(" chybí v DB: ") + where + designation);
                    // Only the first of several matching parts is in this set, so a group of twins
                    // gives one line.
                    if (m_multiPk.contains(p))
                        line(QStringLiteral(" Násobné části: ") + where + designation);
                }
            }
        }
        closingLines();
    }

    bde::Table &m_table;
    Tgis_ParcelModel &m_model;
    Tgis_Majitele *m_owners;
    const ParcelSyncSettings &m_s;
    const ParcelSyncColumns &m_c;
    const ParcelTableSync::LineSink &m_sink;
    // Built in the constructor, before any row changes the model. It holds plain pointers to the
    // model's elements and deletes none of them.
    PtsParcelIndex m_index;
    ParcelSyncResult m_result;
    // The run's working sets: parcels and parts some row addressed, and the
    // first parts of rows that matched several.
    QSet<const TElement *> m_nown, m_nownPk, m_multiPk;
    // Area and group numbers of the missing groups already reported.
    QSet<QPair<int, int>> m_reportedGroups;
    // The aID index and the aIDs some row named.
    std::map<QString, std::vector<Tgis_ParcelaCast *>> m_ids;
    QSet<QString> m_nownIds;
    QSet<const Tgis_ParcelaCast *> m_selected;
    sync::DuplicateRows m_duplicates;
    // Number of the current row, counted from 1; the area mode sets it again when it returns to a
    // gathered row.
    int m_row = 0;
    QString m_where; // the current row's address, for the lines on its cells
    // Null means no filter, which the aID mode uses even when an area was chosen.
    Tgis_Katastr *m_oneArea = nullptr;
    bool m_usePuv = false, m_usePair = false, m_useDil = false, m_useKind = false;
    // Further address numbers of the current parcel row. Here -1 for the former area means that
    // any will do, while 0 is simply what an unused column leaves.
    int m_puv = -1, m_pkcis = 0, m_pkpod = 0, m_dil = 0;
    QString m_heading;
    bool m_headingWritten = false;
};

} // namespace

ParcelSyncCheck ParcelTableSync::Check(const bde::Table *table, const ParcelSyncSettings &s)
{
    // Besides the message it says which control the fault belongs to. The column name is filled
    // only when a chosen column is absent from the table.
    auto fail = [](const QString &message, ParcelSyncControl focus, const QString &column = {}) {
        return ParcelSyncCheck{false, message, focus, column};
    };
    if (!table || !table->active())
        return fail(sync::TableNotOpenMessage(), ParcelSyncControl::Table);
    // A null text means that no single area was asked for. A text that is empty but not null says
    // that one was asked for and none was picked; Qt keeps the two apart.
    if (s.oneArea == nullptr && !s.oneAreaText.isNull())
        return fail(QStringLiteral("Musíte vybrat aspoň jeden katastr !(nebo nezaškrtávat jeden KU)"),
                    ParcelSyncControl::OneArea);
    const ParcelSyncColumns &c = s.columns;
    // Only the aID is required in this mode. The address columns may stay unchosen, and the part's
    // own numbers then hold.
    if (s.mode == ParcelSyncMode::ById) {
        if (c.aid.isEmpty())
            return fail(sync::RequiredColumnMessage(QStringLiteral("Položka pro aID")), ParcelSyncControl::Aid);
        const QString absent = sync::FirstAbsentColumn(
            *table, {&c.aid, &c.katastr, &c.parcis, &c.parpod, &c.druh, &c.pkcis, &c.pkpod, &c.pkDil});
        if (!absent.isEmpty())
            return fail(sync::AbsentColumnMessage(absent), ParcelSyncControl::Column, absent);
        return {};
    }
    if (c.katastr.isEmpty())
        return fail(sync::RequiredColumnMessage(QStringLiteral("Položka pro č.Katastru")),
                    ParcelSyncControl::Katastr);
    // Only the area's number has to be there. The other columns of this mode carry values, and a
    // cell without one changes nothing.
    if (s.mode == ParcelSyncMode::Areas) {
        if (table->fieldIndex(c.katastr) < 0)
            return fail(sync::AbsentColumnMessage(c.katastr), ParcelSyncControl::Column, c.katastr);
        return {};
    }
    if (s.mode == ParcelSyncMode::Groups) {
        if (c.parcis.isEmpty())
            return fail(sync::RequiredColumnMessage(QStringLiteral("Položka pro číslo SKP")),
                        ParcelSyncControl::Parcis);
        const QString absent = sync::FirstAbsentColumn(*table, {&c.katastr, &c.parcis});
        if (!absent.isEmpty())
            return fail(sync::AbsentColumnMessage(absent), ParcelSyncControl::Column, absent);
        return {};
    }
    if (c.parcis.isEmpty())
        return fail(sync::RequiredColumnMessage(QStringLiteral("Položka pro číslo parcely")),
                    ParcelSyncControl::Parcis);
    if (c.parpod.isEmpty())
        return fail(sync::RequiredColumnMessage(QStringLiteral("Položka pro podlomení")),
                    ParcelSyncControl::Parpod);
    // True when exactly one of the two is filled in, since half a PK key finds no part.
    if (c.pkcis.isEmpty() != c.pkpod.isEmpty())
        return fail(QStringLiteral("Položky pro PK číslo a PK podlomení musí být vyplněny obě nebo žádná!"),
                    ParcelSyncControl::Pk);
    // The address columns are read on every row; one the table lacks is
    // refused here rather than ending the walk at its first row. The former
    // area alone may be absent: the run then does without it.
    const QString absent = sync::FirstAbsentColumn(
        *table, {&c.katastr, &c.parcis, &c.parpod, &c.druh, &c.pkcis, &c.pkpod, &c.pkDil});
    if (!absent.isEmpty())
        return fail(sync::AbsentColumnMessage(absent), ParcelSyncControl::Column, absent);
    return {};
}

ParcelSyncResult ParcelTableSync::Run(bde::Table &table, Tgis_ParcelModel &model, Tgis_Majitele *owners,
                                      const ParcelSyncSettings &settings, const LineSink &sink)
{
    // A new object for each call, so no working set or count carries over from an earlier run.
    // Check is not called here and has to come before, with the table open.
    PtsRun run(table, model, owners, settings, sink);
    return run.Walk();
}

} // namespace pluvo
