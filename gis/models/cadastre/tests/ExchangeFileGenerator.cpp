/*
 * Builds a complete exchange file in memory, block by block, and writes it to disk in one go at
 * the end. The grid nodes are placed first, and the parcel areas, points, boundary lines, labels
 * and definition points are all worked out from them. Each kind of row has its own base number to
 * which an index is added, so blocks refer to one another by arithmetic and not by look-up. The
 * block order matters inside the code too: the point block gives the middle vertices the numbers
 * that the connection block uses later. Nothing is random or taken from the clock, so equal
 * options give equal bytes.
 */
#include "gis/models/cadastre/tests/ExchangeFileGenerator.h"

#include "platform/port/codepage/CodePage.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace pluvo::cadastretest {

namespace {

// A repeatable spread of -1..1 from two indices.
double efgSpread(int i, int j)
{
    // Unsigned arithmetic wraps in a defined way, so the result is the same on every run. The
    // remainder 0..2000 becomes -1..1 in steps of 0.001; for indices 0 and 0 the hash stays 0 and
    // the answer is -1.
    quint32 h = quint32(i) * 73856093u ^ quint32(j) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return double(h % 2001u) / 1000.0 - 1.0;
}

// Collects the file's bytes. Each line is encoded on its own and ended with CR LF, so callers pass
// plain text without a line end.
struct EfgWriter {
    QByteArray out;
    void line(const QString &text)
    {
        out += bde::codepage::encode(text, bde::codepage::kWindows1250);
        out += "\r\n";
    }
};

// Two decimals match the N10.2 columns of the block headers, and QString::number writes a decimal
// point whatever the locale.
QString efgCoord(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

// The result is filled while the rows are written, so its counts follow the file's contents. A
// change to a row must keep the number of fields named in its "&B" header, with empty fields for
// values left out.
GeneratedExchangeFile WriteExchangeFile(const QString &path, const ExchangeFileOptions &o)
{
    GeneratedExchangeFile made;
    const int cols = std::max(o.columns, 1), rows = std::max(o.rows, 1);
    // At most one area per column, so each area gets at least one column and the counters below
    // have no unused entry.
    const int areas = std::clamp(o.areas, 1, cols);
    const double cell = o.cell;
    // National coordinates of the grid nodes (Y east-west, X north-south).
    const auto nodeIndex = [&](int i, int j) { return j * (cols + 1) + i; };
    // Nodes are stored row by row with cols + 1 to a row: a grid of 10 by 10 cells has 121 nodes,
    // and node (0, 1) has index 11.
    std::vector<double> nodeY(size_t((cols + 1) * (rows + 1))), nodeX(nodeY.size());
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            // Only inner nodes move, by at most a tenth of a cell, so the grid's outline stays a
            // straight rectangle and neighbouring cells keep sharing their corners.
            const bool inner = i > 0 && i < cols && j > 0 && j < rows;
            nodeY[size_t(nodeIndex(i, j))] =
                o.originY + i * cell + (inner ? 0.1 * cell * efgSpread(i, j) : 0.0);
            nodeX[size_t(nodeIndex(i, j))] =
                o.originX + j * cell + (inner ? 0.1 * cell * efgSpread(j, i) : 0.0);
        }
    // Integer division spreads the columns: with 10 columns and 2 areas, columns 0 to 4 get
    // firstArea and 5 to 9 the next code; with 3 columns the split is two and one.
    const auto areaOf = [&](int c) { return o.firstArea + c * areas / cols; };
    const auto parcelId = [](int k) { return QString::number(1000000000LL + k); };

    EfgWriter w;
    w.line(QStringLiteral("&HVERZE;\"5.1\""));
    w.line(QStringLiteral("&HVYTVORENO;\"14.12.2026 10:00:00\""));
    w.line(QStringLiteral("&HPUVOD;\"ISKN\""));
    w.line(QStringLiteral("&HCODEPAGE;\"EE8MSWIN1250\""));
    w.line(QStringLiteral("&HKATUZE;KOD N6;NAZEV T48"));
    w.line(QStringLiteral("&BKATUZE;KOD N6;NAZEV T48"));
    const QStringList areaNames = {QStringLiteral("Lhota u Žďáru"), QStringLiteral("Šťáhlavy"),
                                   QStringLiteral("Horní Ves"), QStringLiteral("Dolní Ves")};
    for (int a = 0; a < areas; ++a) {
        made.areas.push_back(o.firstArea + a);
        w.line(QStringLiteral("&DKATUZE;%1;\"%2\"").arg(o.firstArea + a).arg(areaNames.at(a % areaNames.size())));
    }
    // The search covers the areas added by this loop as well, so an area named by several register
    // rows is declared once.
    for (const RegisterParcelRow &row : o.registerOnly)
        if (std::find(made.areas.begin(), made.areas.end(), row.katuze) == made.areas.end()) {
            made.areas.push_back(row.katuze);
            w.line(QStringLiteral("&DKATUZE;%1;\"Nová Ves\"").arg(row.katuze));
        }

    // Parcels, cell by cell.
    w.line(
        QStringLiteral("&BPAR;ID N30;STAV_DAT N2;KATUZE_KOD N6;KMENOVE_CISLO_PAR N5;PODDELENI_CISLA_PAR N3;"
                       "DIL_PARCELY N1;DRUH_CISLOVANI_PAR N1;ZDPAZE_KOD N1;VYMERA_PARCELY N9;DRUPOZ_KOD N2;"
                       "TEL_ID N30;KATUZE_KOD_PUV N6"));
    // One counter per area, so parcel numbers start at 1 in each cadastral area and run along the
    // rows.
    std::vector<int> counter(size_t(areas), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int k = r * cols + c;
            GeneratedParcel p;
            p.id = parcelId(k);
            p.katuze = areaOf(c);
            p.number = ++counter[size_t(p.katuze - o.firstArea)];
            // The traits come from remainders of the cell number k, so a test can work out which
            // parcels have them. Buildings are k = 3, 10, 17 and so on.
            p.building = k % 7 == 3;
            // Zero means no subdivision. For k = 1, 4 and 7 the values are 2, 5 and 3.
            p.subdivision = k % 3 == 1 ? k % 5 + 1 : 0;
            // Where both remainders match, as for k = 71, the value 4 wins.
            p.zdpaze = k % 11 == 5 ? 4 : (k % 13 == 6 ? 6 : 0);
            // A building is never forest: k = 10 is even but has remainder 3 by 7, so it stays a
            // building only.
            p.forest = !p.building && k % 2 == 0;
            // Three parcels in a row share a deed: k = 0, 1, 2 name the first and k = 3, 4, 5 the
            // second. The base must stay the same as in the TEL and VLA rows.
            p.telId = QString::number(5000000000LL + k / 3);
            // The arc is the edge between the first two cells of row 0, so exactly those two touch
            // it.
            p.nextToArc = o.arc && cols > 1 && r == 0 && c < 2;
            // The official area: the cell's corners by the shoelace sum.
            const int corners[4] = {nodeIndex(c, r), nodeIndex(c + 1, r), nodeIndex(c + 1, r + 1),
                                    nodeIndex(c, r + 1)};
            double twice = 0;
            for (int n = 0; n < 4; ++n) {
                const size_t a = size_t(corners[n]), b = size_t(corners[(n + 1) % 4]);
                // The corners go round the cell in order, which the shoelace sum needs. It gives
                // twice the signed area: an unmoved 20 m cell gives 800 and so 400 square metres.
                // Middle vertices and the arc are not counted, so the official area can differ
                // from the drawn one.
                twice += nodeY[a] * nodeX[b] - nodeY[b] * nodeX[a];
            }
            p.vymera = int(std::lround(std::abs(twice) / 2));
            const int drupoz = p.building ? 13 : (p.forest ? 10 : 2);
            // Zero for the subdivision or the evidence kind is written as an empty field. The part
            // number and the last column stay empty for grid parcels.
            w.line(QStringLiteral("&DPAR;%1;0;%2;%3;%4;;%5;%6;%7;%8;%9;")
                       .arg(p.id)
                       .arg(p.katuze)
                       .arg(p.number)
                       .arg(p.subdivision ? QString::number(p.subdivision) : QString())
                       .arg(p.building ? 1 : 2)
                       .arg(p.zdpaze ? QString::number(p.zdpaze) : QString())
                       .arg(p.vymera)
                       .arg(drupoz)
                       .arg(p.telId));
            // Parcels are kept in the order of k, and the label, deed and definition point blocks
            // rely on it when they index by r * cols + c.
            made.parcels.push_back(p);
        }
    // These rows have their own id range and name no deed. They are not added to made.parcels,
    // which holds grid parcels only, so a test must compare them with its own options.
    for (size_t n = 0; n < o.registerOnly.size(); ++n) {
        const RegisterParcelRow &row = o.registerOnly[n];
        w.line(QStringLiteral("&DPAR;%1;0;%2;%3;%4;%5;%6;%7;%8;%9;;")
                   .arg(QString::number(1500000000LL + qint64(n)))
                   .arg(row.katuze)
                   .arg(row.number)
                   .arg(row.subdivision ? QString::number(row.subdivision) : QString())
                   .arg(row.part ? QString::number(row.part) : QString())
                   .arg(row.building ? 1 : 2)
                   .arg(row.zdpaze ? QString::number(row.zdpaze) : QString())
                   .arg(row.vymera)
                   .arg(row.building ? 13 : 2));
    }

    // Points: the grid nodes, then the middle vertices of some lines.
    w.line(QStringLiteral("&BSOBR;ID N30;STAV_DAT N2;KATUZE_KOD N6;CISLO_BODU N12;SOURADNICE_Y N10.2;"
                          "SOURADNICE_X N10.2;KODCHB_KOD N2"));
    const auto pointId = [](long long n) { return QString::number(2000000000LL + n); };
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            const size_t n = size_t(nodeIndex(i, j));
            // The last node of a row has no cell of its own column, so it takes the area of the
            // last column.
            w.line(QStringLiteral("&DSOBR;%1;0;%2;%3;%4;%5;3")
                       .arg(pointId(qint64(n)))
                       .arg(areaOf(std::min(i, cols - 1)))
                       .arg(n + 1)
                       .arg(efgCoord(nodeY[n]))
                       .arg(efgCoord(nodeX[n])));
            ++made.points;
        }

    // Boundary lines: every cell edge once, with the parcels on both sides.
    struct Line {
        long long from = 0, to = 0;
        bool middle = false, arc = false;
        double midY = 0, midX = 0;
        QString left, right;
    };
    // Edges along the rows come first, then those across: a grid of 10 by 10 cells gives 110 + 110
    // = 220 lines. The position in this list is also the line's id offset, so the order must not
    // change between the HP and SBP blocks.
    std::vector<Line> lines;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i < cols; ++i) {
            Line l;
            l.from = nodeIndex(i, j);
            l.to = nodeIndex(i + 1, j);
            // The parcel ids are those of the cells before and after the edge. On the grid's
            // outline one of them is empty, but not both, since there is at least one row and one
            // column.
            l.left = j > 0 ? parcelId((j - 1) * cols + i) : QString();
            l.right = j < rows ? parcelId(j * cols + i) : QString();
            lines.push_back(l);
        }
    for (int i = 0; i <= cols; ++i)
        for (int j = 0; j < rows; ++j) {
            Line l;
            l.from = nodeIndex(i, j);
            l.to = nodeIndex(i, j + 1);
            l.left = i > 0 ? parcelId(j * cols + i - 1) : QString();
            l.right = i < cols ? parcelId(j * cols + i) : QString();
            const size_t a = size_t(l.from), b = size_t(l.to);
            const bool arc = o.arc && cols > 1 && i == 1 && j == 0;
            // Besides the arc, inner edges such as i = 1, j = 2 or i = 3, j = 0 get a middle
            // vertex; the outline stays straight.
            if (arc || (i > 0 && i < cols && (i + j) % 3 == 0)) {
                l.middle = true;
                l.arc = arc;
                // A bend across the line: a fifth of the cell for the arc.
                const double bend = arc ? 0.05 * cell : 0.08 * cell * efgSpread(i + 7, j + 3);
                // The vertex moves along Y only, as these edges run roughly along X. With 20 m
                // cells it lies 1 m from the edge's middle for the arc and at most 1.6 m for the
                // others.
                l.midY = (nodeY[a] + nodeY[b]) / 2 + bend;
                l.midX = (nodeX[a] + nodeX[b]) / 2;
            }
            lines.push_back(l);
        }
    long long middleCount = 0;
    for (Line &l : lines)
        if (l.middle) {
            // Middle points are numbered on from the grid nodes: with 121 nodes the first has
            // offset 121 and point number 122.
            const long long n = (long long)nodeY.size() + middleCount++;
            w.line(QStringLiteral("&DSOBR;%1;0;%2;%3;%4;%5;%6")
                       .arg(pointId(n))
                       .arg(areaOf(0))
                       .arg(n + 1)
                       .arg(efgCoord(l.midY))
                       .arg(efgCoord(l.midX))
                       .arg(l.arc ? 8 : 3));
            ++made.points;
            // The middle point's number rides in midY's place from here.
            l.midY = double(n);
        }

    w.line(QStringLiteral("&BHP;ID N30;STAV_DAT N2;TYPPPD_KOD N10;PAR_ID_1 N30;PAR_ID_2 N30"));
    const auto lineId = [](size_t n) { return QString::number(4000000000LL + qint64(n)); };
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line &l = lines[n];
        // The first parcel column is always filled: on an outline edge without a left parcel the
        // right one takes its place and the second column is empty.
        const QString first = l.left.isEmpty() ? l.right : l.left;
        const QString second = l.left.isEmpty() ? QString() : l.right;
        w.line(QStringLiteral("&DHP;%1;0;1;%2;%3").arg(lineId(n), first, second));
        ++made.lines;
    }
    w.line(QStringLiteral("&BSBP;BP_ID N30;PORADOVE_CISLO_BODU N38;OB_ID N30;HP_ID N30;DPM_ID N30;"
                          "PARAMETRY_SPOJENI T100;ZVB_ID N30"));
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line &l = lines[n];
        const QString kind = l.arc ? QStringLiteral("\"16\"") : QStringLiteral("\"1\"");
        // The sequence starts again at 1 for each line, giving 1, 2 for a straight one and 1, 2, 3
        // with a middle vertex, in the order start, middle, end.
        int sequence = 0;
        const auto connect = [&](long long point) {
            w.line(QStringLiteral("&DSBP;%1;%2;;%3;;%4;")
                       .arg(pointId(point))
                       .arg(++sequence)
                       .arg(lineId(n), kind));
        };
        connect(l.from);
        if (l.middle)
            connect((long long)l.midY);
        connect(l.to);
    }

    // Label points of the parcel numbers, at the cells' middles.
    w.line(QStringLiteral("&BOP;ID N30;STAV_DAT N2;OPAR_TYPE T10;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;"
                          "TEXT T255;PAR_ID N30"));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const GeneratedParcel &p = made.parcels[size_t(r * cols + c)];
            double y = 0, x = 0;
            for (int n :
                 {nodeIndex(c, r), nodeIndex(c + 1, r), nodeIndex(c + 1, r + 1), nodeIndex(c, r + 1)}) {
                y += nodeY[size_t(n)] / 4;
                x += nodeX[size_t(n)] / 4;
            }
            // The same text form serves land and building parcels: with 10 columns, cell 1 has
            // number 2 and subdivision 2, so its label is "2/2".
            const QString label = QString::number(p.number) +
                                  (p.subdivision ? QStringLiteral("/%1").arg(p.subdivision) : QString());
            w.line(QStringLiteral("&DOP;%1;0;\"PC\";%2;%3;\"%4\";%5")
                       .arg(QString::number(7000000000LL + r * cols + c), efgCoord(y), efgCoord(x), label,
                            p.id));
        }

    // Title deeds, one for every three parcels; a person for each.
    const int deeds = o.owners ? int((made.parcels.size() + 2) / 3) : 0;
    // The deed count is rounded up: 100 parcels give 34 deeds, the last with one parcel. A deed
    // takes the cadastral area of its first parcel, even if the others lie in the next one. The
    // headers are written without owners too.
    w.line(QStringLiteral("&BTEL;ID N30;STAV_DAT N2;KATUZE_KOD N6;CISLO_TEL N4"));
    for (int t = 0; t < deeds; ++t)
        w.line(QStringLiteral("&DTEL;%1;0;%2;%3")
                   .arg(QString::number(5000000000LL + t))
                   .arg(made.parcels[size_t(t * 3)].katuze)
                   .arg(t + 1));
    made.deeds = deeds;

    const auto personId = [](long long n) { return QString::number(6000000000LL + n); };
    w.line(QStringLiteral(
        "&BOPSUB;ID N30;STAV_DAT N2;OPSUB_TYPE T10;CHAROS_KOD N2;ICO N8;NAZEV T255;JMENO T100;"
        "PRIJMENI T100;NAZEV_ULICE T48;CISLO_DOMOVNI N4;OBEC T48;PSC N5;ID_JE_1_PARTNER_BSM N30;"
        "ID_JE_2_PARTNER_BSM N30"));
    const QStringList first = {QStringLiteral("Žofie"), QStringLiteral("Jiří"), QStringLiteral("Kateřina"),
                               QStringLiteral("Tomáš")};
    const QStringList last = {QStringLiteral("Šťastná"), QStringLiteral("Dvořák"),
                              QStringLiteral("Čermáková"), QStringLiteral("Růžička")};
    const long long extra = deeds; // three more persons after one per deed
    // With 34 deeds there are 37 persons. Person 1 is the "BSM" row with partners 34 and 35, and
    // person 36 is kept for the right of kind 92. A single deed gives four ordinary persons.
    for (long long p = 0; deeds > 0 && p < deeds + 3; ++p) {
        const bool bsm = deeds > 1 && p == 1;
        if (bsm) {
            w.line(QStringLiteral("&DOPSUB;%1;0;\"BSM\";;;\"SJM\";;;;;;;%2;%3")
                       .arg(personId(p), personId(extra), personId(extra + 1)));
        } else {
            w.line(QStringLiteral("&DOPSUB;%1;0;\"OFO\";1;;;\"%2\";\"%3\";\"Lesní\";%4;\"Žďár\";59101;;")
                       .arg(personId(p), first.at(int(p % 4)), last.at(int(p % 4)))
                       .arg(p + 1));
        }
        ++made.persons;
    }

    // Shares: one per deed; the first deed has a right of kind 30 and a
    // later one of kind 92 by the last extra person.
    w.line(QStringLiteral("&BVLA;ID N30;STAV_DAT N2;OPSUB_ID N30;TEL_ID N30;TYPRAV_KOD T4;PODIL_CITATEL N10;"
                          "PODIL_JMENOVATEL N10"));
    long long share = 0;
    for (int t = 0; t < deeds; ++t) {
        const QString deed = QString::number(5000000000LL + t);
        // The first deed is held in two halves, the others whole, so the shares of each deed add
        // up to one. There is thus one share more than there are deeds.
        w.line(QStringLiteral("&DVLA;%1;0;%2;%3;\"%4\";1;%5")
                   .arg(QString::number(8000000000LL + share++), personId(t), deed,
                        t == 0 ? QStringLiteral("30") : QStringLiteral("10"))
                   .arg(t == 0 ? 2 : 1));
        if (t == 0)
            w.line(QStringLiteral("&DVLA;%1;0;%2;%3;\"92\";1;2")
                       .arg(QString::number(8000000000LL + share++), personId(extra + 2), deed));
    }
    made.shares = int(share);

    // Forest land, and one row of another kind of protection.
    w.line(QStringLiteral("&BRZO;ID N30;STAV_DAT N2;PAR_ID N30;ZPOCHR_KOD N4"));
    long long rzo = 0;
    for (const GeneratedParcel &p : made.parcels)
        if (p.forest)
            w.line(QStringLiteral("&DRZO;%1;0;%2;26").arg(QString::number(9000000000LL + rzo++), p.id));
    // The last grid parcel gets this row whether it is forest or not; in a grid of 3 by 3 cells it
    // is forest and has both rows.
    if (!made.parcels.empty())
        w.line(QStringLiteral("&DRZO;%1;0;%2;21")
                   .arg(QString::number(9000000000LL + rzo++), made.parcels.back().id));

    // Definition points of the building parcels.
    w.line(QStringLiteral("&BOBDEBO;ID N30;PAR_ID N30;SOURADNICE_Y N10.2;SOURADNICE_X N10.2"));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const GeneratedParcel &p = made.parcels[size_t(r * cols + c)];
            if (!p.building)
                continue;
            const size_t n = size_t(nodeIndex(c, r)), m = size_t(nodeIndex(c + 1, r + 1));
            // The point lies half a metre in both axes from the middle of the cell's diagonal.
            w.line(QStringLiteral("&DOBDEBO;%1;%2;%3;%4")
                       .arg(QString::number(9500000000LL + r * cols + c), p.id,
                            efgCoord((nodeY[n] + nodeY[m]) / 2 + 0.5),
                            efgCoord((nodeX[n] + nodeX[m]) / 2 + 0.5)));
        }
    // The end mark must stay the last row: the import's fuzz checks expect a file without it to
    // fail.
    w.line(QStringLiteral("&K"));

    QFile file(path);
    // Opened without text mode, so the line ends go out as they were built. On failure the result
    // has no parcels, which a successful one always has; callers test for that.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(w.out) != w.out.size())
        return {};
    return made;
}

} // namespace pluvo::cadastretest
