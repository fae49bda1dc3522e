/*
 * Fills the owners of a list from table rows that name them by number. Run first finds numbers
 * that several rows give with different values, then takes each row, looks up all records with its
 * number, makes one if asked and none exists, and sets the cells that hold something. Records that
 * a row named and owners newly made are remembered for the closing lists. Check belongs before
 * Run, which does not call it.
 */
#include "gis/models/sync/OwnersTableSync.h"

#include "gis/models/sync/SyncCells.h"
#include "gis/models/sync/SyncMessages.h"

#include "gis/models/parcels/e_Owners.h"
#include "platform/port/bde/Table.h"

#include <QSet>
#include <QStringList>

#include <vector>

namespace pluvo {

OwnersSyncCheck OwnersTableSync::Check(const bde::Table *table, const OwnersSyncSettings &s)
{
    if (!table || !table->active())
        return {false, sync::TableNotOpenMessage()};
    if (s.cislo.isEmpty())
        return {false, sync::RequiredColumnMessage(QStringLiteral("Položka pro č.Vlastníka"))};
    // The number is read on every row; a column the table lacks is refused
    // here rather than ending the walk at its first row.
    if (!sync::FirstAbsentColumn(*table, {&s.cislo}).isEmpty())
        return {false, sync::AbsentColumnMessage(s.cislo)};
    return {};
}

OwnersSyncResult OwnersTableSync::Run(bde::Table &table, Tgis_Majitele &owners, const OwnersSyncSettings &s,
                                      const LineSink &sink)
{
    auto line = [&](const QString &text) {
        if (s.protocol && sink)
            sink(text);
    };
    OwnersSyncResult result;
    QSet<const Tgis_Majitel *> named;
    std::vector<Tgis_Majitel *> created;
    QStringList missing;
    QSet<QString> missingSet;
    line(QStringLiteral("Synchronizace Majitelů s tabulkou: ") + s.tableText);
    line(QStringLiteral("START****"));
    // Rows giving one number different values write nothing.
    sync::DuplicateRows duplicates;
    // The number's text is the key as it stands, so a row with a blank number has an empty key.
    duplicates.Find(table, [&] { return sync::TextCell(table, s.cislo).text; });
    int row = 0;
    // Kept because the walk switches the setting for four columns and has to put it back before it
    // reads the next row's number.
    const bool transliterate = table.transliterate();
    row = 0;
    for (table.first(); !table.eof(); table.next()) {
        ++row;
        const sync::Cell number = sync::TextCell(table, s.cislo);
        // No owner is made or found from a number the row does not give.
        if (!number.value()) {
            ++result.rowsLeftAlone;
            line(sync::BlankAddressLine(sync::RowName(row), s.cislo));
            continue;
        }
        // Every record of the number takes the row: one person on two
        // title deeds has a record on each.
        std::vector<Tgis_Majitel *> records = owners.GetMajiteleCislo(number.text);
        // Asked before it is known whether an owner exists, so that contradicting rows are listed
        // even when their number is missing from the list. Such a row never makes an owner, as it
        // could not be filled.
        const bool duplicate = duplicates.Contains(row);
        for (const QString &text : duplicates.TakeLines(row))
            line(text);
        if (records.empty()) {
            if (s.createMissing && !duplicate) {
                Tgis_Majitel *owner = owners.CreateMajitelCislo(number.text);
                created.push_back(owner);
                // The new owner joins the records and is filled below in the same way as one that
                // was found.
                records.push_back(owner);
                ++result.created;
            } else if (!missingSet.contains(number.text)) {
                // A number missing twice is listed and counted once.
                missingSet.insert(number.text);
                missing << number.text;
                ++result.missing;
            }
            // Rewritten at each number without a record, from both counts. Two missing and three
            // made give "Nenalezeno 2 Majitelů, 3 vytvořeno".
            result.errorLabel = QStringLiteral("Nenalezeno ") + QString::number(result.missing) +
                                QStringLiteral(" Majitelů, ") + QString::number(result.created) +
                                QStringLiteral(" vytvořeno");
            if (records.empty()) {
                // The flag adds 1 or 0: a contradicting row counts as left alone, while a row that
                // is merely without an owner shows only in the missing count.
                result.rowsLeftAlone += duplicate;
                continue;
            }
        }
        // Done before the duplicate test, because an owner with contradicting rows is still
        // present in the table and must not be listed as absent from it.
        for (Tgis_Majitel *owner : records)
            named.insert(owner);
        if (duplicate) {
            ++result.rowsLeftAlone;
            continue;
        }
        // Blank cells keep what the owner holds; a kind that is no whole
        // number is listed.
        const QString where = sync::RowName(row);
        // Number, kind and code are read under the table's own setting. Only the four texts below
        // use the run's switch.
        const sync::Cell druh = sync::IntegerCell(table, s.majDruh);
        if (druh.unreadable())
            line(sync::UnreadableCellLine(where, s.majDruh, druh.text));
        const sync::Cell kod = sync::TextCell(table, s.majKod);
        table.setTransliterate(s.transliterate);
        // Pairs each cell with the setter it belongs to, so that the cells are read once per row
        // and then given to all records.
        struct TextColumn {
            sync::Cell cell;
            void (Tgis_Majitel::*set)(const QString &);
        };
        const TextColumn texts[] = {{sync::TextCell(table, s.jmeno), &Tgis_Majitel::SetJmeno},
                                    {sync::TextCell(table, s.prijmeni), &Tgis_Majitel::SetPrijmeni},
                                    {sync::TextCell(table, s.adresa), &Tgis_Majitel::SetAdresa},
                                    {sync::TextCell(table, s.comment), &Tgis_Majitel::SetComment}};
        // The cells already hold their texts, so the setting can go back before anything is
        // written.
        table.setTransliterate(transliterate);
        for (Tgis_Majitel *owner : records) {
            // Set for each record of the row, even when all the other cells are blank.
            owner->SetFixMaj(s.fixMaj);
            if (druh.value())
                owner->SetMAJ_DRUH(druh.integer());
            if (kod.value())
                owner->SetMAJ_KOD(kod.text);
            for (const TextColumn &t : texts)
                if (t.cell.value())
                    (owner->*t.set)(t.cell.text);
        }
    }
    // Nothing below changes the list or the counts, so without a protocol the search for unnamed
    // owners is spared.
    if (s.protocol) {
        for (TElement *e : owners.Children())
            if (auto *owner = ElementAs<Tgis_Majitel>(e); owner && !named.contains(owner))
                line(QStringLiteral(" chybí v DB: ") + owner->GetName() + QStringLiteral(" (") +
                     owner->Cislo() + QLatin1Char(')'));
        // Owners made by the run are also in the named set and so do not appear in the list above.
        // Reported this late, they already carry the names from their rows.
        for (Tgis_Majitel *owner : created)
            line(QStringLiteral(" Vytvořen nový: ") + owner->GetName() + QStringLiteral(" (") +
                 owner->Cislo() + QLatin1Char(')'));
        for (const QString &number : missing)
            line(QStringLiteral(" Chybí v KYRu: ") + number);
        line(QStringLiteral("    ****"));
        line(QStringLiteral("END ****"));
        line(QStringLiteral("konec Synchronizace Majitelů"));
    }
    return result;
}

} // namespace pluvo
