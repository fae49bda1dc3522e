/*
 * Joins one field over the rows of a unit into a single text. The three lookups differ in the
 * callback they hand to collectRows, which positions the table through rangeWithFallback, walks
 * the range found and then lifts it. The range is state of the table's data set, so these steps
 * must keep that order. An exception ends the walk without reaching the caller, and the text
 * gathered up to then is what the lookup goes on with.
 */
#include "forest/codelists/StandCategoryTable.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/MujTFDQueryTTable.h"

#include <functional>

namespace pluvo {

namespace {

const QString kKeyFields = QStringLiteral("ODD;DIL;POR;ID");

// Applies the range and answers whether it holds a row.
bool rangeHasRows(sql::DataSet &d, const sql::Row &start, const sql::Row &end)
{
    d.setRange(start, end);
    d.first();
    return !d.eof();
}

// Tests one exact unit: the first three key parts are fixed and only ID runs, from -1 to 99999.
bool levelHasRows(sql::DataSet &d, const QString &odd, const QString &dil, const QString &por)
{
    return rangeHasRows(d, {odd, dil, por, -1}, {odd, dil, por, 99999});
}

// Positions the table on the rows of the smallest unit that has any; false
// when no unit has rows (or the table cannot be read).
bool rangeWithFallback(TMujTFDQueryTTable *table, const QString &odd, const QString &dil, const QString &por)
{
    if (!OpenInKeyOrder(table, kKeyFields))
        return false;
    sql::DataSet &d = table->DataSet();
    const QString none;
    // One wide range over the compartment comes first, so a compartment without rows costs one
    // search instead of three.
    const bool compartmentHasRows =
        rangeHasRows(d, {odd, none, none, -1}, {odd, QStringLiteral("Z"), QStringLiteral("z"), 99999});
    if (compartmentHasRows) {
        // The order and the short circuit matter: the first level with rows leaves its range set,
        // and that range is what collectRows walks.
        if (levelHasRows(d, odd, dil, por) || levelHasRows(d, odd, dil, none) || levelHasRows(d, odd, none, none))
            return true;
    }
    // Also reached when the compartment has rows, but only for other stands or sub-compartments.
    return levelHasRows(d, QStringLiteral("0"), none, none);
}

// Runs `collect` over every row of the unit found; false when none applies.
bool collectRows(TMujTFDQueryTTable *table, const QString &odd, const QString &dil, const QString &por,
                 const std::function<void(sql::DataSet &)> &collect)
{
    if (!table)
        return false;
    try {
        const bool found = rangeWithFallback(table, odd, dil, por);
        sql::DataSet &d = table->DataSet();
        if (found)
            for (d.first(); !d.eof(); d.next())
                collect(d);
        // Other readers of the table see all of it again.
        if (d.active())
            d.cancelRange();
        return found;
    } catch (const std::exception &) {
        return false;
    }
}

QString distinctWithoutBlanks(const QString &list)
{
    return forest::StripBlanks(forest::DistinctSeparatedList(QStringLiteral("/"), list));
}

// A lone "0" counts as no entry, just like an empty text.
bool isValue(const QString &stripped)
{
    return !stripped.isEmpty() && stripped != QLatin1String("0");
}

} // namespace

QString StandCategoriesFromTable(const QString &compartment, const QString &dil, const QString &por,
                                 TMujTFDQueryTTable *table)
{
    QString text;
    collectRows(table, compartment, dil, por, [&text](sql::DataSet &d) {
        if (!text.isEmpty())
            text += QLatin1Char('/');
        // The separator is already in place here, so the categories 21, 0, 32 give "21//32" before
        // the distinct pass.
        const QString category = forest::StripBlanks(d.fieldByName(QStringLiteral("Kategorie")).asString());
        if (isValue(category))
            text += category;
    });
    text = distinctWithoutBlanks(text);
    return text.isEmpty() ? QStringLiteral("10") : text;
}

QString StandNotesFromTable(const QString &compartment, const QString &dil, const QString &por,
                            TMujTFDQueryTTable *table)
{
    QString text;
    collectRows(table, compartment, dil, por, [&text](sql::DataSet &d) {
        const int field = d.fieldIndex(u"Poznamka");
        if (field < 0)
            return;
        text += d.text(field);
        // A note that already ends in ";" gets no second one, and an empty note adds nothing.
        if (!text.isEmpty() && !text.endsWith(QLatin1Char(';')))
            text += QLatin1Char(';');
    });
    return text;
}

QString StandSpecialStatusesFromTable(const QString &compartment, const QString &dil, const QString &por,
                                      TMujTFDQueryTTable *table)
{
    QString text;
    collectRows(table, compartment, dil, por, [&text](sql::DataSet &d) {
        const QString status = d.fieldByName(QStringLiteral("Org_Uroven2")).asString();
        // The test uses the stripped text, but the status is added with its blanks.
        if (!isValue(forest::StripBlanks(status)))
            return;
        if (!text.isEmpty())
            text += QLatin1Char('/');
        text += status;
    });
    return forest::DistinctSeparatedList(QStringLiteral("/"), text);
}

} // namespace pluvo
