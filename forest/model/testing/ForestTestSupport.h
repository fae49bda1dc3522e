#pragma once

// Shared by the tests of the forest data model: class registration and
// small builders of sets and levels.

#include "forest/codelists/Ciselnik.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"

#include <QTemporaryDir>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

// Texts shown readably in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace sql {
class SqliteConnection;
}
namespace pluvo {
class TMujTFDQueryTTable;
}

namespace pluvo::test {

// Code lists and attribute tables of a few rows in an SQLite file, bound
// into the program-wide facade for one test and unbound afterwards.
class BoundCodeLists {
public:
    BoundCodeLists();
    ~BoundCodeLists();
    // A code list of "Kod" and "POPIS" with a name per code.
    void codes(CodeList list, const char *name, std::initializer_list<const char *> codes);
    // The forest-type table of PLT codes by region.
    void pltByType(std::initializer_list<std::array<const char *, 3>> rows);
    // A table of the given columns ("NAME TYPE, ..."), each row the SQL
    // values of one row ("1, 'A', ...").
    void table(CodeList list, const char *name, const char *columns, std::initializer_list<const char *> rows);
    void table(CodeList list, const char *name, const char *columns, const QStringList &rows);

private:
    void bind(CodeList list, const char *name);
    QTemporaryDir m_dir;
    std::shared_ptr<::sql::SqliteConnection> m_connection;
    std::vector<std::unique_ptr<TMujTFDQueryTTable>> m_tables;
    std::vector<CodeList> m_bound;
};

// The object model's, the code lists' and the forest model's classes
// registered, the program-wide code-list facade made. Safe to call often.
void EnsureForestClasses();

// A compartment set that keeps any number of compartments, with one
// compartment per number given, in that order.
TOddeleniMN *CompartmentsNumbered(const std::vector<int> &numbers);
// A unit of compartments numbered from 1, each with sub-compartments "A",
// "B", ... and stands numbered from 1; `fill` completes each stand, given
// the compartment number, the sub-compartment index and the stand number.
TOddeleniMN *UnitOfStands(int compartments, int subs, int stands,
                          const std::function<void(TPorost &, int, int, int)> &fill);
// A stand set with one stand per text given, each text stored in HOS (a
// plain text value) and used as the stand's designation when not blank.
TPorostMN *StandsWithHos(const std::vector<QString> &values);
// A stand group added to the stand with its designation, stored SLT and
// LT, and area.
TPorostniSkupina *AddGroup(TPorost &stand, const char *designation, const char *slt, const char *lt,
                           double area);
// The designations of the set's elements, in order.
QStringList Designations(const TLesniMnozina &set);

} // namespace pluvo::test
