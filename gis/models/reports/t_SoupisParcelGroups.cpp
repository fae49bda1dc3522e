// The parcel inventory by parcel group and by compartment: the parcel
// groups of each cadastral area with their parcels, areas and the units of
// forest on them; the stands of each compartment with the parcels under
// them. Both go to the worksheet "Soupis parcel".

#include "gis/models/reports/t_SoupisParcel.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/port/codepage/CzechLetters.h"
#include "platform/port/excel/Workbook.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace pluvo {

namespace {

// Halves away from zero, to a number of decimals.
double soupisGroupsRound(double value, int decimals)
{
    // Scaling, rounding and scaling back: 0.125 to two decimals becomes 12.5, then 13, then 0.13.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// A text held as an 852 text is shown in the program's code page.
QString soupisGroups1250(const QString &text)
{
    // Only a text recognised as 852 is converted; any other comes back unchanged, so a text
    // already in the program's code page is not converted a second time.
    return DetectCodePage(ToAnsi(text)) == kDetect852 ? Convert852To1250(text) : text;
}

// The number a designation starts with, after leading blanks; 0 when none.
int soupisGroupsNumber(const QString &designation)
{
    // Reading stops at the first character that is no digit, so "12a" gives 12 and "a12" gives 0.
    int i = 0;
    while (i < designation.size() && designation[i] == u' ')
        ++i;
    int number = 0;
    // The bound on the number is tested before another digit is added, so the result never exceeds
    // 999999999 and fits an int; further digits are ignored.
    for (; i < designation.size() && designation[i].isDigit() && number < 100000000; ++i)
        number = number * 10 + designation[i].digitValue();
    return number;
}

// Parcels in the cadastre's order (building parcels first, each kind by
// number, then subdivision); equal ones keep their order.
void soupisGroupsSortParcels(std::vector<Tgis_Parcela *> &parcels)
{
    // Must stay a stable sort: parcels that compare equal keep the order in which the group lists
    // them.
    std::stable_sort(parcels.begin(), parcels.end(), Tgis_Parcela::ListedBefore);
}

// In Excel's number formats "@" makes a cell a text cell.
const QString kSoupisGroupsText = QStringLiteral("@");
const QString kSoupisGroupsHectares = QStringLiteral("0.0000");
const QString kSoupisGroupsRounded = QStringLiteral("0.00");
// Red, the colour the error line of a group is written in.
constexpr quint32 kSoupisGroupsRed = 0xFF0000;

} // namespace

// The four sums of one cadastral area.
struct TSoupisParcel::SkpSums {
    double groups = 0;        // V: the group areas
    double groupsRounded = 0; // VZ: the rounded group areas
    double standGroups = 0;   // P: the rounded stand-group areas
    double used = 0;          // U: the used areas
};

// The forest found on a group's parcels: the units of forest (compartment,
// its entries, their stand-group names) and the stand groups, each once.
struct TSoupisParcel::SkpForest {
    // The maps and the set drop duplicates but sort as text, where "10" comes before "2";
    // ordered() puts the numbers right.
    std::map<QString, std::map<QString, std::set<QString>>> tree;
    // Remembers which stand groups have been added to standGroupArea. It is kept over all parcels
    // of the group, also when the tree is emptied for each parcel.
    std::set<const Tgis_PorostniSkupina *> standGroups; // identity only
    double standGroupArea = 0;                          // hectares

    // The compartments in order of their numbers, each with its entries in
    // text order and their stand-group names in order of their numbers.
    std::vector<std::pair<QString, std::vector<std::pair<QString, QStringList>>>> ordered() const
    {
        // Builds a sorted copy and leaves the tree as it is, so it can be called again after more
        // parcels were added.
        std::vector<std::pair<QString, std::vector<std::pair<QString, QStringList>>>> out;
        for (const auto &[compartment, entries] : tree) {
            std::vector<std::pair<QString, QStringList>> below;
            for (const auto &[entry, names] : entries) {
                QStringList list(names.begin(), names.end());
                // The names arrive in text order, and the stable sort keeps that order among names
                // with the same leading number: "101a" stays before "101b", and both come before
                // "102".
                std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
                    return soupisGroupsNumber(a) < soupisGroupsNumber(b);
                });
                below.emplace_back(entry, list);
            }
            out.emplace_back(compartment, below);
        }
        // Compartments follow the same rule as the names: "2" comes before "10", and equal numbers
        // stay in text order.
        std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
            return soupisGroupsNumber(a.first) < soupisGroupsNumber(b.first);
        });
        return out;
    }
};

namespace {

// The group's parcels that have a part `passes` (asked with none for a
// parcel without parts), then the parcel of each of the group's own parts
// that passes; each parcel once.
std::vector<Tgis_Parcela *> soupisGroupsParcels(Tgis_SkupinaParcel *group,
                                                const std::function<bool(const Tgis_ParcelaCast *)> &passes)
{
    // A vector with a linear search rather than a set, so that the parcels stay in the order
    // found.
    std::vector<Tgis_Parcela *> parcels;
    auto take = [&](Tgis_Parcela *parcel) {
        // Drops a null parcel, as a part may have none, and a parcel already taken through the
        // group's own list.
        if (parcel && std::find(parcels.begin(), parcels.end(), parcel) == parcels.end())
            parcels.push_back(parcel);
    };
    if (TEntity *own = group->Parcely())
        for (TElement *e : own->Children())
            if (auto *parcel = dynamic_cast<Tgis_Parcela *>(e)) {
                // A parcel without parts is decided here by passes(nullptr). For the others the
                // loop below asks part by part and stops asking once one has passed.
                bool hit = !parcel->FirstPart() && passes(nullptr);
                for (TElement *c : parcel->Children())
                    if (auto *part = dynamic_cast<Tgis_ParcelaCast *>(c); part && !hit)
                        hit = passes(part);
                if (hit)
                    take(parcel);
            }
    // Adds the parcels of which the group holds only parts. Here the part itself must pass, not
    // just some part of its parcel.
    if (TEntity *parts = group->ParCasti())
        for (TElement *e : parts->Children())
            if (auto *part = dynamic_cast<Tgis_ParcelaCast *>(e); part && passes(part))
                take(part->Parcela());
    return parcels;
}

// An entry's text: its name and, when it has any, "(" + its stand-group
// names joined by blanks + ")".
QString soupisGroupsEntry(const std::pair<QString, QStringList> &entry)
{
    // Gives for example "A(101 102)", or just "A" when no stand-group name was kept.
    return entry.second.isEmpty()
               ? entry.first
               : entry.first + QStringLiteral("(") + entry.second.join(u' ') + QStringLiteral(")");
}

} // namespace

// Writes one cadastral area: headings, the rows of each group, the totals, then the list of group
// 0. All the methods it calls write at m_lastRow and move it on, so their order is the order of
// the sheet. An area without parcel groups writes nothing.
void TSoupisParcel::processKatastrBySkp(Tgis_Katastr *givenArea)
{
    if (!givenArea || givenArea->NoSkupinaParcel())
        return;
    // Held weakly because messages are processed inside the group loop, and the area may be gone
    // when control returns.
    WeakRef<Tgis_Katastr> area(givenArea);
    const QString prefix = QStringLiteral("Katastr: ") + givenArea->GetName() + QStringLiteral("  ");
    SetProgressText(prefix);
    TEntity *valid = ValidSKP();
    Tgis_SkupinyParcel *list = givenArea->SkupinyParcel();
    // With the filter on, an area with none of its groups in ValidSKP is left out altogether,
    // headings and totals included. This has to be decided before the header is written.
    if (m_filterSkp && std::none_of(list->Children().begin(), list->Children().end(),
                                    [&](TElement *g) { return valid->IndexOf(g) >= 0; }))
        return;
    writeKatastrHeaderBySkp(givenArea);
    SkpSums sums;

    // A copy of the group list, ordered by the parcel numbers of the groups'
    // comments when asked; the model keeps its own order.
    std::vector<Tgis_SkupinaParcel *> ordered;
    for (TElement *e : list->Children())
        if (auto *group = dynamic_cast<Tgis_SkupinaParcel *>(e))
            ordered.push_back(group);
    if (m_skpComment) {
        std::vector<std::pair<std::pair<int, int>, Tgis_SkupinaParcel *>> keyed;
        for (Tgis_SkupinaParcel *group : ordered) {
            // The comment read as a parcel name: number, "/", subdivision.
            Owned<Tgis_Parcela> named(new Tgis_Parcela);
            // A temporary parcel does the parsing: a comment "45/2" gives number 45 and
            // subdivision 2. The keys are stored beside the groups so that each comment is parsed
            // once and not at every comparison.
            named->SetName(group->Comment());
            keyed.push_back({{named->PARCIS(), named->PARPOD()}, group});
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
            return ParcelNumberKind::ListedBefore(a.first.first, a.first.second, b.first.first, b.first.second);
        });
        // Each group got exactly one key, so both vectors have the same length and can be copied
        // by index.
        for (size_t i = 0; i < keyed.size(); ++i)
            ordered[i] = keyed[i].second;
    }
    // The loop works on weak references, so a group deleted while messages are processed reads as
    // null and is skipped.
    std::vector<WeakRef<Tgis_SkupinaParcel>> groups(ordered.begin(), ordered.end());

    WeakRef<Tgis_SkupinaParcel> groupZero;
    for (const WeakRef<Tgis_SkupinaParcel> &ref : groups) {
        Tgis_SkupinaParcel *group = ref;
        if (!group)
            continue;
        // Noted ahead of the filter test below, so the list of group 0 is written whether or not
        // ValidSKP holds that group. It comes after the totals because its areas are not part of
        // them.
        if (group->Cislo() == 0)
            groupZero = group;
        SetProgressText(prefix + QStringLiteral("skp:") +
                        (m_skpComment ? group->Comment() : group->GetName()));
        // Lets the program handle its events during a long run. Whatever was read from the model
        // before this call has to be checked again after it.
        ProcessPendingMessages();
        // Read again from the weak reference, as the pointer taken before the messages were
        // processed may no longer be valid.
        group = ref;
        if (!group || !area || !m_sheet)
            continue;
        if (m_filterSkp && ValidSKP()->IndexOf(group) < 0)
            continue;
        // Group 0 passes through here too, but the method returns at once for it.
        processSkupinaParcel(group, sums);
    }
    // The workbook may have been given up while messages were processed; there is then nowhere to
    // write the totals.
    if (!m_sheet)
        return;

    excel::Sheet &sheet = *m_sheet;
    const int r = m_lastRow;
    // The totals stand in the same columns as the values of the groups: exact areas in 5, rounded
    // ones in 6, stand-group areas in 7.
    sheet.setString(r, 1, QStringLiteral("SOUČET:"));
    sheet.setNumber(r, 5, sums.groups);
    sheet.setNumberFormat({r, 5, r, 5}, kSoupisGroupsHectares);
    sheet.setNumber(r, 6, sums.groupsRounded);
    sheet.setNumberFormat({r, 6, r, 6}, kSoupisGroupsRounded);
    if (m_obce) {
        sheet.setFontBold({r, 5, r, 6}, true);
    } else {
        sheet.setNumber(r, 7, sums.standGroups);
        sheet.setNumberFormat({r, 7, r, 7}, kSoupisGroupsRounded);
        // The used area is summed only outside the municipal layout, so its row exists only here.
        // With the totals on row 40 it stands on row 42, and the next output starts on row 44.
        sheet.setString(r + 2, 1, QStringLiteral("SOUČET UŽITÝCH PLOCH A VÝMĚR:"));
        sheet.setNumber(r + 2, 6, sums.used);
        sheet.setFontBold({r + 2, 6, r + 2, 6}, true);
        sheet.setNumberFormat({r + 2, 6, r + 2, 6}, kSoupisGroupsRounded);
    }
    // Past the used-area row too, so that group 0's list does not land on
    // it.
    m_lastRow += m_obce ? 2 : 4;
    if (Tgis_SkupinaParcel *group = groupZero)
        processGroupZero(group);
}

// Writes the title and the column headings at m_lastRow. The column numbers here must agree with
// those in processSkupinaParcel, processParcelaBySkp and processGroupZero, which write the values
// under them. m_sheet must be set.
void TSoupisParcel::writeKatastrHeaderBySkp(Tgis_Katastr *area)
{
    excel::Sheet &sheet = *m_sheet;
    const int r = m_lastRow;
    writeKatastrTitle(area);
    const int h = r + 1;
    sheet.setString(h, 1, QStringLiteral("SK.PARC."));
    sheet.setString(h, 2, m_obce ? QStringLiteral("KN/PK") : QStringLiteral("ČÁST"));
    sheet.setString(h, 3, QStringLiteral("PARCELA"));
    sheet.setString(h, 4, QStringLiteral("PODL."));
    sheet.setString(h, 5, QStringLiteral("VÝMĚRA"));
    sheet.setString(h, 6, QStringLiteral("ZAOK.VÝM."));
    sheet.setColumnWidth(6, 6, 10);
    if (m_obce) {
        sheet.setString(h, 7, QStringLiteral("JED.ROZ.LESA"));
        sheet.setColumnWidth(7, 7, 16);
    } else {
        sheet.setString(h, 7, QStringLiteral("PLOCHA"));
        // Column 8 carries no heading and no values; it is a narrow gap between the areas and the
        // codes.
        sheet.setColumnWidth(8, 8, 1);
        sheet.setString(h, 9, QStringLiteral("KÓD LHP"));
        sheet.setString(h, 10, QStringLiteral("JED.ROZ.LESA"));
        sheet.setColumnWidth(10, 10, 16);
    }
    sheet.setHorizontalAlignment({h, 1, h, 10}, QStringLiteral("center"));
    int c = 11;
    for (const QString &name : CommaTextNames(m_dynamicProps) + CommaTextNames(m_parDynamicProps))
        sheet.setString(h, c++, name);
    // The title is on row r, the headings on r + 1, row r + 2 stays empty and the first group
    // starts on r + 3.
    m_lastRow = r + 3;
}

// Writes the rows of one group and then its sums, which it also adds to the sums of the area.
// processParcelaBySkp writes the parcels and collects their forest in `forest`; the stand-group
// area and, with PRLBySKP, the unit-of-forest lines are taken from there afterwards. Group 0 and
// groups with neither parcels nor parts write nothing.
void TSoupisParcel::processSkupinaParcel(Tgis_SkupinaParcel *group, SkpSums &sums)
{
    if (group->Cislo() == 0 || (group->NoParcela() && group->NoParcast()))
        return;
    // The group's parcels, then the parcels of its parts not yet listed.
    std::vector<Tgis_Parcela *> parcels =
        soupisGroupsParcels(group, [](const Tgis_ParcelaCast *) { return true; });
    // Filtered before anything is written, so a group left without parcels leaves no label behind.
    if (m_pupflNe)
        std::erase_if(parcels, [](const Tgis_Parcela *p) { return !p->PUPFL(); });
    if (parcels.empty())
        return;

    excel::Sheet &sheet = *m_sheet;
    // The municipal layout names the group once, on the row of its first parcel. The other layout
    // puts the group number on every parcel row instead.
    if (m_obce) {
        if (m_skpComment) {
            sheet.setString(m_lastRow, 1, group->Comment());
            sheet.setNumberFormat({m_lastRow, 1, m_lastRow, 1}, kSoupisGroupsText);
        } else {
            sheet.setString(m_lastRow, 1, group->GetName());
        }
    }
    soupisGroupsSortParcels(parcels);
    // Starts at the number of parcels and drops by one for each that wrote no row. The result
    // decides whether the group gets an error line, shares the row of its one parcel, or gets a
    // sum row of its own.
    int written = int(parcels.size());
    double groupArea = 0;
    SkpForest forest;
    for (Tgis_Parcela *parcel : parcels)
        if (!processParcelaBySkp(parcel, group, forest, groupArea))
            --written;
    // The error line takes a row of its own and the group's values follow on the next one. They
    // are zero, since a refused parcel adds neither area nor forest.
    if (written == 0) {
        const int r = m_lastRow;
        sheet.setString(r, 1, group->GetName() + QStringLiteral(" ERROR: buď malá plocha nebo lin kresba!"));
        sheet.setFontColor({r, 1, r, 1}, kSoupisGroupsRed);
        sheet.setFontBold({r, 1, r, 1}, true);
        ++m_lastRow;
    } else if (written < 2) {
        // A single parcel: the group's values go on its row.
        --m_lastRow;
    }

    // Rounded before it is added, so that the area's total equals the sum of the figures printed
    // in column 7.
    const double standGroupArea = soupisGroupsRound(forest.standGroupArea, 2);
    sums.standGroups += standGroupArea;
    const int r = m_lastRow;
    sheet.setNumber(r, 5, groupArea);
    sheet.setNumberFormat({r, 5, r, 5}, kSoupisGroupsHectares);
    sums.groups += groupArea;
    // The two totals can differ: two groups of 1.2345 give 2.4690 in the exact sum, but 1.23 +
    // 1.23 = 2.46 in the rounded one.
    const double rounded = soupisGroupsRound(groupArea, 2);
    sheet.setNumber(r, 6, rounded);
    sheet.setNumberFormat({r, 6, r, 6}, kSoupisGroupsRounded);
    sums.groupsRounded += rounded;
    if (!m_obce) {
        sheet.setNumber(r, 7, standGroupArea);
        sheet.setNumberFormat({r, 7, r, 7}, kSoupisGroupsRounded);
        // The quality of the group says which of the two areas is used.
        if (group->KVAL_P() == 1) {
            // The bold figure is the one added to the used area, so the bold cells of the area add
            // up to the total written at its end.
            sheet.setFontBold({r, 6, r, 6}, true);
            sums.used += rounded;
        } else {
            sheet.setFontBold({r, 7, r, 7}, true);
            sums.used += standGroupArea;
        }
    }
    // Here processParcelaBySkp has already written the units of forest beside each parcel. Moving
    // on by two leaves one empty row before the next group.
    if (!m_prlBySkp) {
        m_lastRow += 2;
        return;
    }
    // The group's unit-of-forest lines, no longer than MaxPRLRowChars.
    if (m_maxPrlRowChars == 0)
        m_maxPrlRowChars = 40;
    QStringList lines;
    for (const auto &[compartment, entries] : forest.ordered()) {
        bool firstOfCompartment = true;
        for (const auto &entry : entries) {
            // The compartment is named only before its first entry; its further entries follow
            // directly.
            const QString piece = (firstOfCompartment ? compartment + QStringLiteral(" ") : QString()) +
                                  soupisGroupsEntry(entry);
            // The 2 allows for the ", " between compartments and is counted for every piece. With
            // a limit of 40, a line of 30 characters still takes a piece of 8 (30 + 8 + 2 = 40),
            // while one of 9 starts a new line. A piece longer than the limit is not cut but gets
            // a line of its own.
            if (lines.isEmpty() || lines.last().size() + piece.size() + 2 > m_maxPrlRowChars)
                lines << piece;
            else
                lines.last() += (firstOfCompartment ? QStringLiteral(", ") : QString()) + piece;
            firstOfCompartment = false;
        }
    }
    // The column headed "JED.ROZ.LESA" in the layout chosen by writeKatastrHeaderBySkp.
    const int column = m_obce ? 7 : 10;
    // The first line shares the row with the group's sums; further ones go below it.
    for (const QString &line : lines)
        sheet.setString(m_lastRow++, column, line);
    // After the last line this leaves one empty row. Without lines it only steps past the row of
    // the sums.
    ++m_lastRow;
}

// Writes the row of one parcel and adds its area to groupArea and its forest to `forest`. Returns
// false, with nothing written or added, when the parcel has no parts or no forest was found on it;
// the caller counts on that to know how many rows there are.
bool TSoupisParcel::processParcelaBySkp(Tgis_Parcela *parcel, Tgis_SkupinaParcel *group, SkpForest &forest,
                                        double &groupArea)
{
    double area = 0;
    bool hasParts = false;
    for (TElement *e : parcel->Children())
        if (auto *part = dynamic_cast<Tgis_ParcelaCast *>(e)) {
            hasParts = true;
            // A parcel can be divided among several groups, so only the parts belonging to this
            // one count.
            if (part->SkupinaParcel() == group)
                area += part->Vymera();
        }
    if (!hasParts)
        return false;
    const ParcelOverlay overlay = OverlayParcel(parcel, group);
    if (overlay.units.empty())
        return false;
    // For a partly forested parcel the sum of its parts is replaced by a share of MultiVymera() in
    // proportion to the forest found. With Plocha() 10000, a difference of 2500 and MultiVymera()
    // 1.2 this is 7500 * 1.2 / 10000 = 0.9. The test for a positive Plocha() keeps the division
    // from a zero divisor.
    if (overlay.partial && parcel->Plocha() > 0)
        area = soupisGroupsRound(
            (parcel->Plocha() - overlay.difference) * parcel->MultiVymera() / parcel->Plocha(), 4);
    // Added only after both refusals above, so the group's sum covers just the parcels that have a
    // row.
    groupArea += area;

    excel::Sheet &sheet = *m_sheet;
    const int r = m_lastRow;
    if (m_obce) {
        sheet.setString(r, 2, parcel->PK() ? QStringLiteral("PK") : QStringLiteral("KN"));
    } else {
        sheet.setNumber(r, 1, group->Cislo());
        // For a partial parcel this mark is replaced by "čp." further down, so "č." remains only
        // on a Multiparcela() whose overlay is not partial.
        if (parcel->Multiparcela() || overlay.partial)
            sheet.setString(r, 2, QStringLiteral("č."));
    }
    WriteSoupisParcelNumber(sheet, r, 3, *parcel);
    if (parcel->PARPOD() > 0)
        sheet.setNumber(r, 4, parcel->PARPOD());
    sheet.setNumber(r, 5, area);
    sheet.setNumberFormat({r, 5, r, 5}, kSoupisGroupsHectares);
    if (!m_obce) {
        sheet.setNumber(r, 9, group->KATPAR_KOD());
        if (overlay.partial) {
            sheet.setString(r, 2, QStringLiteral("čp."));
            if (m_test) {
                // With Test on, shows the square metres of the parcel on which no forest was
                // found.
                sheet.setNumber(r, 7, soupisGroupsRound(overlay.difference, 2));
                sheet.setNumberFormat({r, 7, r, 7}, kSoupisGroupsHectares);
            }
        }
    }

    // The units of forest: of this parcel, or of the whole group.
    if (!m_prlBySkp)
        forest.tree.clear();
    // By parcel the tree has just been emptied and holds this parcel's units alone; by group it
    // grows from parcel to parcel. The set of stand groups and their area grow in both cases.
    for (Tgis_ForestUnit *unit : overlay.units) {
        auto *standGroup = dynamic_cast<Tgis_PorostniSkupina *>(unit);
        if (!standGroup)
            continue;
        // insert() reports whether the stand group is new. One that lies under several parcels of
        // the group is therefore added once, and with its whole area, not just the piece on this
        // parcel.
        if (forest.standGroups.insert(standGroup).second)
            forest.standGroupArea += standGroup->Plocha();
        const QString compartment = standGroup->GetPropertyStringByName(QStringLiteral("Oddeleni"));
        const QString entry = standGroup->GetPropertyStringByName(m_prlPorost ? QStringLiteral("Porost")
                                                                              : QStringLiteral("Dilec"));
        // The lookup creates the compartment and the entry even when no name is added below, so
        // they are listed without brackets.
        std::set<QString> &names = forest.tree[compartment][entry];
        // Only names whose leading number is from 100 to 1000 are kept: "101" is listed, "12a" is
        // not.
        const int number = soupisGroupsNumber(standGroup->GetName());
        if (number >= 100 && number <= 1000)
            names.insert(standGroup->GetName());
    }
    // The text is left to processSkupinaParcel, which writes it once for the whole group; here
    // only the parcel's row is closed.
    if (m_prlBySkp) {
        ++m_lastRow;
        return true;
    }
    // Five compartments a line.
    QString text;
    // Counts the compartments. The sixth has index 5, so it first writes out the line of five and
    // then begins a new one without a leading comma.
    int index = 0;
    for (const auto &[compartment, entries] : forest.ordered()) {
        if (index > 0 && index % 5 == 0) {
            sheet.setString(m_lastRow++, 10, text);
            text.clear();
        } else if (index > 0) {
            text += QStringLiteral(",");
        }
        text += compartment + QStringLiteral(" ");
        for (const auto &entry : entries)
            text += soupisGroupsEntry(entry);
        ++index;
    }
    // Writes the last, possibly shorter line. The first line lands on the parcel's own row,
    // because m_lastRow has not moved since that row was written.
    if (!text.isEmpty())
        sheet.setString(m_lastRow++, 10, text);
    return true;
}

// Lists the parcels of group 0 under a heading of their own, with no forest overlay and no effect
// on the totals. When no parcel passes the filter, not even the heading is written.
void TSoupisParcel::processGroupZero(Tgis_SkupinaParcel *group)
{
    // A filter that is no geometry filters nothing.
    TElement *given = m_filterParZarNe;
    TRectEntity *filter = dynamic_cast<TGeometry *>(given) || dynamic_cast<TGeometryElement *>(given)
                              ? dynamic_cast<TRectEntity *>(given)
                              : nullptr;
    // Without a filter everything passes, also a parcel without parts. With one, the part's own
    // point must lie on the filter's geometry, so a parcel without parts never passes.
    auto passes = [&](const Tgis_ParcelaCast *part) {
        return !filter || (part && filter->IsHitByXY(part->GetX(), part->GetY(), 0));
    };
    const std::vector<Tgis_Parcela *> parcels = soupisGroupsParcels(group, passes);
    if (parcels.empty())
        return;

    excel::Sheet &sheet = *m_sheet;
    sheet.setString(m_lastRow++, 1, QStringLiteral("Parcely s výměrou pod 0,0050 ha:"));
    for (Tgis_Parcela *parcel : parcels) {
        const int r = m_lastRow;
        WriteSoupisParcelNumber(sheet, r, 3, *parcel);
        if (parcel->PARPOD() > 0)
            sheet.setNumber(r, 4, parcel->PARPOD());
        double area = 0;
        // This value stays when the parcel has no passing part; otherwise the code of the last
        // passing part is written.
        int kind = 11;
        for (TElement *c : parcel->Children())
            if (auto *part = dynamic_cast<Tgis_ParcelaCast *>(c); part && passes(part)) {
                // Uses the same test that chose the parcel, so parts outside the filter do not add
                // to its area.
                area += part->Vymera();
                kind = part->KATPAR_KOD();
            }
        sheet.setNumber(r, 5, area);
        sheet.setNumberFormat({r, 5, r, 5}, kSoupisGroupsHectares);
        if (!m_obce)
            sheet.setNumber(r, 9, kind);
        ++m_lastRow;
    }
    m_lastRow += 2;
}

// --- by compartment ----------------------------------------------------------

void TSoupisParcel::PrepareODDs()
{
    // Emptied first, so a second run does not list compartments twice and a missing model leaves
    // the list empty rather than out of date.
    TEntity *odds = ODDs();
    odds->Clear();
    Tgis_ForestModel *model = ForestModel();
    if (!model)
        return;
    model->SetSort(true);
    // Only the first child of the model is looked at; if it is no Tgis_LHC, the list stays empty.
    auto *lhc = model->NoElements() ? nullptr : dynamic_cast<Tgis_LHC *>(model->Children().front());
    if (!lhc || lhc->NoItems())
        return;
    std::vector<Tgis_Oddeleni *> compartments;
    for (Tgis_ForestUnit *district : lhc->Units())
        if (auto *ls = dynamic_cast<Tgis_LS *>(district))
            for (Tgis_ForestUnit *unit : ls->Units())
                if (auto *compartment = dynamic_cast<Tgis_Oddeleni *>(unit))
                    compartments.push_back(compartment);
    // Sorted after all districts are gathered, so the compartments run by number across districts;
    // equal numbers keep the order of their districts.
    std::stable_sort(compartments.begin(), compartments.end(),
                     [](const Tgis_Oddeleni *a, const Tgis_Oddeleni *b) { return a->Cislo() < b->Cislo(); });
    for (Tgis_Oddeleni *compartment : compartments)
        odds->AddElement(compartment);
}

// Writes the heading row for the rows of processPorost, so the order of this list and the column
// numbers there must be changed together. The eleven fixed headings fill columns 1 to 11, and the
// names of the extra properties start in column 12.
void TSoupisParcel::writeOddsHeader()
{
    QStringList headings{QStringLiteral("ODDĚLENÍ"), QStringLiteral("DÍLEC"),
                         QStringLiteral("POROST"),   m_byPsk ? QStringLiteral("SKUPINA") : QString(),
                         QStringLiteral("KATASTR"),  QStringLiteral("NAZEV KU"),
                         QStringLiteral("PARCIS"),   QStringLiteral("PARPOD"),
                         QStringLiteral("PARVYM"),   QStringLiteral("PLOCHA"),
                         QStringLiteral("Cela")};
    headings << CommaTextNames(m_dynamicProps) << CommaTextNames(m_parDynamicProps);
    // The column is the position in the list plus one. Without ByPSK the fourth heading is empty:
    // its cell is skipped, but its place still counts, so "KATASTR" stays in column 5.
    for (int c = 0; c < headings.size(); ++c)
        if (!headings[c].isEmpty())
            m_sheet->setString(m_lastRow, c + 1, headings[c]);
    ++m_lastRow;
}

// Collects the stands of all sub-compartments first and then hands them to processPorost one at a
// time. They are held weakly because messages are processed between them; a stand that has gone by
// then, or a sheet that has, is passed over.
void TSoupisParcel::processOddeleni(Tgis_Oddeleni *compartment)
{
    if (compartment->NoItems())
        return;
    SetProgressText(QStringLiteral("Oddělení: ") + compartment->GetName() + QStringLiteral("  "));
    std::vector<WeakRef<Tgis_Porost>> stands;
    for (Tgis_ForestUnit *sub : compartment->Units())
        if (auto *dilec = dynamic_cast<Tgis_Dilec *>(sub))
            for (Tgis_ForestUnit *unit : dilec->Units())
                if (auto *stand = dynamic_cast<Tgis_Porost *>(unit))
                    stands.emplace_back(stand);
    for (const WeakRef<Tgis_Porost> &ref : stands) {
        ProcessPendingMessages();
        if (Tgis_Porost *stand = ref; stand && m_sheet)
            processPorost(stand);
    }
}

// Finds the pieces of the line network belonging to the stand, adds their areas up by parcel and
// writes one row per parcel. It first limits the search to the stand's box, then lets piecesNear
// supply the pieces, and sorts and writes only when all are counted, since pieces of one parcel do
// not arrive together.
void TSoupisParcel::processPorost(Tgis_Porost *stand)
{
    // The parcels under the stand: per parcel (and, with ByPSK, per stand
    // group) the area of the pieces on it.
    struct Entry {
        // The stand group of the first piece counted here. Without ByPSK, pieces of other stand
        // groups may be added to the same entry, but the extra properties are read from this one.
        Tgis_PorostniSkupina *standGroup;
        Tgis_Parcela *parcel;
        // The first part of the parcel that was hit; the extra parcel properties are read from it.
        Tgis_ParcelaCast *part;
        // In square metres; divided by 10000 when the row is written.
        double area;
    };
    std::vector<Entry> entries;
    // The stand's box over its stand groups' areas.
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    // The box starts inside out, so any geometry replaces its limits. If no unit has one, minX
    // stays above maxX, which the test below takes as nothing to do.
    for (Tgis_ForestUnit *unit : stand->Units())
        if (unit->Geometry()) {
            minX = std::min(minX, unit->MinX());
            minY = std::min(minY, unit->MinY());
            maxX = std::max(maxX, unit->MaxX());
            maxY = std::max(maxY, unit->MaxY());
        }
    // The line network must have been built by PrepareQTree before; without it no pieces can be
    // formed.
    if (!m_levelQt || minX > maxX)
        return;
    // The parcel parts near the stand. Parcels may overlap (an imported
    // cadastral file over the parcels drawn before): a piece counts for
    // every parcel it lies on, not only the first one found.
    std::vector<Tgis_ParcelaCast *> near;
    // The model the parcel selector was connected to: the project's, else
    // the one given.
    if (Tgis_ParcelModel *model = PMSelector()->ParcelModel())
        for (TElement *a : model->Children())
            if (auto *area = dynamic_cast<Tgis_Katastr *>(a); area && area->Parcely())
                for (TElement *p : area->Parcely()->Children())
                    if (auto *parcel = dynamic_cast<Tgis_Parcela *>(p))
                        for (TElement *c : parcel->Children())
                            if (auto *part = dynamic_cast<Tgis_ParcelaCast *>(c);
                                part && part->Geometry() && part->MinX() <= maxX && minX <= part->MaxX() &&
                                part->MinY() <= maxY && minY <= part->MaxY())
                                near.push_back(part);
    TForestModelSelector *forest = FMSelector();
    // The box also takes in pieces of neighbouring stands. The selector finds the stand group
    // under each piece's inside point, and pieces of another stand, or with no stand group, are
    // dropped. X and Y must be set before DoIt, and ActualFrame read after it.
    piecesNear(minX, minY, maxX, maxY, [&](TAreaElement &piece, double x, double y) {
        forest->SetX(x);
        forest->SetY(y);
        forest->DoIt();
        auto *frame = dynamic_cast<Tgis_PorostniSkupina *>(forest->ActualFrame());
        if (!frame || frame->Get_Porost() != stand)
            return;
        Tgis_PorostniSkupina *key = m_byPsk ? frame : nullptr;
        // Parcels this piece has already been counted for. If several parts of one parcel lie
        // under the point, the area is still added once.
        std::vector<const Tgis_Parcela *> counted;
        for (Tgis_ParcelaCast *part : near) {
            Tgis_Parcela *parcel = part->Parcela();
            if (!parcel || x < part->MinX() || part->MaxX() < x || y < part->MinY() || part->MaxY() < y ||
                std::find(counted.begin(), counted.end(), parcel) != counted.end() || !part->IsHitByXY(x, y, 0.0))
                continue;
            counted.push_back(parcel);
            // With ByPSK a parcel gets one entry per stand group, otherwise a single one for the
            // whole stand.
            auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry &e) {
                return e.parcel == parcel && (!m_byPsk || e.standGroup == key);
            });
            if (it == entries.end()) {
                entries.push_back({frame, parcel, part, 0});
                it = entries.end() - 1;
            }
            // The whole piece is added to every parcel under its inside point, so where parcels
            // overlap the rows can add up to more than the area of the stand.
            it->area += piece.GetArea();
        }
    });

    // One block per stand, or per stand group.
    std::vector<Tgis_PorostniSkupina *> blocks;
    if (m_byPsk) {
        for (const Entry &e : entries)
            if (std::find(blocks.begin(), blocks.end(), e.standGroup) == blocks.end())
                blocks.push_back(e.standGroup);
        // In order of the stand groups' numbers, not of the pieces found.
        std::stable_sort(blocks.begin(), blocks.end(),
                         [](const Tgis_PorostniSkupina *a, const Tgis_PorostniSkupina *b) {
                             return soupisGroupsNumber(a->GetName()) < soupisGroupsNumber(b->GetName());
                         });
    } else {
        // One empty block stands for the whole stand; the choice of rows below does not look at
        // the block without ByPSK.
        blocks.push_back(nullptr);
    }
    excel::Sheet &sheet = *m_sheet;
    const QStringList dynamicNames = CommaTextNames(m_dynamicProps);
    const QStringList partNames = CommaTextNames(m_parDynamicProps);
    for (Tgis_PorostniSkupina *block : blocks) {
        // Pointers into `entries`, which must not grow from here on, or they would become invalid.
        std::vector<const Entry *> rows;
        for (const Entry &e : entries)
            if (!m_byPsk || e.standGroup == block)
                rows.push_back(&e);
        std::stable_sort(rows.begin(), rows.end(), [](const Entry *a, const Entry *b) {
            return Tgis_Parcela::ListedBefore(a->parcel, b->parcel);
        });
        for (const Entry *e : rows) {
            const double hectares = e->area / 10000.0;
            // The tolerance is in hectares here. With 0.001, a sliver of 5 square metres (0.0005
            // ha) gets no row; a tolerance of 0 keeps every row.
            if (m_tolerance > 0 && hectares < m_tolerance)
                continue;
            const int r = m_lastRow;
            sheet.setValue(r, 1, stand->GetPropertyStringByName(QStringLiteral("Oddeleni")));
            sheet.setValue(r, 2, stand->GetPropertyStringByName(QStringLiteral("Dilec")));
            sheet.setValue(r, 3, stand->GetName());
            if (m_byPsk)
                sheet.setString(r, 4, e->standGroup->GetName());
            sheet.setNumber(r, 5, e->parcel->KU_KOD());
            if (Tgis_Katastr *area = e->parcel->Katastr())
                sheet.setString(r, 6, soupisGroups1250(area->Nazev()));
            WriteSoupisParcelNumber(sheet, r, 7, *e->parcel);
            sheet.setNumber(r, 8, e->parcel->PARPOD());
            sheet.setNumber(r, 9, SoupisHectares(e->parcel->Vymera()));
            sheet.setNumber(r, 10, SoupisHectares(hectares));
            // 1 when the parcel lies under this stand, or stand group, as a whole: its area and
            // the area found differ by no more than the tolerance. The unrounded area is compared:
            // 0.5 against 0.4995 with a tolerance of 0.001 gives 1.
            sheet.setNumber(r, 11, std::abs(e->parcel->Plocha_ha() - hectares) <= m_tolerance ? 1 : 0);
            // First column after the fixed ones. It moves on also when a property is missing, so
            // that the values stay under their headings.
            int c = 12;
            for (const QString &name : dynamicNames) {
                if (e->standGroup->HasPropertyByName(name))
                    sheet.setString(r, c, soupisGroups1250(e->standGroup->GetPropertyStringByName(name)));
                ++c;
            }
            for (const QString &name : partNames) {
                if (e->part && e->part->HasPropertyByName(name))
                    sheet.setString(r, c, e->part->GetPropertyStringByName(name));
                ++c;
            }
            ++m_lastRow;
        }
    }
}

} // namespace pluvo
