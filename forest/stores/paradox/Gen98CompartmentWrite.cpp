// The compartment writers of a generation-98 store: they append or rewrite
// rows level by level with the row maps of Gen98RowMaps, under a journal
// that puts every table back when a save fails.

#include "forest/stores/paradox/Gen98Compartment.h"

#include "forest/stores/paradox/Gen98CompartmentShared.h"

namespace pluvo {

using bde::Table;
using namespace gen98;
using namespace gen98_compartment;

namespace {

Gen98SaveCounts g_counts;

constexpr int kNotePiece = 255;

// Pieces of at most 255 characters, and no longer than the note column.
QStringList notePieces(const QString &text, Table &notes)
{
    int width = kNotePiece;
    const int column = notes.fieldIndex(QStringLiteral("POZNAMKA"));
    if (column >= 0 && notes.fieldDef(column).size > 0)
        width = std::min(width, notes.fieldDef(column).size);
    QStringList pieces;
    for (int at = 0; at < text.size(); at += width)
        pieces << text.mid(at, width);
    if (pieces.isEmpty())
        pieces << QString();
    return pieces;
}

// For a compartment that holds no record of what was read (made in memory
// with the IDs of stored rows): marks every element whose row no longer
// holds what the element would write there, so that the save's walk skips
// nothing. Rows are found by their keys on cursors of its own, without
// moving the module's linked components.
class ChangeMarker {
public:
    ChangeMarker(TOvr98 &m, const MapContext &ctx) : ctx(ctx)
    {
        const QString vazba = QString::fromLatin1(kVazbaIndex);
        const QString proposals = QStringLiteral("VAZBA;N_Druh_vykonu;ID");
        const std::tuple<Table ChangeMarker::*, Table *, QString> all[] = {
            {&ChangeMarker::odd, &m.TB_ODD, QString()},         {&ChangeMarker::dl, &m.TB_DL, QString()},
            {&ChangeMarker::por, &m.TB_Porost, QString()},      {&ChangeMarker::sk, &m.TB_SK, QString()},
            {&ChangeMarker::etaz, &m.TB_ETAZ, QString()},       {&ChangeMarker::dr, &m.TB_DR, QString()},
            {&ChangeMarker::navrh, &m.Tb_navrh1, QString()},    {&ChangeMarker::posk, &m.Tb_Poskoz, QString()},
            {&ChangeMarker::bzl, &m.Tb_BZL, QString()},         {&ChangeMarker::jine, &m.Tb_jine, QString()},
            {&ChangeMarker::ost, &m.Tb_OST, QString()},         {&ChangeMarker::prekryv, &m.TB_PREKRYV1, QString()},
            {&ChangeMarker::zvlst, &m.Tb_ZvlSt, QString()},     {&ChangeMarker::porPozn, &m.TB_POR_POZN, vazba},
            {&ChangeMarker::psPozn, &m.TB_PS_POZN, vazba},      {&ChangeMarker::pror, &m.TB_Pror, proposals},
            {&ChangeMarker::tv, &m.TB_NAVRH, proposals},        {&ChangeMarker::to, &m.TB_TEZOB, proposals},
        };
        for (const auto &[member, like, order] : all) {
            if (!like->active())
                continue;
            Table &c = this->*member;
            c.setPassword(tablePassword());
            c.setTableName(like->filePath());
            c.setReadOnly(true);
            if (!order.isEmpty())
                c.setIndexFieldNames(order);
            c.open();
        }
    }

    void mark(TOddeleni &o)
    {
        check(o, odd, compartmentMap(), {o.RId()});
        for (TDilec *d : ChildrenOf<TDilec>(o.ExistujiciDilecMN())) {
            check(*d, dl, subCompartmentMap(), {d->RId()});
            for (TPorost *p : ChildrenOf<TPorost>(d->ExistujiciPorostMN()))
                stand(*p);
        }
    }

private:
    static bool isNew(const TObecnyLesniPrvek &e) { return e.GetBylNoveVytvoren() || e.RId() == -1; }

    // Marks the element when its row, found by key, differs from it.
    void check(TObecnyLesniPrvek &e, Table &t, const LevelMap &map, std::initializer_list<qint64> key,
               const std::function<bool()> &extra = {})
    {
        if (isNew(e) || e.BylEditovan() || !t.active())
            return;
        bde::Row k;
        for (qint64 v : key)
            k << double(v);
        if (!t.findKey(k))
            return;
        if (rowDiffers(map, e, t, ctx) || (extra && extra()))
            e.SetBylEditovan(true);
    }

    bool notesDiffer(Table &notes, const TObecnyLesniPrvek &e, const char *property)
    {
        if (!notes.active())
            return false;
        notes.setRange({double(e.RId())}, {double(e.RId())});
        return notes.isEmpty() || joinedNotes(notes) != propText(e, property);
    }

    void stand(TPorost &p)
    {
        check(p, por, standMap(), {p.RId()}, [&] { return notesDiffer(porPozn, p, "POR_TEXT"); });
        for (auto *e : ChildrenOf<TKategorie1>(p.ExistujiciKategorie1Mn()))
            check(*e, prekryv, categoryMap(), {e->RId()});
        for (auto *e : ChildrenOf<TZvlSt>(p.ExistujiciZvlStMn()))
            check(*e, zvlst, specialStatusMap(), {e->Vazba(), e->RId()});
        for (auto *e : ChildrenOf<TBezlesi>(p.ExistujiciBezlesiMN()))
            check(*e, bzl, nonStockedMap(), {e->RId()});
        for (auto *e : ChildrenOf<TJinyPozemek>(p.ExistujiciJinyPozemekMN()))
            check(*e, jine, otherLandMap(), {e->RId()});
        for (auto *e : ChildrenOf<TOstatni>(p.ExistujiciOstatniMN()))
            check(*e, ost, otherAreaMap(), {e->RId()});
        for (auto *g : ChildrenOf<TPorostniSkupina>(p.ExistujiciPorostniSkupinaMN())) {
            check(*g, sk, standGroupMap(), {g->RId()}, [&] { return notesDiffer(psPozn, *g, "PSK_TEXT"); });
            for (TEtaz *e : ChildrenOf<TEtaz>(g->ExistujiciEtazMN()))
                storey(*e);
        }
    }

    void storey(TEtaz &e)
    {
        check(e, etaz, storeyMap(), {e.RId()}, [&] {
            const double id = e.RId();
            const std::tuple<Table *, int, int> views[] = {{&pror, 12, 12}, {&tv, 11, 11}, {&to, 10, 10}};
            for (const auto &[view, from, to_] : views)
                if (view->active())
                    view->setRange({id, from, 0}, {id, to_, 1e15});
            TEtaz stored;
            readProposals(pror, tv, to, stored, ctx);
            for (const char *p : {"PRO_P", "PRO_NAL", "PRO_POC", "TV_P", "TV_NAL", "TV_POC", "TO_P", "TO_NAL", "TO_DUVOD"})
                if (propText(stored, p) != propText(e, p))
                    return true;
            return false;
        });
        for (TZalesneni *z : ChildrenOf<TZalesneni>(e.ExistujiciZalesneniMN()))
            check(*z, navrh, afforestationMap(), {z->RId()});
        ScopedSwitch<bool> bark(BezKury, false);
        for (TDrevina *d : ChildrenOf<TDrevina>(e.ExistujiciDrevinaMN())) {
            check(*d, dr, speciesMap(), {d->RId()}, [&] {
                for (const auto &[map, id] : {std::pair{&speciesTendingMap(), d->FId_TV},
                                              std::pair{&speciesRenewalMap(), d->FId_TO}})
                    if (id != 0 && navrh.active() && navrh.findKey({double(id)}) && rowDiffers(*map, *d, navrh, ctx))
                        return true;
                return false;
            });
            for (TPoskozeni *p : ChildrenOf<TPoskozeni>(d->ExistujiciPoskozeniMN()))
                check(*p, posk, damageMap(), {p->Vazba(), forest::DigitsToInt(p->Puvodni_oznaceni())});
        }
    }

    MapContext ctx;
    Table odd, dl, por, sk, etaz, dr, navrh, posk, bzl, jine, ost, prekryv, zvlst, porPozn, psPozn, pror, tv, to;
};

class Writer {
public:
    Writer(TOvr98 &m, TVcetneBarev barvy) : m(m), ctx(MapContext::from(m.settings(), barvy)) {}

    // The whole compartment as new rows.
    void wholeCompartment(TOddeleni &odd)
    {
        const QString ODD = QString::number(propInt(odd, "ODD"));
        forest::ShowProgressText(QStringLiteral("V UlozOddeleni_DB98 ") + ODD);
        forest::ShowProgressText(QStringLiteral("Pred uloz polozky ") + ODD);
        append(odd, m.TB_ODD, [&] { m.PridejRadekOdd(); }, compartmentMap());
        forest::ShowProgressText(QStringLiteral("Za uloz polozky ") + ODD);
        for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN())) {
            forest::ShowProgressText(QStringLiteral("Pred uloz dilec  ") + ODD + dil->DIL());
            newSubCompartment(*dil);
            forest::ShowProgressText(QStringLiteral("Za uloz dilec  ") + ODD + dil->DIL());
        }
        forest::ShowProgressText(QStringLiteral("Koncim UlozOddeleni_DB98 ") + ODD);
    }

    // What changed since the compartment was read; false when its row is
    // not found.
    bool changes(TOddeleni &odd)
    {
        if (!m.nastavOddeleniObj(&odd)) {
            port::showMessage(QStringLiteral(" Nepodařilo se mi nastavit oddělení ") +
                              QString::number(propInt(odd, "ODD")) +
                              QStringLiteral(" pravděpodobně není vyplněna vazba v tabulce ODDELENI.DB. Změny nebudou uloženy."));
            return false;
        }
        if (hasRemembered(odd))
            markChangedSinceRead(odd, ctx);
        else
            ChangeMarker(m, ctx).mark(odd);
        rewriteWhenChanged(odd, m.TB_ODD, compartmentMap());
        for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN())) {
            if (isNew(*dil)) {
                newSubCompartment(*dil);
                continue;
            }
            if (!dil->GetBylEditovanNeboNoveVytvorenRekurz() || !m.nastavDilecObj(dil))
                continue;
            rewriteWhenChanged(*dil, m.TB_DL, subCompartmentMap());
            for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN())) {
                if (isNew(*por)) {
                    newStand(*por);
                    continue;
                }
                if (por->GetBylEditovanNeboNoveVytvorenRekurz() && m.nastavPorostObj(por))
                    standChanges(*por);
            }
        }
        return true;
    }

private:
    // The rows of one storey's species and of its tending and
    // renewal-felling views by ID, looked up once per storey, so that a
    // storey of thousands of species is written in linear time.
    struct StoreyRows {
        std::unordered_map<int, bde::Bookmark> species, tending, renewal;
        // Whether some species carries the storey's area of each kind;
        // unknown until asked.
        std::optional<bool> carrier[2];
        // Whether the storey has tending (renewal-felling) values that its
        // species' rows carry; unknown until asked. The storey's volume sums
        // over its species, so it is asked once per storey, not per species.
        std::optional<bool> active[2];

        static std::unordered_map<int, bde::Bookmark> of(Table &t)
        {
            std::unordered_map<int, bde::Bookmark> out;
            if (!t.active())
                return out;
            const int id = t.fieldIndex(QStringLiteral("ID"));
            for (t.first(); !t.eof(); t.next())
                out.emplace(int(std::llround(t.currentRow().value(id).toDouble())), t.bookmark());
            return out;
        }
    };

    // Positions the table on the row of that ID, when it shows it.
    static bool goTo(Table &t, const std::unordered_map<int, bde::Bookmark> &rows, int id)
    {
        const auto it = rows.find(id);
        if (it == rows.end() || !t.bookmarkValid(it->second))
            return false;
        t.gotoBookmark(it->second);
        return true;
    }

    static bool isNew(const TObecnyLesniPrvek &e) { return e.GetBylNoveVytvoren() || e.RId() == -1; }

    // Whether the element has to be written into its positioned row: it is
    // marked edited, or the row no longer holds its values (it is marked
    // then). `extra` tells of values kept outside the row.
    bool changed(TObecnyLesniPrvek &e, Table &t, const LevelMap &map, bool extra = false)
    {
        if (e.BylEditovan())
            return true;
        if (extra || rowDiffers(map, e, t, ctx)) {
            e.SetBylEditovan(true);
            return true;
        }
        return false;
    }

    void write(TObecnyLesniPrvek &e, Table &t, const LevelMap &map)
    {
        if (t.state() != bde::DataSetState::Edit && t.state() != bde::DataSetState::Insert)
            t.edit();
        writeRow(map, e, t, ctx);
        t.post();
    }

    // Writes into the element's positioned row what changed since the row
    // was read: only the columns whose values changed, so that the others
    // keep what is stored. An element without a record is compared with
    // its row and written whole. True when the row was posted.
    bool rewriteWhenChanged(TObecnyLesniPrvek &e, Table &t, const LevelMap &map, bool extra = false)
    {
        const RenderedRow *before = rememberedRow(e, map);
        if (!before) {
            if (!changed(e, t, map, extra))
                return false;
            write(e, t, map);
            ++g_counts.rewritten;
            return true;
        }
        const RenderedRow now = renderRow(map, e, ctx);
        if (now == *before)
            return false;
        const bool wasEditing = t.state() == bde::DataSetState::Edit || t.state() == bde::DataSetState::Insert;
        if (!wasEditing)
            t.edit();
        if (writeRowChanges(map, e, t, ctx, now, *before) == 0 && !wasEditing) {
            t.cancel();
            return false;
        }
        t.post();
        ++g_counts.rewritten;
        return true;
    }

    // Whether a value kept outside rows (notes) changed since it was read;
    // without a record, whether the note rows differ from it.
    bool notesChanged(TObecnyLesniPrvek &e, const char *property, Table &notes)
    {
        if (rememberedValue(e, property))
            return valueChangedSinceRead(property, e, ctx);
        return notesDiffer(notes, propText(e, property));
    }

    // Appends the element's row, takes over its ID and VAZBA, writes it.
    void append(TObecnyLesniPrvek &e, Table &t, const std::function<void()> &add, const LevelMap &map)
    {
        add();
        e.SetRId(intOf(t, "ID"));
        e.SetVazba(intOf(t, "VAZBA"));
        write(e, t, map);
        ++g_counts.appended;
    }

    // Stand and group notes: pieces of 255 characters, one row each in row
    // order, the k-th piece's row with ID k; surplus rows are deleted. A
    // note table keyed by VAZBA and ID numbers its rows by piece and takes
    // no identifier from the counters; one keyed by ID alone (written so by
    // older versions) keeps the counter's IDs, which cannot repeat there.
    void writeNotes(Table &t, Table &owner, const QString &text, TColor colour, const std::function<void()> &add)
    {
        const QStringList pieces = notePieces(text, t);
        const bool byPiece = t.schema().primaryKeyFields >= 2;
        t.first();
        int k = 0;
        for (const QString &piece : pieces) {
            if (t.eof() && byPiece) {
                t.insert();
                t.setValue(QStringLiteral("VAZBA"), owner.value(QStringLiteral("ID")));
            } else if (t.eof()) {
                add();
            } else {
                t.edit();
            }
            if (byPiece && (t.state() == bde::DataSetState::Insert || intOf(t, "ID") != k))
                t.setValue(QStringLiteral("ID"), k);
            ++k;
            t.setValue(QStringLiteral("POZNAMKA"), piece);
            if (ctx.colours == VcetneBarvy1 && t.fieldIndex(QStringLiteral("Poznamka_br")) >= 0)
                t.setValue(QStringLiteral("Poznamka_br"), KodZBarvy(colour));
            t.post();
            t.next();
        }
        t.first();
        t.moveBy(int(pieces.size()));
        while (!t.eof() && t.recNo() > pieces.size())
            t.remove();
    }

    bool notesDiffer(Table &t, const QString &text) { return joinedNotes(t) != text || t.isEmpty(); }

    void standNotes(TPorost &por)
    {
        writeNotes(m.TB_POR_POZN, m.TB_Porost, propText(por, "POR_TEXT"), por.GetBarva(QStringLiteral("POR_TEXT")),
                   [&] { m.PridejRadekPOR_POZN(); });
    }

    void groupNotes(TPorostniSkupina &psk)
    {
        writeNotes(m.TB_PS_POZN, m.TB_SK, propText(psk, "PSK_TEXT"), psk.GetBarva(QStringLiteral("PSK_TEXT")),
                   [&] { m.PridejRadekPS_POZN(); });
    }

    // ---- whole subtrees as new rows

    void newSubCompartment(TDilec &dil)
    {
        append(dil, m.TB_DL, [&] { m.PridejRadekDil(); }, subCompartmentMap());
        for (TPorost *por : ChildrenOf<TPorost>(dil.ExistujiciPorostMN())) {
            forest::ShowProgressText(QStringLiteral("Pred uloz porost  ") + por->CeleOznaceni());
            newStand(*por);
        }
    }

    void newStand(TPorost &por)
    {
        append(por, m.TB_Porost, [&] { m.PridejRadekPor(); }, standMap());
        standNotes(por);
        for (auto *e : ChildrenOf<TKategorie1>(por.ExistujiciKategorie1Mn()))
            append(*e, m.TB_PREKRYV1, [&] { m.PridejRadekPrekryv1(); }, categoryMap());
        for (auto *e : ChildrenOf<TZvlSt>(por.ExistujiciZvlStMn()))
            append(*e, m.Tb_ZvlSt, [&] { m.PridejRadekZvlSt(); }, specialStatusMap());
        for (auto *e : ChildrenOf<TBezlesi>(por.ExistujiciBezlesiMN()))
            append(*e, m.Tb_BZL, [&] { m.PridejRadekBezlesi(); }, nonStockedMap());
        for (auto *e : ChildrenOf<TPorostniSkupina>(por.ExistujiciPorostniSkupinaMN()))
            newGroup(*e);
        for (auto *e : ChildrenOf<TJinyPozemek>(por.ExistujiciJinyPozemekMN()))
            append(*e, m.Tb_jine, [&] { m.PridejRadekJinyPozemek(); }, otherLandMap());
        for (auto *e : ChildrenOf<TOstatni>(por.ExistujiciOstatniMN()))
            append(*e, m.Tb_OST, [&] { m.PridejRadekOstatni(); }, otherAreaMap());
    }

    void newGroup(TPorostniSkupina &psk)
    {
        append(psk, m.TB_SK, [&] { m.PridejRadekPS(); }, standGroupMap());
        groupNotes(psk);
        for (TEtaz *etaz : ChildrenOf<TEtaz>(psk.ExistujiciEtazMN()))
            newStorey(*etaz);
    }

    void newStorey(TEtaz &etaz)
    {
        append(etaz, m.TB_ETAZ, [&] { m.PridejRadekEtaz(); }, storeyMap());
        m.nastavSetrange();
        cleaning(etaz);
        const PlochyDrevinSpocteny areas(etaz);
        StoreyRows rows; // a new storey has no rows yet; only its carriers are kept
        for (TDrevina *dr : ChildrenOf<TDrevina>(etaz.ExistujiciDrevinaMN()))
            newSpecies(*dr, etaz, &rows);
        for (TZalesneni *zal : ChildrenOf<TZalesneni>(etaz.ExistujiciZalesneniMN()))
            newAfforestation(*zal, etaz);
    }

    void newSpecies(TDrevina &dr, TEtaz &etaz, StoreyRows *rows = nullptr)
    {
        {
            ScopedSwitch<bool> bark(BezKury, false);
            append(dr, m.TB_DR, [&] { m.PridejRadekDrev(); }, speciesMap());
            speciesProposals(dr, etaz, rows);
        }
        for (TPoskozeni *e : ChildrenOf<TPoskozeni>(dr.ExistujiciPoskozeniMN()))
            newDamage(*e, dr);
    }

    void newDamage(TPoskozeni &e, TDrevina &dr)
    {
        m.PridejRadekPosk();
        e.SetRId(0);
        e.SetVazba(dr.RId());
        if (m.inBatch()) {
            // The row is posted once, whole.
            writeRow(damageMap(), e, m.Tb_Poskoz, ctx);
            if (m.postNewDamage())
                ++g_counts.appended;
            return;
        }
        write(e, m.Tb_Poskoz, damageMap());
        ++g_counts.appended;
    }

    void newAfforestation(TZalesneni &zal, TEtaz &etaz)
    {
        m.PridejNavrh();
        zal.SetRId(intOf(m.Tb_navrh1, "ID"));
        zal.SetVazba(intOf(m.Tb_navrh1, "VAZBA"));
        writeAfforestation(zal, etaz);
        ++g_counts.appended;
    }

    // The afforestation row: whole when new; else only the values that
    // changed since it was read, and the kind when the storey's changed.
    void writeAfforestation(TZalesneni &zal, TEtaz &etaz)
    {
        Table &t = m.Tb_navrh1;
        const RenderedRow *before = rememberedRow(zal, afforestationMap());
        const bool whole = !before || t.state() == bde::DataSetState::Insert;
        if (t.state() != bde::DataSetState::Edit && t.state() != bde::DataSetState::Insert)
            t.edit();
        const QString kind = propText(etaz, "ZAL_DRUH");
        int set = 0;
        if (whole || valueChangedSinceRead("ZAL_DRUH", etaz, ctx)) {
            t.setValue(QStringLiteral("N_Druh_vykonu"), forest::DigitsOrZero(kind).toInt());
            if (ctx.colours == VcetneBarvy1 && t.fieldIndex(QStringLiteral("N_Druh_vykonu_br")) >= 0)
                t.setValue(QStringLiteral("N_Druh_vykonu_br"), KodZBarvy(etaz.GetBarva(QStringLiteral("ZAL_DRUH"))));
            ++set;
        }
        if (whole) {
            writeRow(afforestationMap(), zal, t, ctx);
            ++set;
        } else {
            set += writeRowChanges(afforestationMap(), zal, t, ctx, renderRow(afforestationMap(), zal, ctx), *before);
        }
        if (set == 0) {
            t.cancel();
        } else {
            t.post();
            ++g_counts.rewritten;
        }
        zal.SetPuvodni_oznaceni(kind);
    }

    // The cleaning row of a storey: kept while it has a value, else deleted.
    void cleaning(TEtaz &etaz)
    {
        const bool any = !forest::SameToDecimals(3, propReal(etaz, "PRO_P"), 0.0) ||
                         !propText(etaz, "PRO_NAL").trimmed().isEmpty() || propInt(etaz, "PRO_POC") != 0;
        Table &view = m.TB_Pror;
        const bool shows = view.active() && !view.isEmpty();
        if (!any) {
            if (shows)
                m.SmazPror();
            return;
        }
        Table &t = m.Tb_navrh1;
        bool found = false;
        if (shows)
            for (t.first(); !t.eof(); t.next())
                if (textOf(t, "N_Zkratka_dreviny") == QLatin1String("000") && intOf(t, "N_Druh_vykonu") == 12) {
                    found = true;
                    break;
                }
        const RenderedRow *before = rememberedRow(etaz, storeyCleaningMap());
        if (found && before) {
            t.edit();
            if (writeRowChanges(storeyCleaningMap(), etaz, t, ctx, renderRow(storeyCleaningMap(), etaz, ctx),
                                *before) == 0)
                t.cancel();
            else
                t.post();
            return;
        }
        if (found && !rowDiffers(storeyCleaningMap(), etaz, t, ctx))
            return;
        if (!found)
            m.PridejNavrh();
        else
            t.edit();
        t.setValue(QStringLiteral("N_Zkratka_dreviny"), QStringLiteral("000"));
        t.setValue(QStringLiteral("N_Druh_vykonu"), 12);
        writeRow(storeyCleaningMap(), etaz, t, ctx);
        t.post();
    }

    // Tending and renewal-felling rows of a species after its row. A row
    // already stored takes only the values that changed since it was read
    // (the species' own, the storey's, the code and the area).
    void speciesProposals(TDrevina &dr, TEtaz &etaz, StoreyRows *rows = nullptr)
    {
        m.nastavSetrange();
        struct Kind {
            Table *view;
            const LevelMap *own;
            const LevelMap *storey;
            const char *area;
            const char *urgency;
            const char *count;
            const char *storeyCount;
            int TDrevina::*id;
            const char *carrier;
            int code;
            std::unordered_map<int, bde::Bookmark> StoreyRows::*rows;
        };
        const Kind kinds[] = {
            {&m.TB_NAVRH, &speciesTendingMap(), &storeyTendingMap(), "TV_P", "TV_NAL", "TV_POC", "Etaz_TV",
             &TDrevina::FId_TV, "JedinaProTV_P", 11, &StoreyRows::tending},
            {&m.TB_TEZOB, &speciesRenewalMap(), &storeyRenewalMap(), "TO_P", "TO_NAL", "TO_DUVOD", "Etaz_TO",
             &TDrevina::FId_TO, "JedinaProTO_P", 10, &StoreyRows::renewal},
        };
        for (std::size_t which = 0; which < std::size(kinds); ++which) {
            const Kind &k = kinds[which];
            Table &t = *k.view;
            if (!t.active())
                continue;
            std::optional<bool> asked = rows ? rows->active[which] : std::nullopt;
            if (!asked) {
                asked = !forest::SameToDecimals(3, propReal(etaz, k.area), 0.0) ||
                        !forest::StripBlanks(propText(etaz, k.urgency)).isEmpty() ||
                        !forest::StripBlanks(propText(etaz, k.count)).remove(QLatin1Char('0')).isEmpty() ||
                        (hasProp(etaz, k.storeyCount) && propInt(etaz, k.storeyCount) > 0);
                if (rows)
                    rows->active[which] = asked;
            }
            const bool active = *asked;
            const bool found = dr.*k.id != 0 && (rows ? goTo(t, rows->*k.rows, dr.*k.id)
                                                      : t.locate(QStringLiteral("ID"), dr.*k.id));
            if (!active) {
                if (found)
                    t.remove();
                continue;
            }
            double area = 0.0;
            std::optional<bool> known = rows ? rows->carrier[which] : std::nullopt;
            if (!known) {
                bool someCarrier = false;
                for (TDrevina *other : ChildrenOf<TDrevina>(etaz.ExistujiciDrevinaMN()))
                    someCarrier |= propInt(*other, k.carrier) != 0;
                known = someCarrier;
            }
            const bool someCarrier = *known;
            if (someCarrier && propInt(dr, k.carrier) != 0)
                area = propReal(etaz, k.area);
            else if (!someCarrier && propReal(etaz, k.area) > 0.001) {
                area = propReal(etaz, k.area);
                setProp(dr, k.carrier, 1);
                known = true;
            }
            if (rows)
                rows->carrier[which] = known;
            if (k.code == 10 && ctx.colours == VcetneBarvy1) {
                // How the renewal felling came about: "1" typed, "2" and "3"
                // proposed (blue) for the storey, with or without the volume.
                QString how = QStringLiteral("1");
                if (JeModraBarva(etaz.GetBarva(QStringLiteral("TO_P_QOB"))))
                    how = JeModraBarva(dr.GetBarva(QStringLiteral("DR_TO"))) ? QStringLiteral("2") : QStringLiteral("3");
                setProp(dr, "ZpZadTO", how);
            }
            const RenderedRow *ownBefore = rememberedRow(dr, *k.own);
            const RenderedRow *storeyBefore = rememberedRow(etaz, *k.storey);
            if (found && ownBefore && storeyBefore) {
                t.edit();
                int set = writeRowChanges(*k.own, dr, t, ctx, renderRow(*k.own, dr, ctx), *ownBefore);
                set += writeRowChanges(*k.storey, etaz, t, ctx, renderRow(*k.storey, etaz, ctx), *storeyBefore);
                if (textOf(t, "N_Zkratka_dreviny").trimmed() != dr.FDR_ZKR.trimmed()) {
                    t.setValue(QStringLiteral("N_Zkratka_dreviny"), dr.FDR_ZKR);
                    ++set;
                }
                if (!forest::SameToDecimals(6, t.fieldByName(QStringLiteral("N_Plocha")).asFloat(), area)) {
                    t.setValue(QStringLiteral("N_Plocha"), area);
                    ++set;
                }
                if (set == 0) {
                    t.cancel();
                } else {
                    t.post();
                    ++g_counts.rewritten;
                }
                continue;
            }
            if (found) {
                t.edit();
            } else {
                if (k.code == 11)
                    m.PridejNavrhTV();
                else
                    m.PridejNavrhTO();
                dr.*k.id = intOf(t, "ID");
            }
            t.setValue(QStringLiteral("N_Zkratka_dreviny"), dr.FDR_ZKR);
            t.setValue(QStringLiteral("N_Druh_vykonu"), k.code);
            writeRow(*k.own, dr, t, ctx);
            writeRow(*k.storey, etaz, t, ctx);
            t.setValue(QStringLiteral("N_Plocha"), area);
            t.post();
        }
    }

    // Whether a species' own proposal rows differ from its values.
    bool proposalsDiffer(TDrevina &dr)
    {
        m.nastavSetrange();
        for (auto [t, map, id] : {std::tuple{&m.TB_NAVRH, &speciesTendingMap(), dr.FId_TV},
                                  std::tuple{&m.TB_TEZOB, &speciesRenewalMap(), dr.FId_TO}})
            if (id != 0 && t->active() && t->locate(QStringLiteral("ID"), id) && rowDiffers(*map, dr, *t, ctx))
                return true;
        return false;
    }

    // Whether the storey's proposal values differ from what its views hold.
    bool storeyProposalsDiffer(TEtaz &etaz)
    {
        TEtaz stored;
        readProposals(m.TB_Pror, m.TB_NAVRH, m.TB_TEZOB, stored, ctx);
        for (const char *p : {"PRO_P", "PRO_NAL", "PRO_POC", "TV_P", "TV_NAL", "TV_POC", "TO_P", "TO_NAL", "TO_DUVOD"})
            if (propText(stored, p) != propText(etaz, p))
                return true;
        return false;
    }

    // ---- changes below a stand

    void standChanges(TPorost &por)
    {
        const bool notes = notesChanged(por, "POR_TEXT", m.TB_POR_POZN);
        rewriteWhenChanged(por, m.TB_Porost, standMap(), notes);
        if (notes)
            standNotes(por);
        landChanges<TBezlesi>(por.ExistujiciBezlesiMN(), m.Tb_BZL, nonStockedMap(), [&] { m.PridejRadekBezlesi(); },
                              [&](TBezlesi *e) { return m.nastavBezlesiObj(e); });
        landChanges<TJinyPozemek>(por.ExistujiciJinyPozemekMN(), m.Tb_jine, otherLandMap(),
                                  [&] { m.PridejRadekJinyPozemek(); },
                                  [&](TJinyPozemek *e) { return m.nastavJinyPozemekObj(e); });
        landChanges<TOstatni>(por.ExistujiciOstatniMN(), m.Tb_OST, otherAreaMap(), [&] { m.PridejRadekOstatni(); },
                              [&](TOstatni *e) { return m.nastavOstatniObj(e); });
        landChanges<TKategorie1>(por.ExistujiciKategorie1Mn(), m.TB_PREKRYV1, categoryMap(),
                                 [&] { m.PridejRadekPrekryv1(); },
                                 [&](TKategorie1 *e) { return m.nastavKategorie1Obj(e); });
        for (TZvlSt *e : ChildrenOf<TZvlSt>(por.ExistujiciZvlStMn())) {
            const bool isNewStatus = isNew(*e);
            if (!isNewStatus && !(e->BylEditovan() && m.nastavZvlStObj(e)))
                continue;
            // The stand's own status column follows its statuses.
            if (m.nastavPorostObj(&por))
                rewriteWhenChanged(por, m.TB_Porost, standMap());
            if (isNewStatus) {
                append(*e, m.Tb_ZvlSt, [&] { m.PridejRadekZvlSt(); }, specialStatusMap());
            } else if (m.nastavZvlStObj(e)) {
                write(*e, m.Tb_ZvlSt, specialStatusMap());
                ++g_counts.rewritten;
            }
        }
        for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por.ExistujiciPorostniSkupinaMN())) {
            if (isNew(*psk)) {
                newGroup(*psk);
                continue;
            }
            if (!psk->GetBylEditovanNeboNoveVytvorenRekurz() || !m.nastavSkupinuObj(psk))
                continue;
            const bool notes = notesChanged(*psk, "PSK_TEXT", m.TB_PS_POZN);
            for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->ExistujiciEtazMN())) {
                if (isNew(*etaz))
                    newStorey(*etaz);
                else if (etaz->GetBylEditovanNeboNoveVytvorenRekurz() && m.nastavEtazObj(etaz))
                    storeyChanges(*etaz);
            }
            // The group's own row and notes: only what changed in them.
            if (m.nastavSkupinuObj(psk)) {
                rewriteWhenChanged(*psk, m.TB_SK, standGroupMap(), notes);
                if (notes)
                    groupNotes(*psk);
            }
        }
    }


    template <typename T>
    void landChanges(TLesniMnozina *set, Table &t, const LevelMap &map, const std::function<void()> &add,
                     const std::function<bool(T *)> &find)
    {
        for (T *e : ChildrenOf<T>(set)) {
            if (isNew(*e))
                append(*e, t, add, map);
            else if (e->BylEditovan() && find(e))
                rewriteWhenChanged(*e, t, map);
        }
    }

    // The storey and what hangs below it.
    void storeyChanges(TEtaz &etaz)
    {
        m.nastavSetrange();
        const bool recorded = hasRemembered(etaz);
        // The storey's proposal values live in the first rows of its views.
        const bool tendingOrRenewal = recorded ? rowChangedSinceRead(storeyTendingMap(), etaz, ctx) ||
                                                     rowChangedSinceRead(storeyRenewalMap(), etaz, ctx)
                                               : false;
        const bool cleaningChanged = recorded && rowChangedSinceRead(storeyCleaningMap(), etaz, ctx);
        const bool own = rewriteWhenChanged(etaz, m.TB_ETAZ, storeyMap(), !recorded && storeyProposalsDiffer(etaz));
        m.nastavSetrange();
        if (recorded ? cleaningChanged : own)
            cleaning(etaz);
        // The species' proposal rows follow the storey's new values.
        const bool follow = own || tendingOrRenewal;
        if (follow && !recorded)
            for (TDrevina *dr : ChildrenOf<TDrevina>(etaz.ExistujiciDrevinaMN()))
                dr->SetBylEditovan(true);
        const bool kindChanged = recorded && valueChangedSinceRead("ZAL_DRUH", etaz, ctx);
        for (TZalesneni *zal : ChildrenOf<TZalesneni>(etaz.ExistujiciZalesneniMN())) {
            if (isNew(*zal)) {
                newAfforestation(*zal, etaz);
                continue;
            }
            const bool changedRow = hasRemembered(*zal) ? kindChanged || rowChangedSinceRead(afforestationMap(), *zal, ctx)
                                                        : zal->BylEditovan();
            if (changedRow && m.nastavZalesneniObj1(zal))
                writeAfforestation(*zal, etaz);
        }
        const PlochyDrevinSpocteny areas(etaz);
        StoreyRows rows;
        bool listed = false;
        auto positioned = [&](TDrevina &dr) {
            if (!listed) {
                m.nastavSetrange();
                rows.species = StoreyRows::of(m.TB_DR);
                rows.tending = StoreyRows::of(m.TB_NAVRH);
                rows.renewal = StoreyRows::of(m.TB_TEZOB);
                listed = true;
            }
            return goTo(m.TB_DR, rows.species, dr.RId()) && intOf(m.TB_DR, "VAZBA") == dr.Vazba();
        };
        for (TDrevina *dr : ChildrenOf<TDrevina>(etaz.ExistujiciDrevinaMN())) {
            if (isNew(*dr)) {
                positioned(*dr); // lists the storey's rows before the new ones come
                newSpecies(*dr, etaz, &rows);
                continue;
            }
            ScopedSwitch<bool> bark(BezKury, false);
            if (!hasRemembered(*dr)) {
                // Without a record: as marked, compared with its rows.
                if (!dr->GetBylEditovanNeboNoveVytvorenRekurz() || !m.nastavDrevinuObj(dr))
                    continue;
                if (changed(*dr, m.TB_DR, speciesMap(), proposalsDiffer(*dr))) {
                    write(*dr, m.TB_DR, speciesMap());
                    ++g_counts.rewritten;
                    speciesProposals(*dr, etaz);
                }
                damageChanges(*dr);
                continue;
            }
            const bool ownChanged = rowChangedSinceRead(speciesMap(), *dr, ctx);
            const bool proposalsChanged = follow || ownChanged ||
                                          rowChangedSinceRead(speciesTendingMap(), *dr, ctx) ||
                                          rowChangedSinceRead(speciesRenewalMap(), *dr, ctx);
            bool damage = false;
            for (TPoskozeni *e : ChildrenOf<TPoskozeni>(dr->ExistujiciPoskozeniMN()))
                damage |= isNew(*e) || !hasRemembered(*e) || rowChangedSinceRead(damageMap(), *e, ctx);
            if (!ownChanged && !proposalsChanged && !damage)
                continue;
            if (!positioned(*dr))
                continue;
            if (ownChanged)
                rewriteWhenChanged(*dr, m.TB_DR, speciesMap());
            if (proposalsChanged)
                speciesProposals(*dr, etaz, &rows);
            if (damage)
                damageChanges(*dr);
        }
    }

    // The damage rows of the positioned species.
    void damageChanges(TDrevina &dr)
    {
        for (TPoskozeni *e : ChildrenOf<TPoskozeni>(dr.ExistujiciPoskozeniMN())) {
            if (isNew(*e))
                newDamage(*e, dr);
            else if ((hasRemembered(*e) ? rowChangedSinceRead(damageMap(), *e, ctx) : e->BylEditovan()) &&
                     m.nastavPoskozeniObj(e))
                rewriteWhenChanged(*e, m.Tb_Poskoz, damageMap());
        }
    }

    TOvr98 &m;
    MapContext ctx;
};

// While a compartment is saved, a row another program changed after this
// one read the compartment is stale: the engine refuses to write over it.
struct StaleGuard {
    TOvr98 &module;
    StaleGuard(TOvr98 &m, const TOddeleni &odd) : module(m) { module.setStaleAfter(module.compartmentReadAt(odd.RId())); }
    ~StaleGuard() { module.setStaleAfter(0); }
    StaleGuard(const StaleGuard &) = delete;
    StaleGuard &operator=(const StaleGuard &) = delete;
};

// Runs one save under a journal: on any failure every table is put back.
// The rows are journalled twice: the row journal puts back the rows of a
// save that failed in this program through the engine; the write journal
// on disk keeps the files' pieces as they were, so that a save killed half
// way is undone when the store is opened next, and is the fallback when
// the rows cannot be put back. The save takes effect when the write
// journal is committed. In a working copy (see TOvr98::setWorkingCopy)
// only the row journal runs.
// `giveUpHeld` lets go of what the save held back unwritten (a batch)
// before the rows are put back.
bool journalled(TOddeleni &odd, TOvr98 &m, TVcetneBarev barvy, const std::function<bool()> &save,
                const std::function<void()> &giveUpHeld = {})
{
    g_counts = {};
    RowJournal journal(m);
    std::unique_ptr<bde::WriteJournal> files;
    try {
        if (!m.workingCopy())
            files = std::make_unique<bde::WriteJournal>(m.DenikUkladani());
        const bool done = save();
        if (!done) {
            // Nothing of a save that did not go through stays.
            journal.restore();
            if (files)
                files->commit();
            return false;
        }
        if (files)
            files->commit();
        journal.commit();
        // What is stored now is what the next save compares with; a module
        // that lets go of the rows it wrote (an import) keeps no such
        // record: the compartment's later save compares with its rows.
        if (!m.forgetWrittenRows())
            rememberCompartment(odd, MapContext::from(m.settings(), barvy));
        return true;
    } catch (const std::exception &error) {
        QString restored;
        if (giveUpHeld)
            giveUpHeld();
        try {
            journal.restore();
            if (files)
                files->commit();
        } catch (const std::exception &again) {
            // The files go back as they were; the tables are read again.
            if (files) {
                files->rollback();
                m.ZavriSoubory1();
                m.OtevriSoubory1();
            } else {
                restored = QStringLiteral(" Tabulky se nepodařilo vrátit: ") + errorText(again);
            }
        }
        port::showError(QStringLiteral("Změny oddělení ") + QString::number(propInt(odd, "ODD")) +
                        QStringLiteral(" nebyly uloženy: ") + errorText(error) + restored);
        return false;
    }
}

} // namespace

bool UlozOddeleni_DB98(TOddeleni &odd, TOvr98 &module, TVcetneBarev barvy)
{
    // The species and proposal handlers must not add or change rows while
    // the compartment is written; they are put back afterwards.
    struct Detached {
        Table *table;
        bde::TableEvents saved;
    };
    std::vector<Detached> detached;
    for (Table *t : {&module.TB_DR, &module.TB_NAVRH, &module.TB_TEZOB}) {
        detached.push_back({t, t->events});
        t->events.afterInsert = {};
        t->events.afterOpen = {};
        t->events.afterPost = {};
        t->events.beforeInsert = {};
    }
    // In a batch the rows reach the files together at the end, inside the
    // save's journal; a batch that fails is given up before the rows the
    // journal recorded are put back.
    const bool batched = module.batchedWrites();
    const bool done = journalled(
        odd, module, barvy,
        [&] {
            if (batched)
                module.beginBatch();
            Writer(module, barvy).wholeCompartment(odd);
            module.writeBatch();
            return true;
        },
        [&] { module.dropBatch(); });
    if (batched)
        module.endBatch();
    for (const Detached &d : detached)
        d.table->events = d.saved;
    if (done && module.forgetWrittenRows())
        module.releaseWrittenRows();
    return done;
}

bool UlozZnovuOddeleni_DB98(TOddeleni &odd, TOvr98 &module, TVcetneBarev barvy)
{
    if (odd.GetBylNoveVytvoren() || odd.RId() == -1)
        return UlozOddeleni_DB98(odd, module, barvy);
    // Rows another program changed after this one read the compartment are
    // not written over: the save is refused and undone.
    StaleGuard guard(module, odd);
    return journalled(odd, module, barvy, [&] { return Writer(module, barvy).changes(odd); });
}

bool UlozZmenyOddeleni_DB98(TOddeleni &odd, TOvr98 &module, TVcetneBarev barvy)
{
    if (odd.GetBylNoveVytvoren() || odd.RId() == -1)
        return UlozOddeleni_DB98(odd, module, barvy);
    StaleGuard guard(module, odd);
    std::vector<TLesniMnozina *> deletedSets;
    const bool done = journalled(odd, module, barvy, [&] {
        deletedSets.clear();
        return module.SmazRadkySmazanychOddeleni(&odd, deletedSets) && Writer(module, barvy).changes(odd);
    });
    // The deleted elements go only with their rows.
    if (done)
        for (TLesniMnozina *set : deletedSets)
            set->SmazVsechnyPrvkyVMnozine();
    return done;
}

Gen98SaveCounts PosledniUlozeni_DB98()
{
    return g_counts;
}

} // namespace pluvo
