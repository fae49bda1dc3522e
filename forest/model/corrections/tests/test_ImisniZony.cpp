// The imission zones of species rows by each region's table: the bands of
// age, the belts, the species groups, and how the new zone meets the
// stored one.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/model/sets/e_Vlastnosti.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Works through a table of cases, each naming an operation, a belt, a species, an age and a stored
// zone together with the zone expected afterwards. Each case builds a compartment with a single
// species row, sets the inputs, takes a snapshot, runs the operation and compares both the zone
// and the number of changed values. Cases that share an operation and differ in one input show
// where a band ends or when the stored zone prevails.
TEST(ImisniZony, ZoneByBeltSpeciesAgeAndStoredZone)
{
    struct Case {
        const char *operation, *belt, *code;
        int age;
        const char *stored, *expected;
        // Marks the zone's cell with clAqua before the run.
        bool blue = false;
    };
    // Neighbouring ages show the edges of the bands: in belt C, JS keeps its stored "2" at 50 but
    // gets "01" at 51 from DoplnImisZiduv1, and in belt A, SM goes from "1" at 110 to "2" at 111
    // with DoplnImisOrlHor. The last two cases differ only in colour: the stored "2" becomes "1",
    // but stays when the cell is blue.
    const Case cases[] = {
        {"DoplnImisZiduv", "C", "SM", 100, "2", "2"},
        {"DoplnImisZiduv", "C", "SM", 100, "01", "1"},
        {"DoplnImisZiduv", "C", "SM", 10, "", "0"},
        {"DoplnImisZiduv", "C", "SM", 10, "1", "1"},
        {"DoplnImisZiduv", "B", "DBZ", 121, "", "2"},
        {"DoplnImisZiduv", "A", "SM", 150, "", ""},
        {"DoplnImisZiduv1", "B", "BK", 101, "", "2"},
        {"DoplnImisZiduv1", "B", "SM", 150, "", "3b"},
        {"DoplnImisZiduv1", "B", "JD", 30, "", "01"},
        {"DoplnImisZiduv1", "B", "MD", 200, "", "01"},
        {"DoplnImisZiduv1", "B", "MD", 200, "1", "1"},
        {"DoplnImisZiduv1", "A", "KOS", 31, "", "1"},
        {"DoplnImisZiduv1", "", "KOS", 31, "", "1"},
        {"DoplnImisZiduv1", "C", "JS", 51, "", "01"},
        {"DoplnImisZiduv1", "C", "JS", 50, "2", "2"},
        {"DoplnImisZiduv1", "D", "SM", 101, "", "1"},
        {"DoplnImisZiduv2", "A", "SM", 100, "0", ""},
        {"DoplnImisZiduv2", "A", "SM", 100, "1", "1"},
        {"DoplnImisZiduv2", "C", "SM", 61, "", "1"},
        {"DoplnImisZiduv2", "C", "DB", 50, "", "01"},
        {"DoplnImisZiduv3", "C", "SM", 61, "", "01"},
        {"DoplnImisZiduv3", "C", "DBZ", 141, "", "2"},
        {"DoplnImisZiduv3", "D", "DB", 71, "0", "01"},
        {"DoplnImisOrlHor", "A", "BK", 50, "2", "0"},
        {"DoplnImisOrlHor", "A", "BO", 150, "2", "2"},
        {"DoplnImisOrlHor", "A", "SM", 110, "", "1"},
        {"DoplnImisOrlHor", "A", "SM", 111, "", "2"},
        {"DoplnImisOrlHor", "C", "SM", 111, "2", "1"},
        {"DoplnImisOrlHor", "C", "SM", 111, "2", "2", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " belt " + c.belt + " " + c.code + " " + std::to_string(c.age) +
                     " stored " + c.stored);
        MaleOddeleni m;
        TPorost *por = m.porost("A", "1");
        por->FPAS_OHR = QString::fromLatin1(c.belt);
        TEtaz *storey = m.etaz(*m.skupina(*por, "1", 1.0), "1", c.age, 1.0);
        TDrevina *row = m.drevina(*storey, c.code, 100);
        row->FIMISE = QString::fromLatin1(c.stored);
        if (c.blue)
            row->SetBarva(QStringLiteral("IMISE"), clAqua);
        const Snimek before = Vyfot(*m.odd);
        // IMISE() is the zone as read, FIMISE the raw field; the snapshots are checked against the
        // first and the result against the second.
        const QString readBefore = row->IMISE();
        ASSERT_TRUE(m.spust(QString::fromLatin1(c.operation)).uspech);
        EXPECT_EQ(row->FIMISE, QString::fromLatin1(c.expected));
        // Nothing but the zone changes; an empty zone reads as "0".
        const int changed = int(RozdilHodnot(before, Vyfot(*m.odd)).size());
        // With a stored "0" and an expected empty zone the field changes, yet both read as "0", so
        // no difference is expected. From "2" to "1" there is exactly one.
        EXPECT_EQ(changed, readBefore == row->IMISE() ? 0 : 1);
    }
}

} // namespace
