/*
 * Looks rows up in an open data set by one field, and finds a forest stand by its three
 * designations. The public finders first resolve the field, then hand a matching function to the
 * shared search, which positions the data set, asks for a RecNo and decides which row ends up
 * current. DataSource and DataField must be set beforehand; otherwise nothing is found.
 */
#include "forest/codelists/KSekvenFind.h"

#include "platform/port/sql/SqlError.h"

namespace pluvo {

int TKSekvenFind::fieldIndex() const
{
    if (!DataSource || DataField.isEmpty())
        return -1;
    return DataSource->fieldIndex(DataField);
}

// The search protocol: position by the style, then the first match from the
// current row to the end; `match` answers the RecNo of that row (0: none).
template <typename Match> bool TKSekvenFind::search(Match match)
{
    sql::DataSet &d = *DataSource;
    const sql::Bookmark before = d.bookmark();
    switch (FindStyle) {
    case TFindStyle::FromTop:
        d.first();
        break;
    case TFindStyle::FromNext:
        // While bof() holds, the step is left out, so the current row itself is searched too.
        if (!d.bof())
            d.next();
        break;
    case TFindStyle::FromCurrent:
        break;
    }
    // Taken after the positioning: a failed FromTop search without ToBack therefore ends on the
    // first row, not on the row that was current before.
    const sql::Bookmark start = d.bookmark();
    const int found = d.eof() ? 0 : match(d.recNo());
    if (found > 0) {
        // With ToBack the caller learns only that a match exists; the current row is again the
        // earlier one.
        if (ToBack && d.bookmarkValid(before))
            d.gotoBookmark(before);
        else
            d.setRecNo(found);
        return true;
    }
    // Back where the search started, or where it was before with ToBack.
    const sql::Bookmark back = ToBack ? before : start;
    if (d.bookmarkValid(back) && back != d.bookmark())
        d.gotoBookmark(back);
    return false;
}

// Walks the rows one by one, where FindText leaves the matching to the data set. The comparison is
// exact, with no tolerance for rounding.
bool TKSekvenFind::FindNumber(double value)
{
    const int field = fieldIndex();
    if (field < 0)
        return false;
    sql::DataSet &d = *DataSource;
    return search([&](int fromRecNo) {
        const sql::Bookmark here = d.bookmark();
        int found = 0;
        for (d.setRecNo(fromRecNo); !d.eof(); d.next()) {
            double n = 0;
            try {
                n = d.field(field).asFloat();
            } catch (const sql::SqlError &) {
                continue; // a text that is no number matches no number
            }
            if (n == value) {
                found = d.recNo();
                break;
            }
        }
        // The walk moved the current row; putting it back leaves the choice of the final row to
        // search alone.
        if (d.bookmarkValid(here))
            d.gotoBookmark(here);
        return found;
    });
}

bool TKSekvenFind::FindText(const QString &value, bool rozlisovat)
{
    const int field = fieldIndex();
    if (field < 0)
        return false;
    return search([&](int fromRecNo) { return DataSource->findText(field, value, rozlisovat, fromRecNo); });
}

int TKSekvenFind::FindTextCount(const QString &value)
{
    const int field = fieldIndex();
    if (field < 0 || !DataSource->active())
        return 0;
    return DataSource->countText(field, value);
}

} // namespace pluvo

namespace pluvo {

StandRow FindStandRow(sql::DataSet &query, const QString &dilec, const QString &porost,
                      const QString &skupina)
{
    // Blanks go from inside the text as well, so "1 0 A" equals "10A".
    auto bare = [](QString s) { return s.remove(QLatin1Char(' ')); };
    StandRow out;
    if (!query.active())
        return out;
    const QString wantDil = bare(dilec), wantPor = bare(porost), wantSkup = bare(skupina);
    // There is no break after a match: a later matching row overwrites an earlier one, and the
    // query is left at its end.
    for (query.first(); !query.eof(); query.next()) {
        if (bare(query.fieldByName(QStringLiteral("DILEC")).asString()) != wantDil ||
            bare(query.fieldByName(QStringLiteral("POROST")).asString()) != wantPor ||
            bare(query.fieldByName(QStringLiteral("SKUPINA")).asString()) != wantSkup)
            continue;
        out.found = true;
        out.oddeleni = query.fieldByName(QStringLiteral("NODDELENI")).asString();
        out.dilec = query.fieldByName(QStringLiteral("NDILEC")).asString();
        out.porost = query.fieldByName(QStringLiteral("NPOROST")).asString();
    }
    return out;
}

} // namespace pluvo
