#pragma once

// The texts the synchronisation checks share: a table that is not open, a
// required column not chosen and an address column the table lacks.

#include "platform/port/bde/Table.h"

#include <QString>

#include <initializer_list>

namespace pluvo::sync {

inline QString TableNotOpenMessage()
{
    return QStringLiteral("DB Tabulka není nastavena nebo nejde otevřít ... Další pokus !");
}

// `label` is the column's name text of the form ("Položka pro Dílec").
inline QString RequiredColumnMessage(const QString &label)
{
    return label + QStringLiteral(" je povinná(jako všechno co je červeně)... znova!");
}

inline QString AbsentColumnMessage(const QString &column)
{
    return QStringLiteral("Položka ") + column + QStringLiteral(" v tabulce není... znova!");
}

// The first chosen column of the list that the table does not have; an
// empty text when every chosen one is there.
inline QString FirstAbsentColumn(const bde::Table &table, std::initializer_list<const QString *> columns)
{
    for (const QString *column : columns)
        if (!column->isEmpty() && table.fieldIndex(*column) < 0)
            return *column;
    return QString();
}

} // namespace pluvo::sync
