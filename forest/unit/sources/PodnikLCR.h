#pragma once

// A management unit kept in the SQL database of the state forest
// enterprise: its header, the list of its compartments and one compartment
// with everything below it.
//
// A compartment is read in one transaction, with one query per table for
// the whole compartment (never one per element): the rows are then handed
// to the levels they belong to by their keys in memory, in the order the
// server gave them. Every value travels as a bound parameter. A read that
// fails on the way (a table missing, the server gone) throws with a Czech
// message and hands out nothing, so no half-filled compartment is ever
// held.

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace sql {
class Connection;
}

namespace pluvo {

class TLHC;
class TOddeleni;

// A failed read of the enterprise's database, with its Czech message.
class PodnikCteniError : public std::runtime_error {
public:
    explicit PodnikCteniError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The header of the unit of that code and code id: LHC_KOD, LHC_KOD_ID and
// LHC_NAZ from its row of T_LHC. False when there is no such row.
bool NactiLHC_LCR(TLHC &lhc, sql::Connection &db, const QString &kod, const QString &id);
// The unit's compartment numbers, ascending, each once; 0 is none.
QList<int> SeznamOddeleni_LCR(sql::Connection &db, const QString &id);
// The compartment of that number; none when T_ODD has no row for it.
std::unique_ptr<TOddeleni> NactiOddeleniDleCisla_LCR(sql::Connection &db, const QString &id, int odd);

// The tables of one compartment, in the order they are read.
QStringList TabulkyOddeleni_LCR();

} // namespace pluvo
