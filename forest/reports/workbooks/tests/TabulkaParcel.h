#pragma once

// A parcel table of the government-regulation lists as a user brings it: a
// dBASE table with the fields ODDELENI, DILEC, POROST, SKUPINA, PARCIS and
// PARPOD (without PARPOD when asked), made by our table engine.

#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"

#include <QFileInfo>

#include <functional>

namespace pluvo::primetest {

// Creates the table at `cesta` and fills it by `radky`, which appends rows
// through the given function (values in the order of the fields).
inline void
zapisTabulkuParcel(const QString &cesta,
                   const std::function<void(const std::function<void(const bde::Row &)> &)> &radky,
                   bool bezPodlomeni = false)
{
    using bde::FieldType;
    auto pole = [](const char *jmeno, FieldType typ, int sirka) {
        bde::FieldDef f;
        f.name = QString::fromLatin1(jmeno);
        f.type = typ;
        f.size = sirka;
        return f;
    };
    bde::Database db;
    db.setFolder(QFileInfo(cesta).path());
    bde::TableSchema s;
    s.fields = {pole("ODDELENI", FieldType::Float, 4), pole("DILEC", FieldType::String, 2),
                pole("POROST", FieldType::String, 2), pole("SKUPINA", FieldType::String, 10),
                pole("PARCIS", FieldType::String, 10)};
    if (!bezPodlomeni)
        s.fields << pole("PARPOD", FieldType::String, 5);
    const QString nazev = QFileInfo(cesta).fileName();
    db.createTable(nazev, s);
    bde::Table t(&db);
    t.setTableName(nazev);
    t.open();
    radky([&](const bde::Row &r) {
        t.append();
        for (int i = 0; i < r.size() && i < t.fieldCount(); ++i)
            t.field(i).setValue(r[i]);
        t.post();
    });
}

} // namespace pluvo::primetest
