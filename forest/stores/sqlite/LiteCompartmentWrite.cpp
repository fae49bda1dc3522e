// The compartment writer of an SQLite store: it appends a whole
// compartment in one transaction, or writes what changed against the
// compartment as the file holds it; the header row of the plan.

#include "forest/stores/sqlite/LiteCompartment.h"

#include "forest/stores/sqlite/LiteCompartmentShared.h"
#include "forest/stores/sqlite/LiteRowBatch.h"

#include <utility>

namespace pluvo {

using namespace lite;
using gen98::hasProp;
using gen98::propInt;
using gen98::propText;
using gen98::setProp;
using namespace lite_compartment;

namespace {

// Every element of the compartment from the top down, each with its
// parent (none for the compartment): a parent before its children, so a
// new parent has its row before its children need its ID. Species are
// visited with their storey's areas computed and volumes as stored.
void eachElement(TOddeleni &odd, const std::function<void(Level, TObecnyLesniPrvek &, TObecnyLesniPrvek *)> &f)
{
    f(LOdd, odd, nullptr);
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN())) {
        f(LDil, *dil, &odd);
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN())) {
            f(LPor, *por, dil);
            for (auto *e : ChildrenOf<TKategorie1>(por->ExistujiciKategorie1Mn()))
                f(LKtg, *e, por);
            for (auto *e : ChildrenOf<TZvlSt>(por->ExistujiciZvlStMn()))
                f(LZvl, *e, por);
            for (auto *e : ChildrenOf<TBezlesi>(por->ExistujiciBezlesiMN()))
                f(LBzl, *e, por);
            for (auto *psk : ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN())) {
                f(LPsk, *psk, por);
                for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->ExistujiciEtazMN())) {
                    f(LEtaz, *etaz, psk);
                    {
                        const PlochyDrevinSpocteny areas(*etaz);
                        ScopedSwitch<bool> bark(BezKury, false);
                        for (TDrevina *dr : ChildrenOf<TDrevina>(etaz->ExistujiciDrevinaMN())) {
                            f(LDr, *dr, etaz);
                            for (TPoskozeni *p : ChildrenOf<TPoskozeni>(dr->ExistujiciPoskozeniMN()))
                                f(LPosk, *p, dr);
                        }
                    }
                    for (TZalesneni *zal : ChildrenOf<TZalesneni>(etaz->ExistujiciZalesneniMN()))
                        f(LZal, *zal, etaz);
                }
            }
            for (auto *e : ChildrenOf<TJinyPozemek>(por->ExistujiciJinyPozemekMN()))
                f(LJp, *e, por);
            for (auto *e : ChildrenOf<TOstatni>(por->ExistujiciOstatniMN()))
                f(LOst, *e, por);
        }
    }
}

// What a failed save puts back into the elements.
struct Identity {
    TObecnyLesniPrvek *e;
    int rid, vazba;
    QString puvodni;
};

class Writer {
public:
    Writer(TFOVR98VCL &m, TVcetneBarev barvy) : m(m), ctx(m.mapContext(barvy)) {}
    // A writer that renders the rows into `batch` instead of inserting
    // them, its IDs handed out from `next`.
    Writer(TFOVR98VCL &m, TVcetneBarev barvy, RowBatch &batch, NextIds &ids)
        : m(m), ctx(m.mapContext(barvy)), m_batch(&batch), m_shared(&ids)
    {
    }

    void compartment(TOddeleni &odd)
    {
        const QString ODD = QString::number(odd.ODD());
        forest::ShowProgressText(QStringLiteral("V UlozOddeleni_DB98 ") + ODD);
        forest::ShowProgressText(QStringLiteral("Pred uloz polozky ") + ODD);
        append(LOdd, odd, m.lhcId().value_or(0));
        forest::ShowProgressText(QStringLiteral("Za uloz polozky ") + ODD);
        for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN())) {
            forest::ShowProgressText(QStringLiteral("Pred uloz dilec  ") + ODD + dil->DIL());
            append(LDil, *dil, odd.RId());
            for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN())) {
                forest::ShowProgressText(QStringLiteral("Pred uloz porost  ") + por->CeleOznaceni());
                stand(*por, dil->RId());
            }
            forest::ShowProgressText(QStringLiteral("Za uloz dilec  ") + ODD + dil->DIL());
        }
        forest::ShowProgressText(QStringLiteral("Koncim UlozOddeleni_DB98 ") + ODD);
    }

    // The counters of table id, raised to the highest ID a table holds, so
    // that a damaged counter cannot hand out a number twice.
    void saveCounters()
    {
        TFOVR98VCL::Cache &c = m.cache();
        if (!c.counterUpdate) {
            c.counterUpdate.emplace(m.FDConLHP().prepare(QStringLiteral("UPDATE id SET ID = ? WHERE TABULKA = ?")));
            c.counterInsert.emplace(m.FDConLHP().prepare(QStringLiteral("INSERT INTO id (TABULKA, ID) VALUES (?, ?)")));
        }
        for (auto it = m_next.cbegin(); it != m_next.cend(); ++it)
            if (c.counterUpdate->execute({it.value() - 1, it.key()}) == 0)
                c.counterInsert->execute({it.key(), it.value() - 1});
    }

    // After the commit: the numbers the next save of this module starts from.
    void keepNextIds()
    {
        if (m_version < 0)
            return;
        m.cache().nextIds = m_next;
        m.cache().idsVersion = m_version;
        // The two now share their values: a later change of m_next copies
        // them away from where the slots point.
        m_nextSlot.fill(nullptr);
    }

    qint64 dataVersion() { return pragmaNumber(m.cache().dataVersion, QStringLiteral("PRAGMA data_version")); }

    // The number a pragma answers (-1 for none), its statement prepared
    // once per module.
    qint64 pragmaNumber(std::optional<sql::PreparedStatement> &st, const QString &pragma)
    {
        if (!st)
            st.emplace(m.FDConLHP().prepare(pragma));
        const sql::ResultSet r = st->select({});
        return r.rows.isEmpty() ? -1 : r.rows.first().value(0).toLongLong();
    }

    void restore()
    {
        for (const Identity &i : m_identities) {
            i.e->SetRId(i.rid);
            i.e->SetVazba(i.vazba);
            i.e->SetPuvodni_oznaceni(i.puvodni);
        }
    }

    // ---- saving what changed

    // Reads the compartment as the file holds it now (inside the save's
    // transaction) and renders every row of it: what each element is
    // compared with. Throws when the compartment's row is gone or a value
    // of it cannot be read.
    void readCurrent(TOddeleni &odd)
    {
        m_current.clear();
        const LiteRecord *top = recordAt(LOdd, odd);
        LiteCompartmentRow row;
        row.rowid = top ? top->rowid : rowidOf(odd);
        row.id = odd.RId();
        row.vazba = odd.Vazba();
        Reader reader(m, ctx.colours);
        reader.setQuiet();
        m_currentTree = reader.compartment(row);
        if (!m_currentTree || m_currentTree->RId() != odd.RId())
            stale(LOdd, odd);
        if (reader.halfRead())
            throw LiteStoreError(QStringLiteral("Oddělení ") + QString::number(odd.ODD()) +
                                 QStringLiteral(" obsahuje v souboru hodnoty, které nelze přečíst; změny se neuloží."));
        eachElement(*m_currentTree, [&](Level l, TObecnyLesniPrvek &e, TObecnyLesniPrvek *) {
            if (const LiteRecord *rec = recordAt(l, e))
                m_current.insert({int(l), rec->rowid}, {renderRow(insert(l), e), rec->digest});
        });
    }

    // Writes what changed in a compartment read from the store: new
    // elements as new rows under their parents, stored ones only in the
    // columns whose values differ from their rows as the file holds them,
    // and only into rows nobody changed since they were read. Throws
    // LiteStoreError ("mezitím změnil jiný program") otherwise.
    void changes(TOddeleni &odd)
    {
        eachElement(odd, [&](Level l, TObecnyLesniPrvek &e, TObecnyLesniPrvek *parent) {
            if (l != LOdd && isNewElement(e))
                append(l, e, parent->RId());
            else
                rewrite(l, e, parent);
        });
    }

    // Deletes the rows of the elements the compartment lists as removed,
    // each with every row below it; the sets walked are listed in `sets`
    // (emptied by the caller after the commit).
    void removed(TOddeleni &odd, std::vector<TLesniMnozina *> &sets)
    {
        if (!odd.GetMaSmazanyRekurz())
            return;
        auto list = [&](Level l, TLesniMnozina *set) {
            if (!set || set->GetCount() == 0)
                return;
            for (int i = 0; i < set->GetCount(); ++i)
                if (auto *e = ChildAt<TObecnyLesniPrvek>(set, i))
                    removeRow(l, *e);
            sets.push_back(set);
        };
        list(LDil, odd.SmazanyDilecMN());
        for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN())) {
            if (!dil->GetMaSmazanyRekurz())
                continue;
            list(LPor, dil->SmazanyPorostMN());
            for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN())) {
                if (!por->GetMaSmazanyRekurz())
                    continue;
                list(LBzl, por->SmazanyBezlesiMN());
                list(LJp, por->SmazanyJinyPozemekMN());
                list(LOst, por->SmazanyOstatniMN());
                list(LKtg, por->SmazanyKategorie1Mn());
                list(LZvl, por->SmazanyZvlStMn());
                list(LPsk, por->SmazanyPorostniSkupinaMN());
                for (auto *psk : ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN())) {
                    if (!psk->GetMaSmazanyRekurz())
                        continue;
                    list(LEtaz, psk->SmazanyEtazMN());
                    for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->ExistujiciEtazMN())) {
                        if (!etaz->GetMaSmazanyRekurz())
                            continue;
                        list(LDr, etaz->SmazanyDrevinaMN());
                        list(LZal, etaz->SmazanyZalesneniMN());
                        for (TDrevina *dr : ChildrenOf<TDrevina>(etaz->ExistujiciDrevinaMN()))
                            list(LPosk, dr->SmazanyPoskozeniMN());
                    }
                }
            }
        }
    }

    // After a save that wrote every row of the compartment anew: the
    // digests of the rows whose digests were not worked out as they were
    // written, as the file holds them now, each row read by its rowid.
    void rememberWrittenDigests()
    {
        std::erase_if(m_kept, [](const Written &w) { return w.digest.has_value(); });
        m_readBack = int(m_kept.size());
        if (m_kept.empty())
            return;
        std::vector<std::pair<Level, qint64>> rows;
        rows.reserve(m_kept.size());
        for (const Written &w : m_kept)
            rows.emplace_back(w.level, w.rowid);
        QHash<QPair<int, qint64>, quint64> now;
        try {
            Reader reader(m, ctx.colours);
            now = reader.digestsOf(std::move(rows));
        } catch (const std::exception &) {
            // The save went through; its rows are compared without digests.
        }
        for (const Written &w : m_kept)
            if (LiteRecord *rec = recordAt(w.level, *w.e))
                takeDigest(*rec, now);
        m_kept.clear();
    }

    // After a save that went through: the digests of the rows as the file
    // holds them now, for the next save's comparison.
    void rememberDigests(TOddeleni &odd)
    {
        m_current.clear();
        m_currentTree.reset();
        const LiteRecord *top = recordAt(LOdd, odd);
        LiteCompartmentRow row;
        row.rowid = top ? top->rowid : rowidOf(odd);
        row.id = odd.RId();
        row.vazba = odd.Vazba();
        QHash<QPair<int, qint64>, quint64> now;
        try {
            Reader reader(m, ctx.colours);
            now = reader.digests(row);
        } catch (const std::exception &) {
            // The save went through; its rows are compared without digests.
        }
        keepDigests(odd, now);
    }

    int appendedCount() const { return m_appended; }
    int rewrittenCount() const { return m_rewritten; }
    int deletedCount() const { return m_deleted; }
    int readBackCount() const { return m_readBack; }

private:
    void keepDigests(TOddeleni &odd, const QHash<QPair<int, qint64>, quint64> &now)
    {
        eachElement(odd, [&](Level l, TObecnyLesniPrvek &e, TObecnyLesniPrvek *) {
            if (LiteRecord *rec = recordAt(l, e))
                takeDigest(*rec, now);
        });
    }

    // The record's digest from those read; not known when its row was not.
    static void takeDigest(LiteRecord &rec, const QHash<QPair<int, qint64>, quint64> &now)
    {
        const auto it = now.find({int(rec.level), rec.rowid});
        rec.digestKnown = it != now.end();
        if (rec.digestKnown)
            rec.digest = *it;
    }

    static bool isNewElement(const TObecnyLesniPrvek &e) { return e.GetBylNoveVytvoren() || e.RId() == -1; }

    // The element's record when it belongs to this level.
    static LiteRecord *recordAt(Level l, const TObecnyLesniPrvek &e)
    {
        LiteRecord *rec = liteRecordOf(e);
        return rec && rec->level == l ? rec : nullptr;
    }

    qint64 rowidOf(const TOddeleni &odd) const
    {
        const sql::ResultSet r = m.FDConLHP().select(
            QStringLiteral("SELECT rowid FROM Oddeleni WHERE ID = :I AND VAZBA = :V"),
            {{QStringLiteral("I"), odd.RId()}, {QStringLiteral("V"), odd.Vazba()}});
        return r.rows.isEmpty() ? -1 : r.rows.first().value(0).toLongLong();
    }

    [[noreturn]] void stale(Level l, const TObecnyLesniPrvek &e) const
    {
        throw LiteStoreError(QStringLiteral("Řádek ") + fullName(&e) + QStringLiteral(" tabulky ") +
                             QLatin1String(mapOf(l).table) +
                             QStringLiteral(" mezitím změnil jiný program; oddělení načtěte znovu."));
    }

    // The element's row as the file holds it now; none for an element
    // without a record. Throws when the row is gone or another program
    // changed it since it was read.
    struct Current {
        std::vector<WriteCell> rendered;
        quint64 digest = 0;
    };
    const Current *currentOf(Level l, const TObecnyLesniPrvek &e, const LiteRecord *rec) const
    {
        if (!rec)
            return nullptr;
        const auto it = m_current.find({int(l), rec->rowid});
        if (it == m_current.end())
            return nullptr;
        return &*it;
    }

    // Rewrites the columns whose values differ from the row in the file.
    void rewrite(Level l, TObecnyLesniPrvek &e, TObecnyLesniPrvek *parent)
    {
        TFOVR98VCL::Cache::Insert &ins = insert(l);
        std::vector<WriteCell> now = renderRow(ins, e, &m_owners);
        LiteRecord *rec = recordAt(l, e);
        const Current *cur = currentOf(l, e, rec);
        if (rec && !cur)
            stale(l, e); // its row is gone
        std::vector<int> changed;
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!cur || !(now[i] == cur->rendered[i]))
                changed.push_back(int(i));
        const bool moved = parent && parent->RId() != e.Vazba();
        if (changed.empty() && !moved)
            return;
        if (cur && rec->digestKnown && cur->digest != rec->digest)
            stale(l, e);
        QStringList sets;
        QList<QVariant> values;
        for (int i : changed) {
            sets << sql::SqliteConnection::quoteIdentifier(QLatin1String(ins.columns[std::size_t(i)].column)) +
                        QStringLiteral(" = ?");
            values << now[std::size_t(i)].variant();
        }
        if (moved) {
            sets << QStringLiteral("VAZBA = ?");
            values << parent->RId();
        }
        QString where;
        if (rec) {
            where = QStringLiteral("rowid = ?");
            values << rec->rowid;
        } else if (mapOf(l).counter) {
            // Built in memory with the IDs of stored rows: found by them.
            where = l == LOdd ? QStringLiteral("ID = ?") : QStringLiteral("ID = ? AND VAZBA = ?");
            values << e.RId();
            if (l != LOdd)
                values << e.Vazba();
        } else {
            throw LiteStoreError(QStringLiteral("Řádek ") + fullName(&e) + QStringLiteral(" tabulky ") +
                                 QLatin1String(mapOf(l).table) + QStringLiteral(" nelze najít."));
        }
        lite::callRowWriteHook();
        const int n = m.FDConLHP()
                          .prepare(QStringLiteral("UPDATE ") + tableOf(l) + QStringLiteral(" SET ") +
                                   sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where)
                          .execute(values);
        if (n == 0)
            stale(l, e);
        ++m_rewritten;
        m_identities.push_back({&e, e.RId(), e.Vazba(), e.Puvodni_oznaceni()});
        if (moved)
            e.SetVazba(parent->RId());
        e.SetPuvodni_oznaceni(designationOf(ins, now));
    }

    // Deletes a removed element's row and every row below it. A row already
    // gone is no error; a row another program changed is.
    void removeRow(Level l, const TObecnyLesniPrvek &e)
    {
        LiteRecord *rec = recordAt(l, e);
        if (e.RId() == -1 || (!rec && !mapOf(l).counter))
            return; // never stored, or no way to tell its row
        const Current *cur = currentOf(l, e, rec);
        if (rec && !cur)
            return; // gone already
        if (cur && rec->digestKnown && cur->digest != rec->digest)
            stale(l, e);
        if (mapOf(l).counter)
            deleteBelow(l, e.RId());
        QList<QVariant> values;
        QString where;
        if (rec) {
            where = QStringLiteral("rowid = ?");
            values << rec->rowid;
        } else {
            where = QStringLiteral("ID = ? AND VAZBA = ?");
            values << e.RId() << e.Vazba();
        }
        lite::callRowWriteHook();
        m_deleted += m.FDConLHP()
                         .prepare(QStringLiteral("DELETE FROM ") + tableOf(l) + QStringLiteral(" WHERE ") + where)
                         .execute(values);
    }

    void deleteBelow(Level l, qint64 id) { m_deleted += deleteRowsBelow(m.FDConLHP(), l, id); }
    void stand(TPorost &por, int vazba)
    {
        append(LPor, por, vazba);
        const int id = por.RId();
        for (auto *e : ChildrenOf<TKategorie1>(por.ExistujiciKategorie1Mn()))
            append(LKtg, *e, id);
        for (auto *e : ChildrenOf<TZvlSt>(por.ExistujiciZvlStMn()))
            append(LZvl, *e, id);
        for (auto *e : ChildrenOf<TBezlesi>(por.ExistujiciBezlesiMN()))
            append(LBzl, *e, id);
        for (auto *e : ChildrenOf<TPorostniSkupina>(por.ExistujiciPorostniSkupinaMN())) {
            append(LPsk, *e, id);
            for (TEtaz *etaz : ChildrenOf<TEtaz>(e->ExistujiciEtazMN()))
                storey(*etaz, e->RId());
        }
        for (auto *e : ChildrenOf<TJinyPozemek>(por.ExistujiciJinyPozemekMN()))
            append(LJp, *e, id);
        for (auto *e : ChildrenOf<TOstatni>(por.ExistujiciOstatniMN()))
            append(LOst, *e, id);
    }

    void storey(TEtaz &etaz, int vazba)
    {
        append(LEtaz, etaz, vazba);
        etaz.SrovnejDrevinyPodleZastoupeni();
        const PlochyDrevinSpocteny areas(etaz);
        for (TDrevina *dr : ChildrenOf<TDrevina>(etaz.ExistujiciDrevinaMN())) {
            {
                ScopedSwitch<bool> bark(BezKury, false);
                append(LDr, *dr, etaz.RId());
            }
            for (TPoskozeni *p : ChildrenOf<TPoskozeni>(dr->ExistujiciPoskozeniMN()))
                append(LPosk, *p, dr->RId());
        }
        for (TZalesneni *zal : ChildrenOf<TZalesneni>(etaz.ExistujiciZalesneniMN()))
            append(LZal, *zal, etaz.RId());
    }

    // The level's insert, looked up in the module once per save (the module
    // keeps its inserts while its files are open).
    TFOVR98VCL::Cache::Insert &insert(Level l)
    {
        TFOVR98VCL::Cache::Insert *&ins = m_inserts[std::size_t(l)];
        if (!ins)
            ins = &insertOf(m, l, ctx);
        return *ins;
    }

    // The names of the levels' counters in table id, made once: a row does
    // not build its counter's name anew.
    static const QString &counterOf(Level l)
    {
        static const std::array<QString, LevelCount> names = [] {
            std::array<QString, LevelCount> out;
            for (int i = 0; i < LevelCount; ++i)
                if (const char *counter = mapOf(Level(i)).counter)
                    out[std::size_t(i)] = QLatin1String(counter);
            return out;
        }();
        return names[std::size_t(l)];
    }

    // The level's next ID, its counter looked up by name once per save.
    qint64 nextId(Level l)
    {
        qint64 *&slot = m_nextSlot[std::size_t(l)];
        if (!slot) {
            const QHash<QString, qint64> &next = m_shared ? m_shared->next : m_next;
            const qsizetype before = next.size();
            qint64 &at = nextIdSlot(l);
            // A counter added may have moved the others' values.
            if (next.size() != before)
                m_nextSlot.fill(nullptr);
            slot = &at;
        }
        return (*slot)++;
    }

    // Where the next ID of the level's counter is kept for this save.
    qint64 &nextIdSlot(Level l)
    {
        const QString &counter = counterOf(l);
        if (m_shared) {
            // The connection is the batch writer's: the highest IDs were
            // read before it was handed over.
            auto it = m_shared->next.find(counter);
            if (it == m_shared->next.end())
                it = m_shared->next.insert(counter, m_shared->last[std::size_t(l)] + 1);
            return *it;
        }
        if (m_version < 0) {
            // Inside the save's transaction: nobody else writes until it ends.
            m_version = dataVersion();
            if (m_version == m.cache().idsVersion)
                m_next = m.cache().nextIds;
        }
        auto it = m_next.find(counter);
        if (it == m_next.end())
            it = m_next.insert(counter, lastId(l, counter) + 1);
        return *it;
    }

    // The highest ID the counter or the level's table holds.
    qint64 lastId(Level l, const QString &counter)
    {
        qint64 last = 0;
        const sql::ResultSet c = m.FDConLHP().select(QStringLiteral("SELECT max(ID) FROM id WHERE TABULKA = :T"),
                                                     {{QStringLiteral("T"), counter}});
        if (!c.rows.isEmpty())
            last = c.rows.first().value(0).toLongLong();
        const sql::ResultSet t = m.FDConLHP().select(QStringLiteral("SELECT max(ID) FROM ") + tableName(l));
        if (!t.rows.isEmpty())
            last = std::max(last, t.rows.first().value(0).toLongLong());
        return last;
    }

public:
    // After a rendered compartment: the counters as its save would write
    // them, into the batch.
    void renderCounters()
    {
        m_batch->counters.clear();
        for (auto it = m_shared->next.cbegin(); it != m_shared->next.cend(); ++it)
            m_batch->counters.emplace_back(it.key(), it.value() - 1);
    }

    // The highest ID of every numbered level's counter or table.
    void readLastIds(NextIds &ids)
    {
        for (int l = 0; l < LevelCount; ++l)
            if (mapOf(Level(l)).counter)
                ids.last[std::size_t(l)] = lastId(Level(l), counterOf(Level(l)));
    }

    // The next IDs a save continues from, as if this module's saves had
    // handed them out.
    void keepNextIds(const NextIds &ids)
    {
        m.cache().nextIds = ids.next;
        m.cache().idsVersion = dataVersion();
    }

private:

    // Appends the element's row under its parent's row; the element takes
    // the row's ID and VAZBA and its designation as the one stored.
    void append(Level l, TObecnyLesniPrvek &e, qint64 vazba)
    {
        TFOVR98VCL::Cache::Insert &ins = insert(l);
        // A batch is written whole or its import fails with the elements.
        if (!m_batch)
            m_identities.push_back({&e, e.RId(), e.Vazba(), e.Puvodni_oznaceni()});
        const bool numbered = mapOf(l).counter != nullptr;
        const qint64 id = numbered ? nextId(l) : 0;
        if (numbered && id > std::numeric_limits<int>::max())
            throw LiteStoreError(
                QStringLiteral("Soubor %1, tabulka %2: další číslo řádku ve sloupci ID by bylo %3, "
                               "větší než %4, které program umí uložit; oddělení se neukládá.")
                    .arg(m.sourcePath(), QLatin1String(mapOf(l).table))
                    .arg(id)
                    .arg(std::numeric_limits<int>::max()));
        if (m_batch) {
            renderRow(ins, e, ins.row, &m_owners);
            // Inserted by the batch's writer, which calls the write hook.
            m_batch->add(l, numbered, id, vazba, ins.row);
            e.SetRId(int(id));
            e.SetVazba(int(vazba));
            e.SetPuvodni_oznaceni(designationOf(ins, ins.row));
            ++m_appended;
            return;
        }
        // The row rendered straight into the cells it is bound with.
        renderBound(ins, e, &m_owners);
        const std::size_t n = ins.columns.size();
        ins.bound[n] = numbered ? wholeCell(id) : Cell();
        ins.bound[n + 1] = wholeCell(vazba);
        sql::PreparedStatement &st = *ins.statement;
        // Every parameter is bound anew for each row: nothing of the row
        // before stays.
        st.reset();
        st.bindValues(0, &ins.bound[n], 2);
        st.bindValues(2, ins.bound.data(), int(n));
        lite::callRowWriteHook();
        while (st.next()) {
        }
        e.SetRId(int(id));
        e.SetVazba(int(vazba));
        e.SetPuvodni_oznaceni(ins.designation >= 0 ? ins.designationCell.toString() : QString());
        m_written.push_back({&e, l, m.FDConLHP().lastInsertRowId(), writtenDigest(l, ins)});
        ++m_appended;
    }

    // The digest a read of the compartment records for the row the insert
    // just wrote, worked out from the cells as bound (see Insert::stored);
    // none when the insert's plan leaves a cell unsure.
    // Whether the file keeps the value as bound under the column's
    // affinity (storedAs would leave it as it is): a NULL or a blob, a
    // whole number outside a real or text column, a text in a text or
    // blob column.
    static bool keptAsBound(const Cell &c, Affinity a)
    {
        switch (c.kind) {
        case Cell::Kind::Null:
        case Cell::Kind::Blob:
            return true;
        case Cell::Kind::Integer:
            return a != Affinity::Real && a != Affinity::Text;
        case Cell::Kind::Text:
            return a == Affinity::Text || a == Affinity::Blob;
        case Cell::Kind::Real:
            break;
        }
        return false;
    }

    static Cell wholeCell(qint64 n)
    {
        Cell c;
        c.kind = Cell::Kind::Integer;
        c.integer = n;
        return c;
    }

    std::optional<quint64> writtenDigest(Level l, TFOVR98VCL::Cache::Insert &ins)
    {
        planStored(l, ins);
        if (!ins.storedKnown)
            return std::nullopt;
        // Only the cells that may hold a value: the others are NULL, which
        // the digest takes as nothing.
        RowDigest digest(int(ins.stored.size()));
        for (const DigestSource &from : ins.digestPlan) {
            const Cell &c = ins.bound[std::size_t(from.cell)];
            if (keptAsBound(c, from.affinity)) {
                digest.add(from.place, c);
                continue;
            }
            Cell kept = c;
            if (!storedAs(kept, from.affinity, ins.digestTexts[std::size_t(from.place)]))
                return std::nullopt;
            digest.add(from.place, kept);
        }
        return digest.value();
    }

    // Works out, once per read context and schema, where each cell a read
    // of the level takes comes from in a row the insert writes, and under
    // which affinity the file keeps it. Left not known, so that the rows
    // are read back after the save, when the file may keep a row otherwise
    // than as bound: a trigger, a text encoding other than UTF-8, a column
    // with a default, a primary key (a rowid of its own), a column of type
    // ANY (kept as bound in a strict table), or columns the read sees
    // otherwise than the table lists them.
    void planStored(Level l, TFOVR98VCL::Cache::Insert &ins)
    {
        if (m_schema == kSchemaUnknown)
            m_schema = schemaVersion();
        if (ins.storedFor && *ins.storedFor == ctx && ins.storedSchema == m_schema)
            return;
        ins.stored.clear();
        ins.storedKnown = false;
        ins.storedFor = ctx;
        ins.storedSchema = m_schema;
        sql::SqliteConnection &db = m.FDConLHP();
        const sql::ResultSet file = db.select(
            QStringLiteral("SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'trigger') + "
                           "(SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger'), "
                           "(SELECT encoding FROM pragma_encoding)"));
        if (file.rows.isEmpty() || file.rows.first().value(0).toLongLong() != 0 ||
            file.rows.first().value(1).toString() != QLatin1String("UTF-8"))
            return;
        Reader reader(m, ctx.colours);
        const LiteLevelRows &lr = reader.level(l);
        const QStringList &names = lr.cols.names();
        const sql::ResultSet info =
            db.select(QStringLiteral("SELECT name, type, dflt_value, pk FROM pragma_table_info(:T)"),
                      {{QStringLiteral("T"), QLatin1String(mapOf(l).table)}});
        if (info.rows.size() != names.size())
            return;
        auto same = [](const QString &a, const char *b) {
            return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0 &&
                   std::all_of(a.cbegin(), a.cend(), [](QChar c) { return c.unicode() < 0x80; });
        };
        std::vector<StoredCell> stored(std::size_t(names.size()));
        for (int i = 0; i < names.size(); ++i) {
            const sql::Row &c = info.rows[i];
            const QString name = c.value(0).toString();
            const QString type = c.value(1).toString().trimmed();
            if (name != names[i] || c.value(2).isValid() || c.value(3).toInt() != 0 ||
                type.compare(QLatin1String("ANY"), Qt::CaseInsensitive) == 0)
                return;
            const bool taken = lr.wanted.empty() || lr.wanted[std::size_t(lr.lead + i)];
            if (!taken)
                continue;
            StoredCell &to = stored[std::size_t(i)];
            to.affinity = affinityOf(type);
            if (same(name, "ID")) {
                to.from = StoredCell::From::Id;
            } else if (same(name, "VAZBA")) {
                to.from = StoredCell::From::Vazba;
            } else {
                for (std::size_t k = 0; k < ins.columns.size(); ++k)
                    if (same(name, ins.columns[k].column)) {
                        to.from = StoredCell::From::Written;
                        to.cell = int(k);
                        break;
                    }
            }
        }
        // The cells of the bound row: the written ones, then ID and VAZBA.
        const int n = int(ins.columns.size());
        ins.digestPlan.clear();
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const StoredCell &from = stored[i];
            if (from.from == StoredCell::From::None)
                continue;
            const int cell = from.from == StoredCell::From::Id      ? n
                             : from.from == StoredCell::From::Vazba ? n + 1
                                                                    : from.cell;
            ins.digestPlan.push_back({int(i), cell, from.affinity});
        }
        ins.digestTexts.assign(stored.size(), QByteArray());
        ins.stored = std::move(stored);
        ins.storedKnown = true;
    }

    qint64 schemaVersion() { return pragmaNumber(m.cache().schemaVersion, QStringLiteral("PRAGMA schema_version")); }

public:
    // After the commit: each appended element holds a record of its row.
    void keepRecords()
    {
        for (Written &w : m_written) {
            auto made = std::make_unique<LiteRecord>();
            made->level = w.level;
            made->rowid = w.rowid;
            made->digestKnown = w.digest.has_value();
            made->digest = w.digest.value_or(0);
            w.e->SetJakNacteno(std::move(made));
        }
        m_kept = std::move(m_written);
        m_written.clear();
    }

private:
    static QString designationOf(const TFOVR98VCL::Cache::Insert &ins, const std::vector<WriteCell> &row)
    {
        return ins.designation >= 0 ? row[std::size_t(ins.designation)].toString() : QString();
    }

    // A row appended by this save: its element, rowid and the digest a
    // read would record (none when it is to be read back).
    struct Written {
        TObecnyLesniPrvek *e;
        Level level;
        qint64 rowid;
        std::optional<quint64> digest;
    };

    TFOVR98VCL &m;
    MapContext ctx;
    // Rendering into a batch: its rows, and the IDs the batches share.
    RowBatch *m_batch = nullptr;
    NextIds *m_shared = nullptr;
    // The module's inserts by level, as far as this save asked for them
    // (referred to; the module's cache owns them).
    std::array<TFOVR98VCL::Cache::Insert *, LevelCount> m_inserts{};
    QHash<QString, qint64> m_next;
    // By level, where its counter's next ID lies in m_next (or the shared
    // IDs), once looked up.
    std::array<qint64 *, LevelCount> m_nextSlot{};
    qint64 m_version = -1; // the file's data version when the numbers were taken
    std::vector<Identity> m_identities;
    std::vector<Written> m_written;
    // The rows the last commit kept, until their digests are taken.
    std::vector<Written> m_kept;
    OwnerDesignations m_owners;
    static constexpr qint64 kSchemaUnknown = std::numeric_limits<qint64>::min();
    qint64 m_schema = kSchemaUnknown; // the file's schema version, asked once per save
    int m_appended = 0;
    int m_readBack = 0;
    int m_rewritten = 0;
    int m_deleted = 0;
    // The compartment as the file held it when the save began: each row's
    // rendering and digest by level and rowid.
    QHash<QPair<int, qint64>, Current> m_current;
    std::unique_ptr<TOddeleni> m_currentTree;
};

} // namespace

void UlozLHC_DBVCL(TLHC &lhc, TFOVR98VCL &module)
{
    sql::SqliteConnection &db = module.FDConLHP();
    const ColumnIndex &cols = module.columnsOf(QStringLiteral("lhc"));
    const std::vector<WriteColumn> columns = writeColumns(headerMap(), cols, module.mapContext(BezBarvy1));
    QStringList names, sets;
    QVariantMap params;
    if (cols.has("ID")) {
        names << QStringLiteral("ID");
        sets << QStringLiteral("ID = :C0");
        params.insert(QStringLiteral("C0"), lhc.RId() == -1 ? QVariant(1) : QVariant(lhc.RId()));
    }
    int n = 1;
    for (const WriteColumn &c : columns) {
        const QString p = QStringLiteral("C") + QString::number(n++);
        names << sql::SqliteConnection::quoteIdentifier(QLatin1String(c.column));
        sets << names.last() + QStringLiteral(" = :") + p;
        params.insert(p, writeValue(c, lhc));
    }
    try {
        db.execute(QStringLiteral("BEGIN IMMEDIATE"));
        const int changed = db.execute(QStringLiteral("UPDATE lhc SET ") + sets.join(QStringLiteral(", ")) +
                                           QStringLiteral(" WHERE rowid = (SELECT min(rowid) FROM lhc)"),
                                       params);
        if (changed == 0) {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral(":C") + QString::number(cols.has("ID") ? i : i + 1);
            db.execute(QStringLiteral("INSERT INTO lhc (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                           marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                       params);
        }
        db.execute(QStringLiteral("COMMIT"));
    } catch (const sql::SqlError &e) {
        try {
            db.execute(QStringLiteral("ROLLBACK"));
        } catch (const sql::SqlError &) {
        }
        throw LiteStoreError(QStringLiteral("Hlavičku LHC nelze uložit do %1: %2").arg(module.sourcePath(), e.message()));
    }
    module.zavriSouboryLHP();
    module.OtevriSouboryLHP();
}

namespace {

LiteSaveCounts g_liteCounts;

QString liteErrorText(const std::exception &e)
{
    if (const auto *s = dynamic_cast<const sql::SqlError *>(&e))
        return s->message();
    if (const auto *l = dynamic_cast<const LiteStoreError *>(&e))
        return l->message();
    return QString::fromUtf8(e.what());
}

// Runs one save of a compartment as one transaction: on any failure
// nothing of it stays in the file and the elements keep their identities.
bool liteSave(TOddeleni &odd, TFOVR98VCL &module, Writer &w, const QString &failure,
              const std::function<bool()> &save)
{
    g_liteCounts = {};
    // A source open for reading only is not tried: the message names the
    // file, not a statement SQLite refused.
    if (module.FDConLHP().readOnly()) {
        port::showMessage(failure + QString::number(odd.ODD()) + QStringLiteral(" nebylo uloženo: ") +
                          JenProCteniText(module.sourcePath()) + QLatin1Char('.'));
        return false;
    }
    try {
        LiteTransaction transaction(module.FDConLHP());
        if (!save())
            return false;
        w.saveCounters();
        transaction.commit();
    } catch (const std::exception &e) {
        w.restore();
        port::showMessage(failure + QString::number(odd.ODD()) + QStringLiteral(" nebylo uloženo do ") +
                          module.sourcePath() + QStringLiteral(": ") + liteErrorText(e));
        return false;
    }
    w.keepRecords();
    w.keepNextIds();
    g_liteCounts = {w.appendedCount(), w.rewrittenCount(), w.deletedCount()};
    return true;
}

// Whether the compartment's own row is still in the file (its ID and VAZBA).
bool compartmentRowThere(TOddeleni &odd, TFOVR98VCL &module)
{
    const sql::ResultSet r = module.FDConLHP().select(
        QStringLiteral("SELECT count(*) FROM Oddeleni WHERE ID = :I AND VAZBA = :V"),
        {{QStringLiteral("I"), odd.RId()}, {QStringLiteral("V"), odd.Vazba()}});
    return !r.rows.isEmpty() && r.rows.first().value(0).toLongLong() > 0;
}

// A compartment that cannot be saved by changes: half-read, or its row gone.
bool refusedForChanges(TOddeleni &odd, TFOVR98VCL &module)
{
    if (module.JeCastecneNacteno(odd)) {
        port::showError(QStringLiteral("Oddělení ") + QString::number(odd.ODD()) +
                        QStringLiteral(" bylo načteno jen zčásti; jeho změny se neuloží, aby nepřepsaly údaje v souboru."));
        return true;
    }
    if (!compartmentRowThere(odd, module)) {
        port::showMessage(QStringLiteral(" Nepodařilo se mi nastavit oddělení ") + QString::number(odd.ODD()) +
                          QStringLiteral(" pravděpodobně není vyplněna vazba v tabulce ODDELENI.DB. Změny nebudou uloženy."));
        return true;
    }
    return false;
}

void emptySets(const std::vector<TLesniMnozina *> &sets)
{
    for (TLesniMnozina *set : sets)
        set->SmazVsechnyPrvkyVMnozine();
}

} // namespace

bool UlozOddeleni_DBVCL(TOddeleni &odd, TFOVR98VCL &module, TVcetneBarev barvy)
{
    Writer w(module, barvy);
    if (!liteSave(odd, module, w, QStringLiteral("Oddělení "), [&] {
            w.compartment(odd);
            return true;
        }))
        return false;
    // What the next re-save compares with: the rows as written, so that
    // another program's change in between is seen.
    w.rememberWrittenDigests();
    g_liteCounts.readBack = w.readBackCount();
    if (module.cache().inSaveRun)
        module.cache().rowsToRead = true;
    else
        module.obnovRadkyOddeleni();
    return true;
}

LiteSaveRun::LiteSaveRun(TFOVR98VCL &module)
{
    sql::SqliteConnection &db = module.FDConLHP();
    if (db.readOnly())
        return;
    try {
        const sql::ResultSet r = db.select(QStringLiteral("PRAGMA wal_autocheckpoint"));
        m_pages = r.rows.isEmpty() ? -1 : r.rows.first().value(0).toInt();
        if (m_pages < 0)
            return;
        db.select(QStringLiteral("PRAGMA wal_autocheckpoint = ") + QString::number(std::max(m_pages, kLogPages)));
        m_module = &module;
        module.cache().inSaveRun = true;
    } catch (const sql::SqlError &) {
        // The saves then copy the log as often as the source does.
    }
}

LiteSaveRun::~LiteSaveRun()
{
    try {
        finish();
    } catch (...) {
        // The committed saves stay in the log; SQLite copies it later. A
        // run left by an exception must not end the program here.
    }
}

void LiteSaveRun::finish()
{
    TFOVR98VCL *module = std::exchange(m_module, nullptr);
    if (!module)
        return;
    sql::SqliteConnection &db = module->FDConLHP();
    module->cache().inSaveRun = false;
    try {
        db.select(QStringLiteral("PRAGMA wal_autocheckpoint = ") + QString::number(m_pages));
        db.select(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    } catch (const sql::SqlError &e) {
        throw LiteStoreError(QStringLiteral("Soubor %1: protokol zápisu nelze přenést do databáze: %2")
                                 .arg(module->sourcePath(), e.message()));
    }
    if (std::exchange(module->cache().rowsToRead, false))
        module->obnovRadkyOddeleni();
}

namespace {

// One save of a stored compartment: the rows of its removed elements
// deleted and/or what changed written, against the compartment as the file
// holds it at the save; the removed sets are emptied when it went through.
bool saveStoredCompartment(TOddeleni &odd, TFOVR98VCL &module, TVcetneBarev barvy, bool removed, bool changes,
                           const QString &failure)
{
    if (refusedForChanges(odd, module))
        return false;
    Writer w(module, barvy);
    std::vector<TLesniMnozina *> sets;
    const bool done = liteSave(odd, module, w, failure, [&] {
        sets.clear();
        w.readCurrent(odd);
        if (removed)
            w.removed(odd, sets);
        if (changes)
            w.changes(odd);
        return true;
    });
    if (done) {
        emptySets(sets);
        w.rememberDigests(odd);
    }
    return done;
}

} // namespace

bool UlozZnovuOddeleni_DBVCL(TOddeleni &odd, TFOVR98VCL &module, TVcetneBarev barvy)
{
    if (odd.RId() == -1 || odd.GetBylNoveVytvoren())
        return UlozOddeleni_DBVCL(odd, module, barvy);
    return saveStoredCompartment(odd, module, barvy, false, true, QStringLiteral("Změny oddělení "));
}

bool UlozZmenyOddeleni_DBVCL(TOddeleni &odd, TFOVR98VCL &module, TVcetneBarev barvy)
{
    if (odd.RId() == -1 || odd.GetBylNoveVytvoren())
        return UlozOddeleni_DBVCL(odd, module, barvy);
    return saveStoredCompartment(odd, module, barvy, true, true, QStringLiteral("Změny oddělení "));
}

bool TFOVR98VCL::SmazPresunDoSmazOddeleniVCL(TOddeleni &odd)
{
    if (!odd.GetMaSmazanyRekurz())
        return true;
    if (odd.RId() == -1)
        return false;
    return saveStoredCompartment(odd, *this, BezBarvy1, true, false, QStringLiteral("Smazané prvky oddělení "));
}

void lite::renderCompartment(TOddeleni &odd, TFOVR98VCL &module, TVcetneBarev barvy, NextIds &ids, RowBatch &batch)
{
    batch.clear();
    batch.odd = odd.ODD();
    Writer w(module, barvy, batch, ids);
    w.compartment(odd);
    w.renderCounters();
}

void lite::readLastIds(TFOVR98VCL &module, NextIds &ids)
{
    Writer(module, BezBarvy1).readLastIds(ids);
}

void lite::keepNextIds(TFOVR98VCL &module, const NextIds &ids)
{
    Writer(module, BezBarvy1).keepNextIds(ids);
}

LiteSaveCounts PosledniUlozeni_DBVCL()
{
    return g_liteCounts;
}

} // namespace pluvo
