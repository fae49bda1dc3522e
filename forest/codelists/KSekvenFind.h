#pragma once

// The sequential finder: searches a data set for the first row whose field
// equals a value, from the top, from the current row or from the next one,
// and either stays on the row found or goes back to where it started. The
// code-list lookups are built on it.
//
// Rows are compared as a walk from the start row forward would compare them,
// but the walk is answered from the data set's index of the field's texts,
// so a lookup costs the same on a table of ten rows or of ten thousand.

#include "platform/port/sql/DataSet.h"

namespace pluvo {

enum class TFindStyle { FromCurrent, FromTop, FromNext };

class TKSekvenFind {
public:
    sql::DataSet *DataSource = nullptr;
    QString DataField;
    TFindStyle FindStyle = TFindStyle::FromCurrent;
    // Go back to the row that was current before a successful search.
    bool ToBack = false;

    // A row whose field, read as a number, equals the value.
    bool FindNumber(double value);
    // A row whose field's text equals the value; without `rozlisovat` both
    // are upper-cased first.
    bool FindText(const QString &value, bool rozlisovat);
    // The rows of the whole data set whose field's text equals the value
    // exactly; the current row stays current.
    int FindTextCount(const QString &value);

private:
    template <typename Match> bool search(Match match);
    int fieldIndex() const;
};

} // namespace pluvo

namespace pluvo {

// The stand row of a query: the last row whose "DILEC", "POROST" and
// "SKUPINA", without blanks, equal the designations without blanks (exact
// case), with its "NODDELENI", "NDILEC" and "NPOROST"; three empty texts
// when no row matches.
struct StandRow {
    bool found = false;
    QString oddeleni, dilec, porost;
};
StandRow FindStandRow(sql::DataSet &query, const QString &dilec, const QString &porost,
                      const QString &skupina);

} // namespace pluvo
