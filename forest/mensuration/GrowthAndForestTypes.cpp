/*
 * Finds growth increments of a species and the PLT code of a forest type by searching tables the
 * caller passes in. Both searches first open the table through OpenInKeyOrder, then move it by
 * nearest key or key range, so its current row and range may change under the caller.
 * LookupGrowthTable asks a per-thread memo before it searches; the memo holds values over bark,
 * and the conversion is made on the way out. PLTForForestType runs FindPLTForForestType and passes
 * the answer through GeneralizedPLT.
 */
#include "forest/mensuration/GrowthAndForestTypes.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/codelists/MzdDecree.h"
#include "forest/mensuration/BarkAndSiteClass.h"
#include "forest/mensuration/ModelDreviny.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/text/TextHelpers.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace pluvo::forest {

// The way goes through the species group, so species of one group share the same rows: "JD" is in
// group 0, whose model species is sm, and gives "SM" just as "SMP" does.
QString GrowthTableSpeciesKey(const QString &speciesCode)
{
    return ModelSpeciesCode(ModelSpeciesOfSpeciesGroup(SpeciesGroupOfCode(speciesCode))).trimmed();
}

namespace {

GrowthIncrements growthUnderBark(const GrowthIncrements &overBark, const QString &speciesCode)
{
    // Each increment is converted by itself from the value over bark; the input stays as it is, so
    // a memo entry can serve calls with and without bark.
    return {VolumeOverToUnderBark(overBark.current, speciesCode), VolumeOverToUnderBark(overBark.stock, speciesCode),
            VolumeOverToUnderBark(overBark.production, speciesCode)};
}

// The increments last found in a growth table, by what the search is made
// of: the nine increments of a species row read by name (reports, grids)
// ask the same table the same question each. The answers are kept for one
// table at a time, by its element number (never given to another element)
// and its data set's change count, and forgotten when either differs: a
// table reopened, reordered, ranged or edited is searched again.
struct GrowthTableMemo {
    struct Key {
        QString species;
        int siteIndex = 0;
        int decade = 0;
        int rotationKey = 0;
        bool operator==(const Key &) const = default;
    };
    qint32 table = 0;
    quint64 changes = 0;
    QHash<Key, GrowthIncrements> found;

    static constexpr qsizetype kMostKept = 4096;

    bool holds(TMujTFDQueryTTable &t) const
    {
        return table == ElementHandles::refOf(&t) && changes == t.DataSet().changeCount();
    }
    const GrowthIncrements *find(TMujTFDQueryTTable &t, const Key &key) const
    {
        // The pointer leads into the hash, so it must be used before the next keep(), which may
        // clear or regrow it.
        if (!holds(t))
            return nullptr;
        auto it = found.constFind(key);
        return it == found.cend() ? nullptr : &it.value();
    }
    void keep(TMujTFDQueryTTable &t, const Key &key, const GrowthIncrements &answer)
    {
        // Entries of another table or an older change count are dropped together, and so is a full
        // memo; the stamp is then taken anew, so the entries kept always belong to one state of
        // one table.
        if (!holds(t) || found.size() >= kMostKept) {
            found.clear();
            table = ElementHandles::refOf(&t);
            changes = t.DataSet().changeCount();
        }
        found.insert(key, answer);
    }
};

size_t qHash(const GrowthTableMemo::Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.species, key.siteIndex, key.decade, key.rotationKey);
}

// One per thread: each thread searches its own tables.
GrowthTableMemo &growthTableMemo()
{
    thread_local GrowthTableMemo memo;
    return memo;
}

} // namespace

GrowthIncrements LookupGrowthTable(TMujTFDQueryTTable *table, const QString &speciesCode, int age,
                                   int absoluteSiteIndex, int rotation, bool withoutBark)
{
    GrowthIncrements out;
    if (!OpenInKeyOrder(table, QStringLiteral("DR_ZKR;BONITA;VEK;VEK_PRED")))
        return out;
    try {
        sql::DataSet &d = table->DataSet();
        // Integer division rounds down to a step: rotation 113 gives 110 and 140 is held at 130. A
        // rotation of 0 to 4 gives 0, which leaves the mean increments at zero further down.
        const int rotationKey = std::min(rotation / 5 * 5, 130);
        // Age 87 gives decade 80, age 125 gives 120.
        int decade = std::min(age / 10 * 10, 120);
        // The key takes the decade before it is raised to 40 below, because the current increment
        // still depends on the true decade.
        const GrowthTableMemo::Key memoKey{speciesCode, absoluteSiteIndex, decade, rotationKey};
        // A table with a range set skips the memo, so that the search below runs and lifts the
        // range.
        const GrowthIncrements *known = d.hasRange() ? nullptr : growthTableMemo().find(*table, memoKey);
        if (known)
            return withoutBark ? growthUnderBark(*known, speciesCode) : *known;
        // A table without the fields tells nothing; it is found out before
        // the search rather than by a failed read of every row, and that
        // answer is kept as any other.
        const int fCurrent = d.fieldIndex(u"BEZNPRIR");
        const int fStock = d.fieldIndex(u"Z_HR_H");
        const int fProduction = d.fieldIndex(u"CELKPROD");
        // The two mean fields are needed only when there is a rotation to divide by; without one,
        // the current increment alone can still be answered.
        if (fCurrent < 0 || (rotationKey > 0 && (fStock < 0 || fProduction < 0))) {
            growthTableMemo().keep(*table, memoKey, out);
            return out;
        }
        // A range left on the table would confine the nearest-key search to its rows.
        if (d.hasRange())
            d.cancelRange();
        const QString key = GrowthTableSpeciesKey(speciesCode);
        // For age 87 this looks for VEK 80 and VEK_PRED 85. Only the current increment is read
        // from this row; the second search moves the table on.
        d.findNearest({key, absoluteSiteIndex, decade, decade + 5});
        out.current = sql::Field(&d, fCurrent).asInteger();
        // The mean increments are read at decade 40 at the lowest, so ages below 40 share one row
        // for them.
        decade = std::max(decade, 40);
        d.findNearest({key, absoluteSiteIndex, decade, rotationKey});
        if (rotationKey > 0) {
            // The table value is a total over the rotation: 1234 at rotation 110 is 11.2 and gives
            // 11.
            out.stock = int(RoundHalfEven(sql::Field(&d, fStock).asFloat() / rotationKey));
            out.production = int(RoundHalfEven(sql::Field(&d, fProduction).asFloat() / rotationKey));
        }
        // Kept before the bark conversion, so one entry answers both values of withoutBark.
        growthTableMemo().keep(*table, memoKey, out);
    } catch (const std::exception &) {
        return GrowthIncrements{}; // a table without the fields tells nothing
    }
    return withoutBark ? growthUnderBark(out, speciesCode) : out;
}

QString FindPLTForForestType(const QString &forestType, const QString &region, const QString &subregion,
                             TMujTFDQueryTTable *table)
{
    // " 3k5x" becomes "3K5". The region keeps its case while the subregion is lowered, and both
    // are compared with PLO exactly.
    const QString type = StripBlanks(forestType).toUpper().left(3);
    const QString reg = StripBlanks(region);
    const QString sub = StripBlanks(subregion).toLower();
    if (type.isEmpty() || !OpenInKeyOrder(table, QStringLiteral("LT;PLO")))
        return {};
    QString result;
    try {
        sql::DataSet &d = table->DataSet();
        // The range takes in the types that begin with the wanted text, so "3K" also reaches
        // "3K5"; the tests in the loop then sort exact matches from partial ones.
        d.setRange({type, QString()}, {type + QLatin1Char('z'), QStringLiteral("999")});
        const int fLt = d.fieldIndex(u"LT"), fPlo = d.fieldIndex(u"PLO"), fPlt = d.fieldIndex(u"PLT");
        // The level of the match held so far; 0 means that no record has fitted yet.
        int level = 0;
        for (d.first(); !d.eof(); d.next()) {
            const QString ltStored = d.text(fLt);
            const QString lt = StripBlanks(ltStored);
            const QString plo = StripBlanks(d.text(fPlo));
            const bool sameType = lt == type;
            const bool containsType = ltStored.contains(type);
            // An empty region is contained in every PLO, so without a region this test holds for
            // each record.
            const bool regionIn = plo.contains(reg);
            // Each test that holds takes the record's PLT and its level.
            auto take = [&](bool holds, int newLevel) {
                // The level is read anew for each call, so a test further down sees what an
                // earlier one has just taken from the same record.
                if (holds) {
                    result = d.text(fPlt);
                    level = newLevel;
                }
            };
            // Each of the first six tests lets its own level through again, so among equally good
            // records the last one read wins. The seventh wants level 0 and so never replaces a
            // match.
            take(sameType && plo == sub, 6);
            take(sameType && plo == reg && level < 6, 5);
            take(containsType && plo == sub && level < 5, 4);
            take(containsType && plo == reg && level < 4, 3);
            take(sameType && regionIn && level < 3, 2);
            take(containsType && regionIn && level < 2, 1);
            take(containsType && level == 0, 1);
        }
        d.cancelRange();
    } catch (const std::exception &) {
        return {};
    }
    // This also covers a matched record with an empty PLT. "5S1" gives "5S-", while the shorter
    // "5S" gives "3K-".
    if (result.isEmpty())
        result = type.size() < 3 ? QStringLiteral("3K-") : type.left(2) + QLatin1Char('-');
    return result;
}

QString PLTForForestType(const QString &forestType, const QString &region, const QString &subregion,
                         TMujTFDQueryTTable *table)
{
    QString plt = FindPLTForForestType(forestType, region, subregion, table);
    // Reached for an empty type or a table that does not open. The type is taken as given here,
    // neither stripped nor upper-cased, and an empty one yields "-".
    if (plt.isEmpty())
        plt = forestType.left(2) + QLatin1Char('-');
    return GeneralizedPLT(plt);
}

QString GeneralizedPLT(const QString &plt)
{
    // Built once, on the first call. The codes are matched with their case, the third letter being
    // lower case in nearly all of them.
    static const QSet<QString> detailed = [] {
        QSet<QString> s;
        for (const char *c :
             {"0Kd", "0Kb", "0Ks", "0Mq", "0Mb", "0Pr", "0Rv", "0Ri", "0Yb", "0Yv", "0Yr", "0Zv", "0Zp", "0Zs",
              "1Gi", "1Lq", "1Ms", "1Mq", "1Op", "1Xh", "1Xi", "1Zi", "1Zs", "2Bl", "2DV", "2Dw", "2Hl", "2Kp",
              "2Kh", "2Lc", "2Lk", "2Sp", "2Sl", "2Zs", "3Bh", "3Bj", "3Dw", "3Dj", "3Hj", "3Jh", "3Kp", "3Ks",
              "3Kh", "3Kj", "3Lp", "3Sp", "3Sj", "3Su", "3Yi", "3Zs", "4Kp", "4Ks", "4Kh", "4Sp", "4Sh", "5Fx",
              "5Ks", "5Kd", "5Pd", "5Qr", "5Zs", "6Kd", "6Lr", "6Md", "6Nj", "6Pd", "6Qd", "6Td", "6Yj", "6Zj",
              "7Zs", "8Qv", "8Ri", "8Rv", "8Tv", "8Vg", "8Vv", "8Yv", "8Zk", "8Zt", "9Ki", "9Rv", "9Ri", "9Yy",
              "9Yb", "9Yg", "9Zk", "9Zi", "9Zg"})
            s.insert(QString::fromLatin1(c));
        return s;
    }();
    QString cut = plt.left(3);
    // "3Kp" becomes "3K-", while "3K5" is not listed and stays. Every listed code has three
    // characters, so a match guarantees that the third one exists.
    if (detailed.contains(cut))
        cut[2] = QLatin1Char('-');
    return cut;
}

int TargetSetByDecree(const QString &forestType, int zone)
{
    int targetSet = 0;
    const MzdMatch m = MZDShareByDecree(forestType, QString(), zone, targetSet);
    // The target set is filled through the reference argument and counts only when the match names
    // a row; otherwise 0 is returned whatever was left in it.
    return m.row > 0 ? targetSet : 0;
}

} // namespace pluvo::forest
