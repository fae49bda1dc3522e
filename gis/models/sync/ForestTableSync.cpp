#include "gis/models/sync/ForestTableSync.h"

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

enum class FtsLevel { Dilec, Porost, Skupina };

// Every unit of the class below `unit`, in the model's order; stand groups
// end the descent.
void ftsCollect(Tgis_ForestUnit *unit, const ClassInfo &cls, std::vector<Tgis_ForestUnit *> &out)
{
    if (unit->InheritsFrom(cls)) {
        out.push_back(unit);
        return;
    }
    if (auto *items = ElementAs<Tgis_ItemsForestUnit>(unit))
        for (Tgis_ForestUnit *child : items->Units())
            ftsCollect(child, cls, out);
}

} // namespace

int ForestTableSync::LeadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && !text.at(i).isDigit())
        ++i;
    int n = 0;
    for (; i < text.size() && text.at(i).isDigit(); ++i)
        n = n * 10 + text.at(i).digitValue();
    return n;
}

ForestSyncCheck ForestTableSync::Check(const bde::Table *table, const ForestSyncSettings &s)
{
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
    const FtsLevel level = s.porost.isEmpty()    ? FtsLevel::Dilec
                           : s.skupina.isEmpty() ? FtsLevel::Porost
                                                 : FtsLevel::Skupina;
    if (s.compareOnly && level != FtsLevel::Skupina) {
        result.stopMessage = QStringLiteral("Kontrola funguje jen s adresací na úrovni PSK!");
        return result;
    }
    const bool skipAbove = s.skipAbove && level == FtsLevel::Skupina;
    QSet<const TElement *> solved;
    line(QStringLiteral("Synchronizace lesa s tabulkou: ") + s.tableText);
    line(QStringLiteral("START****"));

    QString lhcText, odd, dil, por, sk;
    // Gives the row's values to one stand group, or compares them.
    auto giveValues = [&](Tgis_ForestUnit &group) {
        if (!s.compareOnly && group.NoProperties())
            group.SetProperties(new TDynamicProperties);
        for (const ForestSyncSettings::Pair &pair : s.values) {
            if (pair.property.isEmpty() || pair.column.isEmpty() || table.fieldIndex(pair.column) < 0)
                continue;
            const QString v = table.fieldByName(pair.column).asString().trimmed();
            if (!s.compareOnly) {
                group.SetPropertyStringByName(pair.property, v);
                continue;
            }
            // Compare-only creates no property list: a group without one
            // reads an empty text.
            const QString m = group.GetPropertyStringByName(pair.property);
            if (m.compare(v, Qt::CaseInsensitive) != 0)
                line(QStringLiteral(" !CHK: ") +
                     QStringList{lhcText, odd, dil, por, sk}.join(QLatin1Char(',')) + QStringLiteral("  ::") +
                     pair.property + QStringLiteral(":: L: ") + m + QStringLiteral(" D: ") + v);
        }
    };

    for (table.first(); !table.eof(); table.next()) {
        const int lhc = s.lhc.isEmpty() ? firstLhc->Cislo() : table.fieldByName(s.lhc).asInteger();
        lhcText = QString::number(lhc);
        odd = QString::number(table.fieldByName(s.oddeleni).asInteger());
        dil = table.fieldByName(s.dilec).asString().trimmed();
        por = level != FtsLevel::Dilec ? table.fieldByName(s.porost).asString().trimmed() : QString();
        sk = level == FtsLevel::Skupina ? table.fieldByName(s.skupina).asString().trimmed() : QString();
        if (skipAbove && LeadingNumber(sk) > s.skipAboveValue)
            continue;
        model.SetActualLHC(model.GetLHCCislo(lhc));
        model.SetActualLS(nullptr);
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
        if (level == FtsLevel::Skupina) {
            Tgis_PorostniSkupina *group = model.GetSkupinaName(sk);
            if (!group) {
                ++result.missing;
                result.errorLabel = QStringLiteral("Nenalezeno ") + QString::number(result.missing) +
                                    QStringLiteral(" skupin");
                line(QStringLiteral(" -KYR: ") +
                     QStringList{lhcText, odd, dil, por, sk}.join(QLatin1Char(',')));
                continue;
            }
            giveValues(*group);
            solved.insert(group);
            continue;
        }
        solved.insert(unit);
        std::vector<Tgis_ForestUnit *> groups;
        ftsCollect(unit, Tgis_PorostniSkupina::staticClass(), groups);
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
