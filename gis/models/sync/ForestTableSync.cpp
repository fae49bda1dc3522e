/*
 * Gives the values of a table's rows to stand groups in the forest model, or lists where the two
 * differ. Check refuses settings that cannot work; Run does not call it, so the caller has to. Run
 * reads the table twice: once to find rows that share an address, once to look up each row's unit
 * and hand the values to the stand groups in it. The look-ups take no parent and lean on the
 * model's current LHC, compartment and stand, so their order matters. Units that were found are
 * remembered, and the closing part lists the rest.
 */
#include "gis/models/sync/ForestTableSync.h"

#include "gis/models/sync/SyncCells.h"
#include "gis/models/sync/SyncMessages.h"

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/port/bde/Table.h"

#include <QSet>
#include <QStringList>

#include <vector>

namespace pluvo {

namespace {

// How deep a row's address reaches. It follows from the chosen columns and decides which cells are
// read, which look-ups run and which class the closing list collects.
enum class FtsLevel { Dilec, Porost, Skupina };

// Every unit of the class below `unit`, in the model's order; stand groups
// end the descent.
void ftsCollect(Tgis_ForestUnit *unit, const ClassInfo &cls, std::vector<Tgis_ForestUnit *> &out)
{
    // A unit of the class is taken whole and not searched further. Called on a stand group for
    // stand groups, this gives just that group, which lets Run use one loop for every level.
    if (unit->InheritsFrom(cls)) {
        out.push_back(unit);
        return;
    }
    if (auto *items = ElementAs<Tgis_ItemsForestUnit>(unit))
        for (Tgis_ForestUnit *child : items->Units())
            ftsCollect(child, cls, out);
}

} // namespace

// Example: "12a3" gives 12, because reading stops at the first character after the digits, and
// "a7b" gives 7.
int ForestTableSync::LeadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && !text.at(i).isDigit())
        ++i;
    int n = 0;
    // isDigit accepts decimal digits of other scripts too, and digitValue turns each into 0 to 9,
    // which subtracting the code of '0' would not.
    for (; i < text.size() && text.at(i).isDigit(); ++i)
        n = n * 10 + text.at(i).digitValue();
    return n;
}

ForestSyncCheck ForestTableSync::Check(const bde::Table *table, const ForestSyncSettings &s)
{
    // This test comes first because the column test at the end reads the table itself.
    if (!table || !table->active())
        return {false, sync::TableNotOpenMessage()};
    if (s.oddeleni.isEmpty())
        return {false, sync::RequiredColumnMessage(QStringLiteral("Položka pro Oddělení"))};
    if (s.dilec.isEmpty())
        return {false, sync::RequiredColumnMessage(QStringLiteral("Položka pro Dílec"))};
    // The address columns are read on every row; one the table lacks is
    // refused here rather than ending the walk at its first row.
    const QString absent =
        sync::FirstAbsentColumn(*table, {&s.lhc, &s.oddeleni, &s.dilec, &s.porost, &s.skupina});
    if (!absent.isEmpty())
        return {false, sync::AbsentColumnMessage(absent)};
    return {};
}

ForestSyncResult ForestTableSync::Run(bde::Table &table, Tgis_ForestModel &model, const ForestSyncSettings &s,
                                      const LineSink &sink)
{
    ForestSyncResult result;
    // Lines go out only with the protocol on and a sink given. The counts in the result are kept
    // either way.
    auto line = [&](const QString &text) {
        if (s.protocol && sink)
            sink(text);
    };
    Tgis_LHC *firstLhc = nullptr;
    for (TElement *child : model.Children())
        if ((firstLhc = ElementAs<Tgis_LHC>(child)))
            break;
    if (s.lhc.isEmpty() && !firstLhc) {
        result.stopMessage = QStringLiteral("Model LHC žádné LHC neobsahuje!!!");
        return result;
    }
    // The stand-group column counts only together with the stand column: with the stand column
    // empty the level is Dilec, whatever the other one says.
    const FtsLevel level = s.porost.isEmpty()    ? FtsLevel::Dilec
                           : s.skupina.isEmpty() ? FtsLevel::Porost
                                                 : FtsLevel::Skupina;
    // Above the stand-group level one row reaches several groups, while a compare line carries
    // only the row's address and could not tell which of them differs.
    if (s.compareOnly && level != FtsLevel::Skupina) {
        result.stopMessage = QStringLiteral("Kontrola funguje jen s adresací na úrovni PSK!");
        return result;
    }
    // One switch serves both the rows and the closing list, so a group left out is neither written
    // nor reported as not solved.
    const bool skipAbove = s.skipAbove && level == FtsLevel::Skupina;
    // Holds the units at the addressed level, not the groups below them, to match what the closing
    // part collects.
    QSet<const TElement *> solved;
    line(QStringLiteral("Synchronizace lesa s tabulkou: ") + s.tableText);
    line(QStringLiteral("START****"));

    QString lhcText, odd, dil, por, sk;
    // Gives the row's values to one stand group, or compares them. A blank
    // cell keeps the group's value; the compare lists it where the group
    // holds one. Compare-only makes no property list: a group without one
    // reads an empty text.
    auto giveValues = [&](Tgis_ForestUnit &group) {
        if (!s.compareOnly && group.NoProperties())
            group.SetProperties(new TDynamicProperties);
        for (const ForestSyncSettings::Pair &pair : s.values) {
            if (pair.property.isEmpty())
                continue;
            const sync::Cell v = sync::TextCell(table, pair.column);
            if (v.absent())
                continue;
            const QString m = group.GetPropertyStringByName(pair.property);
            const QString where = QStringList{lhcText, odd, dil, por, sk}.join(QLatin1Char(','));
            if (v.blank()) {
                if (s.compareOnly && !m.isEmpty())
                    line(QStringLiteral(" !CHK: ") + where + QStringLiteral("  ::") + pair.property +
                         QStringLiteral(":: L: ") + m + QStringLiteral(" D: (prázdné) ponecháno"));
                continue;
            }
            // A difference in letter case alone is no difference: "ANO" against "ano" is neither
            // listed nor written.
            if (m.compare(v.text, Qt::CaseInsensitive) == 0)
                continue;
            if (s.compareOnly)
                line(QStringLiteral(" !CHK: ") + where + QStringLiteral("  ::") + pair.property +
                     QStringLiteral(":: L: ") + m + QStringLiteral(" D: ") + v.text);
            else
                group.SetPropertyStringByName(pair.property, v.text);
        }
    };

    // The row's address: false, with the row listed, when a cell of it is
    // blank or the compartment or LHC is no whole number.
    int row = 0;
    int lhc = 0;
    // Fills lhc, lhcText, odd, dil, por and sk, which the walk and giveValues read. They are valid
    // only after true: an unreadable cell returns at once and leaves some of them from an earlier
    // row. The first pass calls it with report off, so that a bad row is listed once.
    auto readAddress = [&](bool report) {
        QStringList blank;
        // Set anew for each row, so that a row without an LHC cell gets the first LHC and not the
        // one of the row before.
        lhc = firstLhc ? firstLhc->Cislo() : 0;
        for (const QString *column : {&s.lhc, &s.oddeleni}) {
            const sync::Cell c = sync::IntegerCell(table, *column);
            if (c.unreadable()) {
                if (report)
                    line(sync::UnreadableCellLine(sync::RowName(row), *column, c.text));
                return false;
            }
            if (c.blank())
                blank << *column;
            else if (c.value() && column == &s.lhc)
                lhc = c.integer();
            else if (c.value())
                odd = QString::number(c.integer());
        }
        // A null column marks a level that is not in use; its text is still emptied below, which
        // keeps the joined address the same for all rows of a run.
        const QString *texts[] = {&s.dilec, level != FtsLevel::Dilec ? &s.porost : nullptr,
                                  level == FtsLevel::Skupina ? &s.skupina : nullptr};
        QString *outs[] = {&dil, &por, &sk};
        for (int i = 0; i < 3; ++i) {
            *outs[i] = QString();
            if (!texts[i])
                continue;
            const sync::Cell c = sync::TextCell(table, *texts[i]);
            if (c.blank())
                blank << *texts[i];
            *outs[i] = c.text;
        }
        lhcText = QString::number(lhc);
        if (blank.isEmpty())
            return true;
        if (report)
            line(sync::BlankAddressLine(sync::RowName(row), blank.join(QStringLiteral(", "))));
        return false;
    };

    // Rows giving one address different values write nothing.
    sync::DuplicateRows duplicates;
    // The key is the whole address joined by commas. At the stand level the last part is empty, so
    // LHC 1, compartment 12, sub-compartment A and stand 3 give "1,12,A,3,". An incomplete address
    // gives an empty key.
    duplicates.Find(table, [&] {
        ++row;
        return readAddress(false) ? QStringList{lhcText, odd, dil, por, sk}.join(QLatin1Char(',')) : QString();
    });
    // Counting starts over because Contains and TakeLines are asked by row number, counted from
    // the table's first row.
    row = 0;
    for (table.first(); !table.eof(); table.next()) {
        ++row;
        if (!readAddress(true)) {
            ++result.rowsLeftAlone;
            continue;
        }
        // With the value 100 a group "101a" is left out and "100" is taken. Such a row enters
        // neither count.
        if (skipAbove && LeadingNumber(sk) > s.skipAboveValue)
            continue;
        model.SetActualLHC(model.GetLHCCislo(lhc));
        model.SetActualLS(nullptr);
        // The tests stop at the first step that fails. Without that, the next look-up would run
        // against the compartment of an earlier row.
        Tgis_ForestUnit *unit =
            model.ActualLHC() && model.GetOddeleniCislo(odd.toInt()) ? model.GetDilecName(dil) : nullptr;
        if (unit && level != FtsLevel::Dilec)
            unit = model.GetPorostName(por);
        if (!unit) {
            ++result.missing;
            result.errorLabel =
                QStringLiteral("Nenalezeno ") + QString::number(result.missing) + QStringLiteral(" porostů");
            line(QStringLiteral(" -KYR: ") + QStringList{lhcText, odd, dil, por}.join(QLatin1Char(',')));
            continue;
        }
        Tgis_ForestUnit *addressed = unit;
        if (level == FtsLevel::Skupina) {
            addressed = model.GetSkupinaName(sk);
            if (!addressed) {
                ++result.missing;
                result.errorLabel = QStringLiteral("Nenalezeno ") + QString::number(result.missing) +
                                    QStringLiteral(" skupin");
                line(QStringLiteral(" -KYR: ") +
                     QStringList{lhcText, odd, dil, por, sk}.join(QLatin1Char(',')));
                continue;
            }
        }
        // Marked before the duplicate test: a unit with contradicting rows is in the table, so the
        // closing list must not name it.
        solved.insert(addressed);
        if (duplicates.Contains(row)) {
            ++result.rowsLeftAlone;
            for (const QString &text : duplicates.TakeLines(row))
                line(text);
            continue;
        }
        std::vector<Tgis_ForestUnit *> groups;
        ftsCollect(addressed, Tgis_PorostniSkupina::staticClass(), groups);
        for (Tgis_ForestUnit *group : groups)
            giveValues(*group);
    }

    const ClassInfo &levelClass = level == FtsLevel::Skupina  ? Tgis_PorostniSkupina::staticClass()
                                  : level == FtsLevel::Porost ? Tgis_Porost::staticClass()
                                                              : Tgis_Dilec::staticClass();
    std::vector<Tgis_ForestUnit *> all;
    for (TElement *child : model.Children())
        if (auto *unit = ElementAs<Tgis_ForestUnit>(child))
            ftsCollect(unit, levelClass, all);
    std::vector<Tgis_ForestUnit *> notSolved;
    // The same limit as for the rows, taken from the unit's name because no row is at hand.
    for (Tgis_ForestUnit *unit : all)
        if (!solved.contains(unit) && !(skipAbove && LeadingNumber(unit->GetName()) > s.skipAboveValue))
            notSolved.push_back(unit);
    result.notSolved = int(notSolved.size());
    if (!notSolved.empty()) {
        line(QStringLiteral(" -----"));
        QStringList names = {QStringLiteral("LHC"), QStringLiteral("Oddeleni"), QStringLiteral("Dilec")};
        if (level != FtsLevel::Dilec)
            names << QStringLiteral("Porost");
        if (level == FtsLevel::Skupina)
            names << QStringLiteral("Skupina");
        for (Tgis_ForestUnit *unit : notSolved) {
            QStringList values;
            for (const QString &name : names)
                values << unit->GetPropertyStringByName(name);
            line(QStringLiteral(" -DB: ") + values.join(QLatin1Char(',')));
        }
    }
    line(QStringLiteral("END ****"));
    line(QStringLiteral("konec Synchronizace lesa"));
    return result;
}

} // namespace pluvo
