/*
 * Finds the decree row that fits a forest type, main species and zone, and answers its share and
 * species from whichever of two tables is in force. The built-in rows are constant; the
 * replacement rows and the marker that chooses between the tables are program-wide state in
 * function-local statics. Loading gathers rows from a data set and hands them to the setter, which
 * normalises them and then sets the marker. Lookups ask for the table in force on each call, so a
 * load or a marker change affects the next one.
 */
#include "forest/codelists/MzdDecree.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/MujTFDQueryTTable.h"

#include <array>

namespace pluvo {

namespace {

// The decree's own rows: target set, forest types, main species, share,
// species, zone.
const MzdDecreeTable kBuiltIn = {{
    {13, "0M,0K,0N,", "", 5, ",BK,BR,DB,DBZ,DG,JD,JR,MD,OS,", 0},
    {13, "0M,0K,0N,", "", 5, ",BK,BR,DB,DBZ,DG,JR,MD,OS,", 1},
    {13, "0O,0P,0Q,", "", 10, ",BR,DB,DBZ,DG,JD,JR,OS,", 0},
    {13, "0O,0P,0Q,", "", 10, ",BR,DB,DBZ,DG,JR,OS,", 1},
    {13, "0C,", "", 5, ",BR,BK,DB,DBZ,DG,JD,OS,", 0},
    {13, "0C,", "", 5, ",BR,BK,DB,DBZ,DG,OS,", 1},
    {13, "1M,", "", 30, ",BR,BK,DB,DBZ,DG,HB,JR,LP,MD,OS,", 0},
    {19, "1L,", "", 50, ",BB,DB,HB,JL,JLV,JV,JS,JSU,KL,LP,OL,TP,TPC,", 0},
    {19, "1L7,1L8,", "", 50, ",DB,JL,JLV,JS,JSU,JV,KL,LP,OL,TP,TPC,VR,", 0},
    {19, "1L5,2L,", "", 50, ",BB,DB,HB,JL,JLV,JS,JSU,JV,KL,LP,OL,", 0},
    {21, "1N,2N,1Ke,2Ke,2Me,", "", 50, ",BK,BR,DBZ,LP,MD,OS,", 0},
    {21, "1C,2C,1F,2F,1Se,2Se,", "", 50, ",BB,BK,BR,BRK,DB,DBZ,HB,JS,JV,KL,LP,MD,MK,OS,TR,", 0},
    {21, "1A,2A,1Be,1De,2D9,2De,2Be,2He,", "", 50, ",BB,BK,BRK,DB,DBZ,DG,HB,JD,JL,JLH,JS,JV,KL,LP,LPV,MD,MK,OS,TR,TS,", 0},
    {21, "1A,2A,1Be,1De,2D9,2De,2Be,2He,", "", 50, ",BB,BK,BRK,DB,DBZ,DG,HB,JL,JLH,JS,JV,KL,LP,LPV,MD,MK,OS,TR,TS,", 1},
    {21, "1C9,1C6,2C9,1A9,2A8,2A9,2We,", "", 50, ",BB,BK,BRK,DB,DBP,DBZ,DG,HB,JL,JLH,JS,JV,KL,LP,LPV,MD,MK,OS,TR,TS,", 1},
    {21, "1C9,1C6,2C9,1A9,2A8,2A9,2We,", "", 50, ",BB,BK,BRK,DB,DBP,DBZ,DG,HB,JD,JL,JLH,JS,JV,KL,LP,LPV,MD,MK,OS,TR,TS,", 0},
    {23, "1K,2K,1I,2I,2M,", "", 45, ",BK,BR,DBZ,DG,HB,JD,LP,MD,OS,", 0},
    {23, "1K,2K,1I,2I,2M,", "", 45, ",BK,BR,DBZ,DG,HB,LP,MD,OS,", 1},
    {23, "1S1,1S2,1S9,2S2,2S4,", "", 50, ",BK,BR,DB,DBZ,DG,HB,LP,MD,OS,CER,", 0},
    {25, "1S,2S,", "", 45, ",BB,BK,DBZ,HB,JV,KL,LP,OS,CER,", 0},
    {25, "1O,1H,1B,1D,2H,2B,2D,2W,1V,2V,2O,", "", 45, ",BB,BK,BRK,DB,DBZ,DG,HB,JL,JLH,JLV,JS,JV,KL,LP,LPV,MD,MK,OL,OS,TR,", 1},
    {25, "1O,1H,1B,1D,2H,2B,2D,2W,1V,2V,2O,", "", 45, ",BB,BK,BRK,DB,DBZ,DG,HB,JD,JL,JLH,JLV,JS,JV,KL,LP,LPV,MD,MK,OL,OS,TR,", 0},
    {27, "1P,1Q,2P,2Q,3Q,4Q,", "", 35, ",BK,BR,DB,DBZ,JD,LP,OL,OS,", 0},
    {29, "1G,", "", 80, ",DB,JS,OL,OLS,OS,TP,TPC,VR,", 0},
    {29, "1T,", "", 80, ",BR,BRP,DB,OL,OLS,OS,", 0},
    {29, "1R,", "", 80, ",BR,BRP,DB,OL,OS,VR,", 0},
    {29, "3L,", "", 80, ",DB,JLH,JLV,JS,JV,KL,OL,OS,VR,", 0},
    {29, "4L1,", "", 80, ",JLH,JLV,JS,JV,KL,LP,LPV,OLS,OS,", 0},
    {29, "5L,", "", 80, ",JLH,JS,KL,OL,OLS,OS,", 0},
    {29, "3U,", "", 80, ",BB,BK,DB,HB,JD,JL,JLH,JLV,JS,JV,KL,LP,LPV,OL,OS,", 0},
    {29, "5U5,", "", 80, ",BK,JD,JLH,JS,JV,KL,LP,LPV,OL,OLS,OS,", 0},
    {39, "0T,0G2,0G7,", "", 5, ",BR,BRP,DB,JD,OL,OLS,OS,", 0},
    {39, "2T,3T,4T,5T,", "", 25, ",BR,BRP,DB,JD,OL,OLS,OS,", 0},
    {39, "3R,5R,", "", 5, ",BR,BRP,OL,OLS,OS,", 0},
    {41, "3N,3Ke,3Me,4N,4Ke,4Me,", "", 40, ",BK,BR,DB,DBZ,DG,JD,JR,KL,LP,MD,OS,", 0},
    {41, "3F,3Se,3He,4F,4Se,4He,", "", 40, ",BK,BR,DB,DBZ,DG,HB,JD,JL,JLH,JLV,JR,JS,JV,KL,LP,LPV,MD,OS,TR,TS,", 0},
    {41, "3C,4C,5C,", "", 45, ",BK,BRK,DB,DBZ,DG,HB,JD,JR,JV,KL,LP,LPV,MD,OS,TR,", 0},
    {41, "3C9,4C9,5C9,", "", 45, ",BB,BK,BRK,DB,DBZ,DG,HB,JD,JR,JS,JV,KL,LP,LPV,MD,MK,OS,TR,", 0},
    {41, "3A,4A,3Be,4Be,3D9,3De,4D7,4D9,4De,", "", 45, ",BB,BK,BRK,DB,DBZ,DG,HB,JD,JL,JLH,JLV,JR,JS,JV,KL,LP,LPV,MD,OS,TR,TS,", 0},
    {41, "3We,4We,3A9,4A9,5A9,", "", 45, ",BB,BK,BRK,DB,DBZ,HB,JD,JL,JLH,JLV,JR,JS,JV,KL,LP,LPV,MD,MK,OS,TR,TS,", 0},
    {41, "3U7,", "", 60, ",BB,DB,DBZ,HB,JD,JL,JLH,JLV,JR,JS,JV,KL,LP,LPV,OL,OS,", 0},
    {43, "3K,3I,3S2,4K,4I,4S2,", "", 35, ",BK,BR,DB,DBZ,DG,JD,JR,KL,LP,MD,OS,", 0},
    {43, "3M,3K2,3I2,3I8,", "", 35, ",BK,BR,DB,DBZ,DG,JD,JR,MD,OS,", 0},
    {43, "4M,4K2,4I2,", "", 35, ",BK,BR,DB,DBZ,DG,JD,JR,OS,", 0},
    {45, "3S,3H,3B,3D,", "", 35, ",BB,BK,BR,DB,DBZ,DG,HB,JD,JL,JLH,JLV,JR,JS,JV,KL,LP,LPV,MD,OS,TR,TS,", 0},
    {45, "4S,4H,4B,4D,", "", 35, ",BK,BR,DB,DBZ,DG,HB,JD,JL,JLH,JLV,JR,JS,JV,KL,LP,LPV,MD,OS,TR,TS,", 0},
    {45, "3W,4W,", "", 35, ",BB,BK,BRK,DB,DBZ,HB,JD,JL,JLH,JLV,JS,JV,KL,LP,LPV,MD,MK,OS,TR,", 0},
    {47, "3V,4V,3O,4O,", "", 35, ",BB,BK,BR,DB,DBZ,HB,JD,JL,JLH,JLV,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,", 0},
    {47, "3P,4P,", "", 35, ",BK,BR,DB,DBZ,JD,JR,LP,MD,OL,OLS,OS,", 0},
    {51, "5N,5Ke,6N,6Ke,", "", 35, ",BK,BR,DB,DBZ,DG,JD,JR,KL,LP,MD,OS,", 5},
    {51, "5N,5Ke,6N,6Ke,", "", 35, ",BK,BR,DG,JD,JR,KL,LP,MD,OS,", 0},
    {51, "5N,5Ke,6N,6Ke,", "", 35, ",BK,BR,DB,DBZ,DG,JD,JR,KL,LP,MD,OS,", 5},
    {51, "5N,5Ke,6N,6Ke,", "", 35, ",BK,BR,DG,JD,JR,KL,LP,MD,OS,", 0},
    {51, "5N2,6N2,6N9,5Me,6Me,", "", 35, ",BK,DB,DBZ,BR,DG,JD,JR,MD,OS,", 5},
    {51, "5N2,6N2,6N9,5Me,6Me,", "", 35, ",BK,BR,DG,JD,JR,MD,OS,", 0},
    {51, "5F,5A,5Se,5Be,5D7,5D9,5De,5We,6F,6A,6Se,6Be,6De,", "", 40, ",BK,DB,DBZ,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OS,TR,TS,", 5},
    {51, "5F,5A,5Se,5Be,5D7,5D9,5De,5We,6F,6A,6Se,6Be,6De,", "", 40, ",BK,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OS,TR,TS,", 0},
    {51, "5U7,", "", 60, ",BK,DB,DBZ,JD,JLH,JR,JS,JV,KL,LP,LPV,OL,OLS,OS,", 0},
    {53, "5K,5I,5S2,6K,6I,6S2,", "", 30, ",BK,BR,DB,DBZ,DG,JD,JR,KL,LP,MD,OS,", 5},
    {53, "5K,5I,5S2,6K,6I,6S2,", "", 30, ",BK,BR,DG,JD,JR,KL,LP,MD,OS,", 0},
    {53, "5M,6M,5K2,6K2,5I2,", "", 30, ",BK,BR,DB,DBZ,DG,JD,JR,MD,OS,", 5},
    {53, "5M,6M,5K2,6K2,5I2,", "", 30, ",BK,BR,DG,JD,JR,MD,OS,", 0},
    {55, "5S,5H,5B,5D,5W,", "", 35, ",BK,DB,DBZ,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OS,TR,TS,", 5},
    {55, "5S,5H,5B,5D,5W,", "", 35, ",BK,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OS,TR,TS,", 0},
    {55, "6S,6H,6B,6D,", "", 30, ",BK,DB,DBZ,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OS,TR,TS,", 5},
    {55, "6S,6H,6B,6D,", "", 30, ",BK,DG,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OS,TR,TS,", 0},
    {57, "5V,5O,", "", 35, ",BK,BR,DB,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,", 5},
    {57, "5V,5O,", "", 35, ",BK,BR,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,", 0},
    {57, "5U,", "", 45, ",BK,BR,DB,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,", 5},
    {57, "5U,", "", 45, ",BK,BR,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,", 0},
    {57, "6V,6O,", "", 35, ",BK,BR,DB,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,", 5},
    {57, "6V,6O,", "", 35, ",BK,BR,JD,JLH,JR,JS,JV,KL,LP,LPV,MD,OL,OLS,OS,", 0},
    {57, "5P,6P,5Q,6Q,", "", 30, ",BK,BR,DB,JD,JR,MD,OL,OLS,OS,", 5},
    {57, "5P,6P,5Q,6Q,", "", 30, ",BK,BR,JD,JR,MD,OL,OLS,OS,", 0},
    {59, "2G,3G,4G,3V9,4V9,", "", 35, ",BK,DB,JD,JS,JV,KL,LP,LPV,OL,OS,", 0},
    {59, "5G,5V9,6V9,", "", 25, ",BK,DB,JD,JS,KL,OL,OLS,OS,", 0},
    {59, "0G,", "", 5, ",BR,BRP,DB,JD,JR,OL,OLS,OS,", 0},
    {59, "6T,6G,", "", 15, ",BR,BRP,JD,JR,OL,OLS,OS,", 0},
    {59, "4R,6R,", "", 10, ",BR,BRP,JD,JR,OL,OLS,OS,", 0},
    {71, "7N,7Me,7Ke,7Se,7F,7A,", "", 20, ",BK,BR,BRC,JD,JR,KL,MD,OS,", 0},
    {73, "7M,7K,", "", 20, ",BK,BR,BRC,JD,JR,KL,MD,OS,", 0},
    {75, "7S,", "", 20, ",BK,BR,BRC,JD,JR,KL,MD,OS,", 0},
    {77, "7V,7O,7P,7Q,", "", 15, ",BK,BR,BRP,JD,JR,KL,OLS,OS,", 0},
    {77, "8V,8O,8P,8Q,7L1,", "", 5, ",BK,BR,BRP,JD,JR,KL,OLS,OS,", 0},
    {79, "7T,7G,7V9,8G,8Q9,8V9,7R,", "", 10, ",BK,BR,BRP,JD,JR,KL,OLS,OS,", 0},
    {1, "0X,", "", 10, ",BB,BK,BRK,DBP,DBZ,HB,LP,MK,OS,", 0},
    {1, "0Z,", "", 5, ",BK,BR,DBZ,OS,", 0},
    {1, "0Y,", "", 5, ",BK,BR,BRC,DBZ,JD,OS,", 0},
    {1, "0M2,0M9,0N2,", "", 5, ",BK,BR,DBZ,OS,", 0},
    {1, "0Q4,", "", 5, ",BR,DB,DBZ,JD,OS,", 0},
    {1, "0C4,", "", 5, ",BK,BR,DBZ,OS,", 0},
    {1, "1X,", "", 90, ",BB,BRK,DBP,DBZ,HB,JL,JS,JV,LP,MK,OS,", 0},
    {1, "2X,", "", 90, ",BB,BK,BRK,DB,DBP,DBZ,HB,JL,JS,JV,LP,MK,OS,", 0},
    {1, "3X,4X,", "", 80, ",BB,BK,BRK,DB,DBZ,HB,JD,JL,JS,JV,KL,LP,LPV,MK,OS,TS,", 0},
    {1, "1Z,", "", 80, ",BR,BRK,DBZ,HB,LP,MK,OS,", 0},
    {1, "2Z,2Y,", "", 70, ",BK,BR,DBZ,HB,JV,LP,OS,", 0},
    {1, "3Z,4Z,3Y,4Y,", "", 60, ",BK,BR,DB,DBZ,HB,JD,JV,KL,LP,OS,", 0},
    {1, "5Z,5Y,", "", 50, ",BK,BR,JD,JR,JV,KL,LP,OS,", 0},
    {1, "6Z,6Y,", "", 50, ",BK,BR,BRC,JD,JR,KL,OS,", 0},
    {1, "7Z,7Y,", "", 20, ",BK,BR,BRC,JD,JR,KL,OS,", 0},
    {1, "1J,", "", 90, ",BB,BRK,DB,DBZ,HB,JL,JS,JV,KL,LP,MK,TR,OS,TS,", 0},
    {1, "3J,", "", 90, ",BK,BRK,DB,DBZ,HB,JD,JL,JLH,JS,JV,KL,LP,LPV,MK,OS,TS,", 0},
    {1, "5J,", "", 80, ",BK,JD,JLH,JS,JV,KL,LP,LPV,OS,TS,", 0},
    {1, "6J,", "", 70, ",BK,JD,JLH,JS,KL,OS,", 0},
    {1, "4L9,", "", 90, ",OLS,VR,VRE,VRH,VRN,", 0},
    {1, "6L,", "", 70, ",BR,BRP,JD,JIV,JR,JS,KL,OL,OLS,OS,", 0},
    {1, "7L9,", "", 5, ",BR,BRP,JD,JIV,JR,KL,OL,OLS,OS,", 0},
    {1, "0R,", "", 5, ",BL,BRP,JR,OS,", 0},
    {1, "0R4,0R5,", "", 1, ",BRP,KOS,OS,", 0},
    {1, "0R9,", "", 1, ",BRP,", 0},
    {1, "8T,8R,7R9,", "", 1, ",BRP,JR,KOS,", 0},
    {1, "9R,", "", 1, ",BRP,JR,", 0},
    {2, "8Z,8Y,8N,8F,8M,8K,8S,", "", 1, ",BK,BRC,JD,JR,KL,", 0},
    {2, "8V,8O,8P,8Q,8G,8T,8R,", "", 1, ",BK,BRP,JD,JR,KL,OLS,", 8},
    {3, "9K,9Z,", "", 1, ",BRC,JR,", 0},
    {3, "9R,", "", 1, ",BRC,JR,", 9},
}};

// Being a function-local static, the marker starts as the built-in text on first use, whatever the
// order in which other static objects are set up.
QString &marker()
{
    static QString value = QString::fromLatin1(kMzdBuiltInMarker);
    return value;
}

// Until rows are set, the records are default ones. Their empty LT contains no search text, so
// they never match in MZDShareByDecree.
MzdDecreeTable &replacement()
{
    static MzdDecreeTable table;
    return table;
}

// The comparison is exact: an empty marker or "prazdny" selects the replacement, even when no rows
// have been loaded. MZDShareByDecree tells the two arrays apart by the address returned here.
const MzdDecreeTable &tableInForce()
{
    return marker() == QLatin1String(kMzdBuiltInMarker) ? kBuiltIn : replacement();
}

// Blanks removed, upper case, a trailing comma (and a leading one when asked).
QString commaList(const QString &text, bool leadingComma)
{
    QString s = forest::StripBlanks(text).toUpper();
    // Empty text stays empty; adding commas would turn it into a list with an empty code.
    if (s.isEmpty())
        return s;
    // With a comma behind each code, "3K," is found in "3K,3I," but not in "3K2,", so a complex
    // does not match one of its types.
    if (!s.endsWith(QLatin1Char(',')))
        s += QLatin1Char(',');
    // Lets the first code be found between commas like the rest: "bk, db" becomes ",BK,DB,".
    if (leadingComma && !s.startsWith(QLatin1Char(',')))
        s.prepend(QLatin1Char(','));
    return s;
}

} // namespace

const MzdDecreeTable &BuiltInMzdDecreeTable()
{
    return kBuiltIn;
}

QString MzdDecreeMarker()
{
    return marker();
}

// Changes only the choice of table; the replacement rows stay. Another marker than "PRAZDNY" set
// before any rows were loaded puts empty records in force, and lookups then find nothing.
void SetMzdDecreeMarker(const QString &value)
{
    marker() = value;
}

// The reference is to the live array, so the next SetReplacementMzdDecreeRows changes what it
// shows.
const MzdDecreeTable &ReplacementMzdDecreeTable()
{
    return replacement();
}

void SetReplacementMzdDecreeRows(const QList<strlt_MZD> &rows, const QString &newMarker)
{
    MzdDecreeTable &t = replacement();
    // Clearing first keeps rows of an earlier, longer table from surviving: a load of 40 rows
    // leaves records 41 to 116 empty.
    t = MzdDecreeTable{};
    const int n = std::min<int>(int(rows.size()), kMzdDecreeRows);
    for (int i = 0; i < n; ++i) {
        // Works on a copy, so the caller's list is untouched. The lookup does not change the case
        // of replacement rows, so this normal form is what makes them findable.
        strlt_MZD r = rows[i];
        r.LT = commaList(r.LT, false);
        r.Dr = commaList(r.Dr, true);
        r.hdr = forest::StripBlanks(r.hdr).toUpper();
        t[size_t(i)] = r;
    }
    // The condition joins both tests: no rows, or a new marker that is itself the built-in text,
    // give "PRAZDNY". In the second case the rows are stored but not in force.
    marker() = n == 0 || newMarker == QLatin1String(kMzdBuiltInMarker) ? QString::fromLatin1(kMzdBuiltInMarker)
                                                                       : newMarker;
}

// Each outcome, a null table included, ends in one call of SetReplacementMzdDecreeRows, so a
// failed load also clears the rows of an earlier one. The data set is left open, with its cursor
// moved.
bool LoadReplacementMzdDecreeTable(TMujTFDQueryTTable *table)
{
    QList<strlt_MZD> rows;
    QString name;
    try {
        if (table) {
            if (!table->Active())
                table->Open();
            sql::DataSet &d = table->DataSet();
            const int fOhs = d.fieldIndex(u"oHS"), fLt = d.fieldIndex(u"LT"), fHdr = d.fieldIndex(u"hdr"),
                      fP = d.fieldIndex(u"p"), fDr = d.fieldIndex(u"Dr"), fLvs = d.fieldIndex(u"LVS");
            // hdr and LVS may be absent; the rows then count as unlimited, with an empty hdr and
            // zone 0. Without one of the other four fields no row is read, and the empty list
            // brings the built-in table back.
            if (fOhs >= 0 && fLt >= 0 && fP >= 0 && fDr >= 0) {
                for (d.first(); !d.eof() && rows.size() < kMzdDecreeRows; d.next()) {
                    strlt_MZD r;
                    r.oHS = d.field(fOhs).asInteger();
                    r.LT = d.text(fLt);
                    r.hdr = fHdr >= 0 ? d.text(fHdr) : QString();
                    r.p = d.field(fP).asInteger();
                    r.Dr = d.text(fDr);
                    r.LVS = fLvs >= 0 ? d.field(fLvs).asInteger() : 0;
                    rows.append(r);
                }
            }
            name = table->DataSet().displayName();
            if (name.isEmpty())
                name = QStringLiteral("MelDRVyhl");
        }
    } catch (const std::exception &) {
        // Rows read before the failure go too, so a half-read table is not put in force.
        rows.clear(); // an unreadable table leaves the built-in one in force
    }
    SetReplacementMzdDecreeRows(rows, name);
    return marker() != QLatin1String(kMzdBuiltInMarker);
}

strlt_MZD MZDRecordByIndex(int row)
{
    // Row numbers start at 1, array indexes at 0: row 116 is index 115, and 0, the row of a failed
    // match, gives an empty record.
    if (row < 1 || row > kMzdDecreeRows)
        return {};
    return tableInForce()[size_t(row - 1)];
}

// Scans the table once, noting candidates by search text and class, and picks by priority
// afterwards. A more exact text outranks a better class: "5U7" in zone 5 takes the built-in "5U7,"
// row with share 60 and target set 51, though that row has LVS 0 and the complex "5U," has an LVS
// 5 row with share 45.
MzdMatch MZDShareByDecree(const QString &forestType, const QString &mainSpecies, int zone, int &targetSet)
{
    const QString code = forest::StripBlanks(forestType).toUpper();
    // The full text, the variant and the complex, in the order they are asked.
    QString texts[3];
    // "5K" gives only the full text; "5U7" gives "5U7," twice and then "5U,". "5De7" gives
    // "5DE7,", "5D7," and "5D,": the variant drops the third character, and the built-in rows
    // match it on "5D7,".
    texts[0] = code + QLatin1Char(',');
    if (code.size() == 3)
        texts[1] = code + QLatin1Char(',');
    else if (code.size() == 4)
        texts[1] = code.left(2) + code.mid(3, 1) + QLatin1Char(',');
    if (code.size() == 3 || code.size() == 4)
        texts[2] = code.left(2) + QLatin1Char(',');
    // The last candidate of each search text in each of the four classes.
    int chosen[3][4] = {};
    const MzdDecreeTable &table = tableInForce();
    // The forest types searched upper-cased: the built-in rows' once for
    // the run, a replacement's as SetReplacementMzdDecreeRows wrote them
    // (already upper-cased), so a search upper-cases no row.
    static const std::array<QString, kMzdDecreeRows> builtInTypes = [] {
        std::array<QString, kMzdDecreeRows> types;
        for (std::size_t i = 0; i < types.size(); ++i)
            types[i] = kBuiltIn[i].LT.toUpper();
        return types;
    }();
    const bool builtIn = &table == &kBuiltIn;
    for (int row = 1; row <= kMzdDecreeRows; ++row) {
        const strlt_MZD &r = table[size_t(row - 1)];
        const QString &lt = builtIn ? builtInTypes[size_t(row - 1)] : r.LT;
        // In the built-in rows hdr is blank throughout, so classes 0 and 1 below arise only with a
        // replacement table.
        const bool blankHdr = forest::StripBlanks(r.hdr).isEmpty();
        // contains() is true for an empty text, so an empty main species is ruled out first. The
        // species is compared as passed in and has to be in upper case to match the normalised
        // hdr.
        const bool mainInHdr = !mainSpecies.isEmpty() && r.hdr.contains(mainSpecies);
        for (int t = 0; t < 3; ++t) {
            if (texts[t].isEmpty() || !lt.contains(texts[t]))
                continue;
            // Later rows overwrite earlier ones, so among equals the last row wins. A row limited
            // to another zone enters no class: for zone 4 an LVS 5 row is passed over and the LVS
            // 0 row counts.
            if (mainInHdr && r.LVS == zone)
                chosen[t][0] = row;
            if (mainInHdr && r.LVS == 0)
                chosen[t][1] = row;
            if (blankHdr && r.LVS == zone)
                chosen[t][2] = row;
            if (blankHdr && r.LVS == 0)
                chosen[t][3] = row;
        }
    }
    // Search texts rank first, then classes: main species with zone, main species for any zone, no
    // main species with zone, neither limit. The first non-zero entry ends the search; 0 stands
    // for no row.
    for (const auto &classes : chosen)
        for (int row : classes)
            if (row > 0) {
                const strlt_MZD &r = table[size_t(row - 1)];
                targetSet = r.oHS;
                return MzdMatch{row, r.p, r.Dr};
            }
    return {};
}

// Judges by the one row MZDShareByDecree picks, not by all that fit. For "5K" the built-in table
// counts "DB" in zone 5, where the LVS 5 row lists it, but not in zone 4, where the LVS 0 row
// without it is taken.
bool IsMZDSpeciesByDecree(const QString &speciesCode, const QString &forestType, const QString &mainSpecies,
                          int zone)
{
    int targetSet = 0;
    const MzdMatch m = MZDShareByDecree(forestType, mainSpecies, zone, targetSet);
    // The commas on both sides keep "BR" from being found in ",BRP,". Without a match the list is
    // empty and the answer is false.
    return m.species.contains(QLatin1Char(',') + forest::StripBlanks(speciesCode).toUpper() + QLatin1Char(','));
}

} // namespace pluvo
