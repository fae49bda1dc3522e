#include "gis/models/sync/OwnersTableSync.h"

#include "gis/models/sync/SyncMessages.h"

#include "gis/models/parcels/e_Owners.h"
#include "platform/port/bde/Table.h"

#include <QSet>
#include <QStringList>

#include <vector>

namespace pluvo {

namespace {

// A column's text, none when the column is not chosen or the table lacks it.
bool otsText(bde::Table &table, const QString &column, QString &out)
{
    if (column.isEmpty() || table.fieldIndex(column) < 0)
        return false;
    out = table.fieldByName(column).asString().trimmed();
    return true;
}

} // namespace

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
    const bool transliterate = table.transliterate();
    for (table.first(); !table.eof(); table.next()) {
        const QString number = table.fieldByName(s.cislo).asString().trimmed();
        Tgis_Majitel *owner = owners.GetMajitelCislo(number);
        if (!owner) {
            if (s.createMissing) {
                owner = owners.CreateMajitelCislo(number);
                created.push_back(owner);
                ++result.created;
            } else if (!missingSet.contains(number)) {
                // A number missing twice is listed and counted once.
                missingSet.insert(number);
                missing << number;
                ++result.missing;
            }
            result.errorLabel = QStringLiteral("Nenalezeno ") + QString::number(result.missing) +
                                QStringLiteral(" Majitelů, ") + QString::number(result.created) +
                                QStringLiteral(" vytvořeno");
            if (!owner)
                continue;
        }
        named.insert(owner);
        owner->SetFixMaj(s.fixMaj);
        QString v;
        if (!s.majDruh.isEmpty() && table.fieldIndex(s.majDruh) >= 0)
            owner->SetMAJ_DRUH(table.fieldByName(s.majDruh).asInteger());
        if (otsText(table, s.majKod, v))
            owner->SetMAJ_KOD(v);
        table.setTransliterate(s.transliterate);
        if (otsText(table, s.jmeno, v))
            owner->SetJmeno(v);
        if (otsText(table, s.prijmeni, v))
            owner->SetPrijmeni(v);
        if (otsText(table, s.adresa, v))
            owner->SetAdresa(v);
        if (otsText(table, s.comment, v))
            owner->SetComment(v);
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
