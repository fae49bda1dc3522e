// The MZD requirement rows of a plan: splitting compact rows, generating
// rows from the decree table for every management set, and expanding rows
// into the species rows of their decree row.

#include "forest/codelists/ForestFiles.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/MzdDecree.h"
#include "forest/plan/CiselPluvo.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

namespace {

constexpr const char *kMzdRowsUnit = "MzdRows";

// The items of a "$"-separated text; a text without "$" (also the empty
// one) is one item.
QStringList dollarItems(const QString &text)
{
    return text.split(QLatin1Char('$'));
}

// The items of a decree list ("1L7,1L8," or ",BK,BR,"), without empty ones.
QStringList decreeItems(const QString &list)
{
    return list.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The last decree row within 8 rows of `base` with the same forest-type
// text and that main-species mark; 0 when none.
int nearbyRowOfGroup(int base, const QString &group, QStringList *trace = nullptr)
{
    // The window is cut at both ends of the decree table: base 5 searches rows 1 to 13. The base
    // row is tested too, so it is found when it carries the wanted mark itself and no later row in
    // the window does.
    const strlt_MZD baseRow = MZDRecordByIndex(base);
    int found = 0;
    for (int j = std::max(1, base - 8); j <= std::min(kMzdDecreeRows, base + 8); ++j) {
        const strlt_MZD r = MZDRecordByIndex(j);
        // Each comparison is written down before it is made, so that a failed search can show the
        // user what was tested.
        if (trace)
            trace->append(QStringLiteral("<<") + r.LT + QLatin1Char('=') + baseRow.LT + QStringLiteral(":::") + r.hdr +
                          QLatin1Char('=') + group + QStringLiteral(">>"));
        if (r.LT == baseRow.LT && r.hdr == group)
            found = j;
    }
    return found;
}

// The last decree row whose forest-type list contains the text; 0 when none.
int lastRowContaining(const QString &text)
{
    // This is a plain substring test, so callers end the text with a comma: "1L," does not match
    // inside "1L7,", whereas "1L" would.
    int found = 0;
    for (int i = 1; i <= kMzdDecreeRows; ++i)
        if (MZDRecordByIndex(i).LT.contains(text))
            found = i;
    return found;
}

} // namespace

PLUVO_DEFINE_CLASS_NOPROPS(TMZDHospSoubMN, TLesniMnozina, kMzdRowsUnit)
TMZDHospSoubMN::TMZDHospSoubMN() : TypedSet("MzdHS") {}

QString MzdSpeciesGroupOfSet(const QString &managementSet)
{
    // An empty result stands for a set without a main species of its own. It is also the mark of
    // the general decree rows, so it can be passed on as the group to search for.
    switch (CodeWithoutLastDigit(managementSet)) {
    case 3:
        return QStringLiteral("BO");
    case 5:
        return QStringLiteral("DB");
    case 6:
        return QStringLiteral("BK");
    default:
        return {};
    }
}

TMZDHospSoub *TMZDHospSoubMN::PridejRadek(const QString &name, const QString &managementSet, int share,
                                          const QString &species, const QString &forestType)
{
    auto *row = new TMZDHospSoub;
    row->SetName(name);
    row->FCISLO_HS = managementSet;
    row->FMZD = share;
    row->FDR_ZKR = species;
    row->FLT_SLT = forestType;
    AddElement(row);
    return row;
}

void TMZDHospSoubMN::TransformujSe1()
{
    // Runs from the end because the loop changes the set it walks: the new rows are appended
    // behind the positions still to be visited, and freeing row i does not move those before it. A
    // row with "BK$DB" and "3K1$3S1$3H1" becomes 2 * 3 = 6 rows, each with the full share. A row
    // without "$" is replaced by a single one with a longer name.
    for (int i = GetCount() - 1; i >= 0; --i) {
        auto *row = ElementAs<TMZDHospSoub>(Get(i));
        if (!row)
            continue;
        for (const QString &species : dollarItems(row->FDR_ZKR))
            for (const QString &type : dollarItems(row->FLT_SLT))
                PridejRadek(row->GetName() + QLatin1Char('_') + species + QLatin1Char('_') + type, row->FCISLO_HS,
                            row->FMZD, species, type);
        // The row may be freed only now, since the loops above read its name, set and share for
        // each new row.
        FreeElement(row);
    }
}

void TCiselPluvo::DoplnMZDHospSoubPuv1()
{
    DoplnMZDHospSoub1(false);
}

void TCiselPluvo::DoplnMZDHospSoub1(bool showProgress)
{
    // Rows are added to those already in the set; nothing is cleared here. Without a requirement
    // set or a code list the method does nothing.
    TMZDHospSoubMN *rows = m_mzdHospSoub;
    TCisHsMN *codes = cisHsMN();
    if (!rows || !codes)
        return;
    for (TElement *child : codes->Children()) {
        const auto *set = ElementAs<TCisHs>(child);
        if (!set)
            continue;
        if (showProgress)
            forest::ShowProgressText(QStringLiteral("Tvořím MZD dle HS a LT soubor: ") + set->FCISLO_HS);
        const int family = ManagementSetFamily(set->FCISLO_HS);
        const QString group = MzdSpeciesGroupOfSet(set->FCISLO_HS);
        for (int i = 1; i <= kMzdDecreeRows; ++i) {
            const strlt_MZD general = MZDRecordByIndex(i);
            // Only general rows, those without a main-species mark, start a group of requirements.
            // The marked rows are reached from them through the neighbour search below.
            if (general.oHS != family || !general.hdr.isEmpty())
                continue;
            // An offset of 0 leaves the general row as its own source. That is the result for sets
            // without a species group, and also when no row within 8 has the same forest-type text
            // and the group's mark.
            int offset = 0;
            if (!group.isEmpty())
                for (int j = -8; j <= 8; ++j) {
                    if (i + j < 1 || i + j > kMzdDecreeRows)
                        continue;
                    const strlt_MZD near = MZDRecordByIndex(i + j);
                    if (near.LT == general.LT && near.hdr == group)
                        offset = j;
                }
            // The species come from the neighbouring row if one was found, but the share written
            // below is still that of the general row.
            const strlt_MZD source = MZDRecordByIndex(i + offset);
            for (const QString &type : decreeItems(source.LT))
                for (const QString &species : decreeItems(source.Dr))
                    rows->PridejRadek(set->FCISLO_HS + QLatin1Char('_') + type + QLatin1Char('_') + species,
                                      set->FCISLO_HS, general.p, species, type);
        }
    }
}

void TCiselPluvo::RozvinMZDHospSoub1()
{
    TMZDHospSoubMN *old = m_mzdHospSoub;
    if (!old)
        return;
    auto *expanded = new TMZDHospSoubMN;
    // Remembers the last shortened key that was found, because the search for it reads the whole
    // decree table. Consecutive rows of the same two-character type then need only one search.
    QString rememberedKey;
    int rememberedRow = 0;
    for (TElement *child : old->Children()) {
        const auto *row = ElementAs<TMZDHospSoub>(child);
        if (!row)
            continue;
        // The exact type is tried first. If no decree row lists it, its first two characters are
        // tried, and the expanded rows then carry that short type: "3K5" becomes "3K". A row found
        // in neither way is left out of the result.
        int base = lastRowContaining(row->FLT_SLT + QLatin1Char(','));
        QString type = row->FLT_SLT;
        if (base == 0) {
            const QString key = row->FLT_SLT.left(2) + QLatin1Char(',');
            if (!rememberedKey.isEmpty() && key == rememberedKey) {
                base = rememberedRow;
            } else {
                base = lastRowContaining(key);
                if (base == 0)
                    continue;
                rememberedKey = key;
                rememberedRow = base;
            }
            type = row->FLT_SLT.left(2);
        }
        QString group = MzdSpeciesGroupOfSet(row->FCISLO_HS);
        QStringList trace;
        // Looks for the row of the set's main species near the base and falls back to the general
        // row with an empty mark. Both searches append to the same trace, so the message below
        // shows the two attempts together.
        int chosen = nearbyRowOfGroup(base, group, &trace);
        if (chosen == 0 && !group.isEmpty()) {
            group.clear();
            chosen = nearbyRowOfGroup(base, group, &trace);
        }
        if (chosen == 0) {
            port::showMessage(QStringLiteral("Často proto, že LT nejsou (ale musí) být stejné pro různé dreviny a jeden ridHS"));
            port::showMessage(QStringLiteral(" pro hlRozvin=") + QString::number(base) + QStringLiteral("  LT=") +
                              MZDRecordByIndex(base).LT + QStringLiteral("  ssHDR=\"") + group +
                              QStringLiteral("\" nebylo nalezeno ir :") + trace.join(QString()));
            continue;
        }
        // The share is taken from the chosen decree row; the one stored in the compact row is not
        // carried over.
        const strlt_MZD source = MZDRecordByIndex(chosen);
        const QStringList species = decreeItems(source.Dr);
        for (int s = 0; s < species.size(); ++s) {
            // A failure on one species is reported with that species and the ones after it in the
            // list, and the loop still goes on to the next.
            try {
                expanded->PridejRadek(row->FCISLO_HS + QLatin1Char('_') + type + QLatin1Char('_') + species[s],
                                      row->FCISLO_HS, source.p, species[s], type);
            } catch (const std::exception &) {
                port::showMessage(QStringLiteral("chyba v RozvinMZDHospSoub ss_DR=") + species.mid(s).join(QLatin1Char(',')));
            }
        }
    }
    // The old set is released only after the loop has read all its rows. The member is redirected
    // at once, so that it does not keep pointing to the freed set.
    old->FreeAll();
    FreeElement(old);
    m_mzdHospSoub = expanded;
    AddElement(expanded);
}

} // namespace pluvo
