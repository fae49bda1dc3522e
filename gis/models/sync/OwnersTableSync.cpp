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
    duplicates.Find(table, [&] { return sync::TextCell(table, s.cislo).text; });
    int row = 0;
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
        Tgis_Majitel *owner = owners.GetMajitelCislo(number.text);
        const bool duplicate = duplicates.Contains(row);
        for (const QString &text : duplicates.TakeLines(row))
            line(text);
        if (!owner) {
            if (s.createMissing && !duplicate) {
                owner = owners.CreateMajitelCislo(number.text);
                created.push_back(owner);
                ++result.created;
            } else if (!missingSet.contains(number.text)) {
                // A number missing twice is listed and counted once.
                missingSet.insert(number.text);
                missing << number.text;
                ++result.missing;
            }
            result.errorLabel = QStringLiteral("Nenalezeno ") + QString::number(result.missing) +
                                QStringLiteral(" Majitelů, ") + QString::number(result.created) +
                                QStringLiteral(" vytvořeno");
            if (!owner) {
                result.rowsLeftAlone += duplicate;
                continue;
            }
        }
        named.insert(owner);
        if (duplicate) {
            ++result.rowsLeftAlone;
            continue;
        }
        owner->SetFixMaj(s.fixMaj);
        // Blank cells keep what the owner holds; a kind that is no whole
        // number is listed.
        const QString where = sync::RowName(row);
        const sync::Cell druh = sync::IntegerCell(table, s.majDruh);
        if (druh.value())
            owner->SetMAJ_DRUH(druh.integer());
        else if (druh.unreadable())
            line(sync::UnreadableCellLine(where, s.majDruh, druh.text));
        if (const sync::Cell v = sync::TextCell(table, s.majKod); v.value())
            owner->SetMAJ_KOD(v.text);
        table.setTransliterate(s.transliterate);
        struct TextColumn {
            const QString &column;
            void (Tgis_Majitel::*set)(const QString &);
        };
        for (const TextColumn &t : {TextColumn{s.jmeno, &Tgis_Majitel::SetJmeno},
                                    TextColumn{s.prijmeni, &Tgis_Majitel::SetPrijmeni},
                                    TextColumn{s.adresa, &Tgis_Majitel::SetAdresa},
                                    TextColumn{s.comment, &Tgis_Majitel::SetComment}})
            if (const sync::Cell v = sync::TextCell(table, t.column); v.value())
                (owner->*t.set)(v.text);
        table.setTransliterate(transliterate);
    }
    if (s.protocol) {
        for (TElement *e : owners.Children())
            if (auto *owner = ElementAs<Tgis_Majitel>(e); owner && !named.contains(owner))
                line(QStringLiteral(" chybí v DB: ") + owner->GetName() + QStringLiteral(" (") +
                     owner->Cislo() + QLatin1Char(')'));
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
