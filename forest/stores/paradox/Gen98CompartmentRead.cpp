// The compartment reader of a generation-98 store: it follows the
// master-detail links of the data module from the compartment row down to
// the damage rows with the row maps of Gen98RowMaps.

#include "forest/stores/paradox/Gen98Compartment.h"

#include "forest/stores/paradox/Gen98CompartmentShared.h"

#include <QHash>

namespace pluvo {

using bde::Table;
using namespace gen98;
using namespace gen98_compartment;

namespace {

void reportDuplicate(const TObecnyLesniPrvek *parent, const QString &designation, const char *text,
                     const char *beforeVazba, Table &t)
{
    port::showMessage(fullName(parent) + designation + QString::fromUtf8(text) + QLatin1String(beforeVazba) +
                      QString::number(intOf(t, "VAZBA")) + QStringLiteral("  id=") + QString::number(intOf(t, "ID")));
}

// An office number read from 100000 to 199999 is replaced by the municipality
// with extended powers of the element's cadastral area, when the code lists
// know it; any failure there keeps the number read.
void forestOfficeRule(TObecnyLesniPrvek &e)
{
    const qint64 office = propInt(e, "LLES_URAD");
    const qint64 ku = propInt(e, "KU_KOD");
    if (office < 100000 || office > 199999 || ku < 100000 || ku > 999999)
        return;
    try {
        if (tciselnik *codes = e.GetCiselnik())
            setProp(e, "LLES_URAD", codes->VypORP(int(ku)));
    } catch (const std::exception &) {
    }
}

// Cursors of their own for the reader, one per view of the hierarchy, each
// restricted to the rows of its parent's current row by a key range on the
// same order the module's linked components use. They share the tables'
// rows with the module, but moving them does not make the module's chain
// of linked components follow, which is what reading a whole store costs.
struct ReadCursors {
    Table TB_DL, TB_Porost, TB_POR_POZN, TB_PREKRYV1, Tb_ZvlSt, Tb_BZL, Tb_jine, Tb_OST, TB_SK, TB_PS_POZN, TB_ETAZ,
        TB_DR, Tb_Poskoz, TB_Pror, TB_NAVRH, TB_TEZOB, TB_ZAL;

    struct Link {
        Table ReadCursors::*child;
        Table *parent; // a cursor of this object or the module's TB_ODD
        int kindFrom = -1, kindTo = -1; // proposal views: the kinds shown
        // The parent's ID column, for the parent's opening it was found in.
        mutable int parentId = -1;
        mutable quint64 parentOpening = 0;
    };
    std::vector<Link> links;

    explicit ReadCursors(TOvr98 &m)
    {
        const QString vazba = QString::fromLatin1(kVazbaIndex);
        const QString proposals = QStringLiteral("VAZBA;N_Druh_vykonu;ID");
        const std::tuple<Table ReadCursors::*, Table *, Table *, QString, int, int> all[] = {
            {&ReadCursors::TB_DL, &m.TB_DL, &m.TB_ODD, vazba, -1, -1},
            {&ReadCursors::TB_Porost, &m.TB_Porost, &TB_DL, vazba, -1, -1},
            {&ReadCursors::TB_POR_POZN, &m.TB_POR_POZN, &TB_Porost, vazba, -1, -1},
            {&ReadCursors::TB_PREKRYV1, &m.TB_PREKRYV1, &TB_Porost, vazba, -1, -1},
            {&ReadCursors::Tb_ZvlSt, &m.Tb_ZvlSt, &TB_Porost, QString(), -1, -1},
            {&ReadCursors::Tb_BZL, &m.Tb_BZL, &TB_Porost, vazba, -1, -1},
            {&ReadCursors::Tb_jine, &m.Tb_jine, &TB_Porost, vazba, -1, -1},
            {&ReadCursors::Tb_OST, &m.Tb_OST, &TB_Porost, vazba, -1, -1},
            {&ReadCursors::TB_SK, &m.TB_SK, &TB_Porost, vazba, -1, -1},
            {&ReadCursors::TB_PS_POZN, &m.TB_PS_POZN, &TB_SK, vazba, -1, -1},
            {&ReadCursors::TB_ETAZ, &m.TB_ETAZ, &TB_SK, vazba, -1, -1},
            {&ReadCursors::TB_DR, &m.TB_DR, &TB_ETAZ, vazba, -1, -1},
            {&ReadCursors::Tb_Poskoz, &m.Tb_Poskoz, &TB_DR, QString(), -1, -1},
            {&ReadCursors::TB_Pror, &m.TB_Pror, &TB_ETAZ, proposals, 12, 12},
            {&ReadCursors::TB_NAVRH, &m.TB_NAVRH, &TB_ETAZ, proposals, 11, 11},
            {&ReadCursors::TB_TEZOB, &m.TB_TEZOB, &TB_ETAZ, proposals, 10, 10},
            {&ReadCursors::TB_ZAL, &m.TB_ZAL, &TB_ETAZ, proposals, 0, 7},
        };
        for (const auto &[member, like, parent, order, from, to] : all) {
            if (!like->active())
                continue;
            Table &c = this->*member;
            c.setPassword(tablePassword());
            c.setTableName(like->filePath());
            c.setReadOnly(true);
            // Each compartment looks at the files once (lookForChanges),
            // not at every range of its rows.
            c.setLookForChangesOnFirst(false);
            if (!order.isEmpty())
                c.setIndexFieldNames(order);
            c.open();
            links.push_back({member, parent, from, to});
        }
    }

    // Reads again the files another program wrote since they were read:
    // once per compartment, which is read from one state of the files.
    void lookForChanges()
    {
        for (const Link &l : links)
            (this->*l.child).refresh();
    }

    // Restricts the cursor to the rows under its parent's current row.
    void follow(Table &t)
    {
        for (const Link &l : links) {
            if (&(this->*l.child) != &t)
                continue;
            QVariant id(-1.0);
            if (l.parent->active() && !l.parent->eof()) {
                if (l.parentOpening != l.parent->opening()) {
                    l.parentId = l.parent->fieldByName(QStringLiteral("ID")).index();
                    l.parentOpening = l.parent->opening();
                }
                id = l.parent->currentRow().value(l.parentId);
            }
            if (l.kindFrom < 0)
                t.setRange({id}, {id});
            else
                t.setRange({id, l.kindFrom, 0}, {id, l.kindTo, 1e15});
            return;
        }
    }
};

// Values by species code within one storey. A storey holds a few codes,
// and hashing every code of every row costs more than comparing it with
// them, so they are found by a scan; a storey of many codes (a species
// list kept as one storey) gets an index by code once it passes
// kScanLimit, so that reading it stays linear in its rows.
template <typename T>
class CodeMap {
public:
    void clear()
    {
        m_items.clear();
        m_index.clear();
    }
    T &operator[](const QString &code)
    {
        if (T *found = find(code))
            return *found;
        m_items.emplace_back(code, T{});
        if (m_items.size() > kScanLimit) {
            if (m_index.isEmpty())
                for (std::size_t i = 0; i < m_items.size(); ++i)
                    m_index.insert(m_items[i].first, i);
            else
                m_index.insert(code, m_items.size() - 1);
        }
        return m_items.back().second;
    }
    T *find(const QString &code)
    {
        if (m_items.size() > kScanLimit) {
            const auto at = m_index.constFind(code);
            return at == m_index.cend() ? nullptr : &m_items[*at].second;
        }
        for (auto &[key, value] : m_items)
            if (key == code)
                return &value;
        return nullptr;
    }
    const T *find(const QString &code) const { return const_cast<CodeMap *>(this)->find(code); }
    T value(const QString &code) const
    {
        const T *found = find(code);
        return found ? *found : T{};
    }

private:
    static constexpr std::size_t kScanLimit = 16;
    std::vector<std::pair<QString, T>> m_items;
    QHash<QString, std::size_t> m_index; // filled once the items pass kScanLimit
};

class Reader {
public:
    Reader(TOvr98 &m, TVcetneBarev barvy, bool remember = true)
        : m(m), c(m), ctx(MapContext::from(m.settings(), barvy)), barvy(barvy), remember(remember)
    {
    }

    TVcetneBarev colours() const { return barvy; }
    bool remembers() const { return remember; }
    // Starts a compartment as a reader made for it would.
    void restart() { ctx = MapContext::from(m.settings(), barvy); }

    std::unique_ptr<TOddeleni> compartment()
    {
        c.lookForChanges();
        auto odd = std::make_unique<TOddeleni>();
        odd->SetName(textOf(m.TB_ODD, "ODD"));
        readRow(compartmentMap(), *odd, m.TB_ODD, ctx);
        rows(c.TB_DL, [&] {
            auto *dil = AlwaysCreate<TDilec>(odd->DilecMN(), textOf(c.TB_DL, "DIL"));
            guarded("Chyba při načítání dílce : ", dil, [&] { readRow(subCompartmentMap(), *dil, c.TB_DL, ctx); });
            rows(c.TB_Porost, [&] { stand(dil); });
        });
        m.TB_DL.first();
        if (m.TB_Porost.active())
            m.TB_Porost.first();
        firstStand(*odd);
        m.TB_ODD.next();
        if (remember)
            rememberCompartment(*odd, ctx);
        return odd;
    }

private:
    void guarded(const char *message, const TObecnyLesniPrvek *e, const std::function<void()> &step)
    {
        try {
            step();
        } catch (const std::exception &error) {
            port::showMessage(QString::fromUtf8(message) + fullName(e) + QStringLiteral(" ") + errorText(error));
        }
    }

    void firstStand(TOddeleni &odd)
    {
        TDilecMN *dilce = odd.DilecMN();
        if (dilce->GetCount() == 0)
            dilce->SetNovyPrvekVzdy(QStringLiteral("-"));
        for (TDilec *dil : ChildrenOf<TDilec>(dilce)) {
            if (dil->PorostMN()->GetCount() == 0)
                dil->PorostMN()->SetNovyPrvekVzdy(QStringLiteral("-"));
            for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN()))
                SmazNulyVNasOchrPrir(*por);
            dil->PorostMN()->SetAktualniPrvek(dil->PorostMN()->Get(0));
        }
        dilce->SetAktualniPrvek(dilce->Get(0));
    }

    void ownerTransfer(TObecnyLesniPrvek &e, TPorost &por)
    {
        setProp(e, "MAJ_KODtransf", propText(por, "MAJ_KOD"));
        setProp(e, "MAJ_DRUHtransf", propInt(por, "MAJ_DRUH"));
    }

    void stand(TDilec *dil)
    {
        Table &t = c.TB_Porost;
        const QString designation = textOf(t, "POR");
        auto *por = CreateIfNew<TPorost>(dil->PorostMN(), designation);
        if (!por) {
            reportDuplicate(dil, designation, " vyskytuje se duplicitní označení porostu.", "vazba=", t);
            return;
        }
        guarded("Chyba při načítání porostu : ", por, [&] {
            readRow(standMap(), *por, t, ctx);
            TZvlStMN *statuses = por->ZvlStMn();
            if (statuses->GetCount() == 1)
                setProp(*ChildAt<TObecnyLesniPrvek>(statuses, 0), "Z_Porostu", 1);
            else if (statuses->GetCount() > 1)
                port::showMessage(QStringLiteral(" V porostu ") + fullName(por) +
                                  QStringLiteral(" už jsou zvláštní statuty."));
        });
        notes(c.TB_POR_POZN, *por, "POR_TEXT");
        rows(c.TB_PREKRYV1, [&] {
            const QString ktg = textOf(c.TB_PREKRYV1, "KTG_STR");
            auto *e = CreateIfNew<TKategorie1>(por->Kategorie1Mn(), ktg);
            if (!e)
                return reportDuplicate(por, ktg, " vyskytuje se duplicitní označení kategorie v překryvu.", "vazba=",
                                       c.TB_PREKRYV1);
            guarded("Chyba při načítání kategorie : ", e,
                    [&] { readRow(categoryMap(), *e, c.TB_PREKRYV1, MapContext{BezBarvy1}); });
        });
        specialStatuses(*por);
        rows(c.Tb_BZL, [&] { nonStocked(*por); });
        rows(c.Tb_jine, [&] {
            auto *e = AlwaysCreate<TJinyPozemek>(por->JinyPozemekMN(), textOf(c.Tb_jine, "JP"));
            guarded("Chyba při načítání jiného pozemku : ", e, [&] {
                readRow(otherLandMap(), *e, c.Tb_jine, ctx);
                forestOfficeRule(*e);
                ownerTransfer(*e, *por);
            });
        });
        rows(c.Tb_OST, [&] {
            auto *e = AlwaysCreate<TOstatni>(por->OstatniMN(), textOf(c.Tb_OST, "OST"));
            guarded("Chyba při načítání ostatní plochy : ", e, [&] {
                readRow(otherAreaMap(), *e, c.Tb_OST, ctx);
                forestOfficeRule(*e);
                ownerTransfer(*e, *por);
            });
        });
        rows(c.TB_SK, [&] { group(*por); });
    }

    void notes(Table &t, TObecnyLesniPrvek &e, const char *property)
    {
        if (!t.active())
            return;
        c.follow(t);
        t.first();
        if (ctx.colours == VcetneBarvy1 && !t.eof() && t.fieldIndex(QStringLiteral("Poznamka_br")) >= 0) {
            e.VlastnostiMNCreateKdyzNejsou();
            e.SetBarva(QLatin1String(property), BarvaZKodu(intOf(t, "Poznamka_br")));
        }
        setProp(e, property, joinedNotes(t));
    }

    void specialStatuses(TPorost &por)
    {
        Table &t = c.Tb_ZvlSt;
        if (!t.active())
            return;
        try {
            TZvlStMN *set = por.ZvlStMn();
            rows(t, [&] {
                const QString code = textOf(t, "ZVL_STATUT");
                auto *e = CreateIfNew<TZvlSt>(set, code);
                if (!e) {
                    auto *existing = dynamic_cast<TZvlSt *>(set->prvekDleJmena(code));
                    if (!existing || !existing->GetBylNoveVytvoren()) {
                        port::showMessage(fullName(&por) +
                                          QStringLiteral(" vyskytuje se duplicitní označení násobného zvl. statutu \"") +
                                          code + QStringLiteral("\" vazba=") + QString::number(intOf(t, "VAZBA")) +
                                          QStringLiteral("  id=") + QString::number(intOf(t, "ID")));
                        return;
                    }
                    set->SetAktualniPrvek(existing);
                    e = existing;
                }
                try {
                    readRow(specialStatusMap(), *e, t, ctx);
                } catch (const std::exception &) {
                    port::showMessage(QStringLiteral("Chyba při načítání ZvlSt : ") + fullName(e));
                }
            });
            auto *first = ChildAt<TZvlSt>(set, 0);
            auto *second = ChildAt<TZvlSt>(set, 1);
            if (first && second && first->GetBylNoveVytvoren()) {
                second->SetZVL_STATUT(first->ZVL_STATUT());
                second->SetBylEditovan(true);
                por.SetBylEditovan(true);
                set->FreeElementIndex(0);
            }
        } catch (const std::exception &) {
            // The statuses are read as far as they go.
        }
    }

    void nonStocked(TPorost &por)
    {
        Table &t = c.Tb_BZL;
        const int bzl = intOf(t, "BZL");
        if (bzl == 0) {
            port::showMessage(fullName(&por) + QStringLiteral(" vyskytuje se chybné označení bezlesi."));
            return;
        }
        auto *e = NoveBezlesiSVolnymOznacenim(por, bzl);
        if (!e)
            return;
        guarded("Chyba při načítání bezlesí : ", e, [&] {
            readRow(nonStockedMap(), *e, t, ctx);
            forestOfficeRule(*e);
            ownerTransfer(*e, por);
        });
    }

    void group(TPorost &por)
    {
        Table &t = c.TB_SK;
        const QString psk = textOf(t, "PSK");
        auto *psk_e = CreateIfNew<TPorostniSkupina>(por.PorostniSkupinaMN(), psk);
        if (!psk_e) {
            reportDuplicate(&por, psk, " vyskytuje se duplicitní označení porostní skupiny.", "vazba=", t);
            return;
        }
        try {
            readRow(standGroupMap(), *psk_e, t, ctx);
            forestOfficeRule(*psk_e);
            ownerTransfer(*psk_e, por);
            notes(c.TB_PS_POZN, *psk_e, "PSK_TEXT");
        } catch (const std::exception &) {
            port::showMessage(QStringLiteral("Nemohu nacist polozky skupiny ") + fullName(&por) + QStringLiteral(" \"") +
                              psk + QStringLiteral("\" VAZBA=") + QString::number(intOf(t, "VAZBA")) +
                              QStringLiteral(" id=") + QString::number(intOf(t, "ID")));
        }
        rows(c.TB_ETAZ, [&] { storey(*psk_e); });
    }

    void storey(TPorostniSkupina &psk)
    {
        Table &t = c.TB_ETAZ;
        const QString designation = textOf(t, "ETAZ");
        auto *etaz = CreateIfNew<TEtaz>(psk.EtazMN(), designation);
        if (!etaz) {
            reportDuplicate(&psk, designation, " vyskytuje se duplicitní označení etáže.", "vazba=", t);
            return;
        }
        if (!ctx.oldData && t.fieldIndex(QStringLiteral("PODIL_ET")) < 0) {
            port::showMessage(QStringLiteral("Data nejsou kompatibilní s qob2011. Je třeba provést konverzi."));
            ctx.oldData = true;
        }
        // Whether the proposal views stand on this storey's rows already.
        bool proposalsFollowed = false;
        guarded("Nemohu načíst etáž ", etaz, [&] {
            readRow(storeyMap(), *etaz, t, ctx);
            for (Table *view : {&c.TB_Pror, &c.TB_NAVRH, &c.TB_TEZOB})
                if (view->active())
                    c.follow(*view);
            proposalsFollowed = true;
            readProposals(c.TB_Pror, c.TB_NAVRH, c.TB_TEZOB, *etaz, ctx);
        });
        rows(c.TB_ZAL, [&] { afforestation(*etaz); });
        listProposalRows(proposalsFollowed);
        rows(c.TB_DR, [&] { species(*etaz); });
        if (etaz->DrevinaMN()->GetCount() > 0)
            etaz->DrevinaMN()->SetAktualniPrvek(etaz->DrevinaMN()->Get(0));
    }

    // The places of the storey's tending and renewal-felling rows by
    // species code, in row order, and no species counted yet. The views
    // are restricted to the storey's rows here unless `followed` says they
    // are already.
    void listProposalRows(bool followed)
    {
        m_codeCount.clear();
        for (auto [t, list] : {std::pair{&c.TB_NAVRH, &m_tendingRows}, std::pair{&c.TB_TEZOB, &m_renewalRows}}) {
            list->clear();
            if (!t->active())
                continue;
            if (!followed)
                c.follow(*t);
            const int column = t->fieldIndex(QStringLiteral("N_Zkratka_dreviny"));
            for (t->first(); !t->eof(); t->next())
                (*list)[t->field(column).asString().trimmed()].push_back(t->recNo());
        }
    }

    void afforestation(TEtaz &etaz)
    {
        Table &t = c.TB_ZAL;
        const QString code = textOf(t, "N_Zkratka_dreviny");
        auto *e = CreateIfNew<TZalesneni>(etaz.ZalesneniMN(), code);
        if (!e)
            return reportDuplicate(&etaz, code, " vyskytuje se duplicitní drevina k zalesnění.", " vazba=", t);
        try {
            readRow(afforestationMap(), *e, t, ctx);
            const QString kind = textOf(t, "N_Druh_vykonu");
            setProp(etaz, "ZAL_DRUH", kind);
            e->SetPuvodni_oznaceni(kind);
            if (ctx.colours == VcetneBarvy1 && t.fieldIndex(QStringLiteral("N_Druh_vykonu_br")) >= 0) {
                etaz.VlastnostiMNCreateKdyzNejsou();
                etaz.SetBarva(QStringLiteral("ZAL_DRUH"), BarvaZKodu(intOf(t, "N_Druh_vykonu_br")));
            }
        } catch (const std::exception &) {
            port::showMessage(QStringLiteral("Chyba při načítání zalesnění : ") + fullName(e));
        }
    }

    // The species element of the row: a code may be held twice when one row
    // describes dead standing trees (PROC_SOUS 100).
    TDrevina *speciesElement(TEtaz &etaz, const QString &code)
    {
        TDrevinaMN *set = etaz.DrevinaMN();
        if (auto *e = CreateIfNew<TDrevina>(set, code))
            return e;
        auto *existing = dynamic_cast<TDrevina *>(set->prvekDleJmena(code));
        TDrevina *result = nullptr;
        if (existing && existing->FPROC_SOUS == 100) {
            // The dead standing trees give up the plain code's name.
            existing->SetName(set->PredponaName() + QLatin1Char(' ') + code + QLatin1Char('s'));
            result = CreateIfNew<TDrevina>(set, code);
        }
        if (intOf(c.TB_DR, "PROC_SOUS") == 100)
            result = CreateIfNew<TDrevina>(set, code + QLatin1Char('s'));
        return result;
    }

    void species(TEtaz &etaz)
    {
        Table &t = c.TB_DR;
        const QString code = textOf(t, "DR_ZKR");
        TDrevina *dr = speciesElement(etaz, code);
        m_codeCount[code.trimmed()] += 1;
        if (!dr)
            return reportDuplicate(&etaz, code, " vyskytuje se duplicitní drevina.", " vazba=", t);
        {
            ScopedSwitch<bool> bark(BezKury, false);
            guarded("Chyba při načítání dřeviny : ", dr, [&] {
                readRow(speciesMap(), *dr, t, ctx);
                const int s = forest::DigitsToInt(dr->FDR_STAV_ZPRAC);
                if (s != 0) {
                    setProp(*dr, "DR_ZAS_CEL", forest::VolumeUnderToOverBark(int(propInt(*dr, "DR_ZAS_CEL")), code) - (s - 5));
                    setProp(*dr, "DR_ZAS_HA", forest::VolumeUnderToOverBark(int(propInt(*dr, "DR_ZAS_HA")), code));
                }
            });
            speciesProposal(*dr, c.TB_NAVRH, speciesTendingMap(), "Chyba při načítání těžby výchovné : ", true);
            speciesProposal(*dr, c.TB_TEZOB, speciesRenewalMap(), "Chyba při načítání těžby obnovní : ", false);
        }
        rows(c.Tb_Poskoz, [&] {
            Table &p = c.Tb_Poskoz;
            if (intOf(p, "Druh_poskozeni") == 0 && intOf(p, "Stupen_poskozeni") == 0)
                return;
            const QString kind = QString::number(intOf(p, "Druh_poskozeni"));
            auto *e = CreateIfNew<TPoskozeni>(dr->PoskozeniMN(), kind);
            if (!e)
                return reportDuplicate(dr, kind, " vyskytuje se duplicitní označení poškození.", " vazba=", p);
            guarded("Chyba při načítání poškození : ", e, [&] { readRow(damageMap(), *e, p, ctx); });
        });
    }

    // The species' tending or renewal-felling row: the k-th row of its
    // code when the storey holds the code k times. The rows of the storey's
    // view are listed once per storey, the species are counted as read.
    void speciesProposal(TDrevina &dr, Table &t, const LevelMap &map, const char *message, bool tending)
    {
        try {
            const QString code = dr.FDR_ZKR.trimmed();
            const CodeMap<std::vector<int>> &list = tending ? m_tendingRows : m_renewalRows;
            const int ordinal = std::max(m_codeCount.value(code), 1);
            bool found = false;
            if (const std::vector<int> *places = list.find(code); places && int(places->size()) >= ordinal) {
                t.setRecNo((*places)[std::size_t(ordinal - 1)]);
                found = true;
            }
            if (!found) {
                if (tending) {
                    dr.FId_TV = 0;
                    for (const char *p : {"DR_TV", "N_ProcentoTV", "N_ObjemHaTV"})
                        setProp(dr, p, 0);
                    setProp(dr, "ZpZadTV", QString());
                    setProp(dr, "TV_STAV_ZPRAC", QString());
                } else {
                    dr.FId_TO = 0;
                    if (t.active() && !t.isEmpty())
                        port::showMessage(fullName(&dr) + QStringLiteral(" chybí v TO dřevina. Zruš TO a navrhni jej znovu."));
                    setProp(dr, "DR_TO", 0);
                    setProp(dr, "ZpZadTO", QString());
                    setProp(dr, "DR_TVYB", 0);
                    setProp(dr, "TO_STAV_ZPRAC", QString());
                    setProp(dr, "JedinaProTO_P", 0);
                }
                return;
            }
            readRow(map, dr, t, ctx);
            const bool carrier = t.fieldByName(QStringLiteral("N_Plocha")).asFloat() > 0.001;
            const int s = forest::DigitsToInt(textOf(t, "STAV_ZPRAC"));
            if (tending) {
                dr.FId_TV = intOf(t, "ID");
                setProp(dr, "JedinaProTV_P", carrier);
                if (s != 0) {
                    setProp(dr, "DR_TV", forest::VolumeUnderToOverBark(int(propInt(dr, "DR_TV")), code) - (s - 5));
                    setProp(dr, "N_ObjemHaTV", forest::VolumeUnderToOverBark(int(propInt(dr, "N_ObjemHaTV")), code));
                }
            } else {
                dr.FId_TO = intOf(t, "ID");
                setProp(dr, "JedinaProTO_P", carrier);
                setProp(dr, "DR_TVYB", 0);
                if (ctx.colours == VcetneBarvy1) {
                    const QString how = propText(dr, "ZpZadTO");
                    auto *etaz = dr.OwnerEtaz();
                    if (how == QLatin1String("2"))
                        dr.SetBarva(QStringLiteral("DR_TO"), BarvaZKodu(5));
                    if (etaz && (how == QLatin1String("2") || how == QLatin1String("3"))) {
                        etaz->VlastnostiMNCreateKdyzNejsou();
                        etaz->SetBarva(QStringLiteral("TO_P_QOB"), BarvaZKodu(5));
                    }
                }
                if (s != 0)
                    setProp(dr, "DR_TO", forest::VolumeUnderToOverBark(int(propInt(dr, "DR_TO")), code) - (s - 5));
            }
        } catch (const std::exception &) {
            port::showMessage(QString::fromUtf8(message) + fullName(&dr));
        }
    }

    // The rows under the parent's current row, in order.
    void rows(Table &t, const std::function<void()> &each)
    {
        if (!t.active())
            return;
        c.follow(t);
        for (t.first(); !t.eof(); t.next())
            each();
    }

    TOvr98 &m;
    ReadCursors c;
    MapContext ctx;
    // The places of the storey's view's rows by code (the view stays as it
    // is while the storey's species are read).
    CodeMap<std::vector<int>> m_tendingRows, m_renewalRows;
    CodeMap<int> m_codeCount;
    TVcetneBarev barvy;
    // Whether each compartment read records what its elements hold.
    bool remember = true;
};

// The module's reader of single compartments, kept from one compartment
// to the next: its cursors and the field numbers found for them serve the
// whole walk. The module drops it whenever its tables close or a table
// file changes. A module opened only for reading saves nothing: what the
// elements hold is not recorded for a save to compare with.
Reader &keptReader(TOvr98 &module, TVcetneBarev barvy)
{
    std::shared_ptr<void> &slot = module.keptCompartmentReader();
    auto *reader = static_cast<Reader *>(slot.get());
    const bool remember = !module.readOnly();
    if (!reader || reader->colours() != barvy || reader->remembers() != remember) {
        slot.reset();
        auto made = std::make_shared<Reader>(module, barvy, remember);
        reader = made.get();
        slot = std::move(made);
    }
    reader->restart();
    return *reader;
}

} // namespace

struct Gen98CompartmentReader::Impl {
    Impl(TOvr98 &module, TVcetneBarev barvy, Gen98Reading reading)
        : module(module), reader(module, barvy, reading == Gen98Reading::ForSaving)
    {
    }
    TOvr98 &module;
    Reader reader;
};

Gen98CompartmentReader::Gen98CompartmentReader(TOvr98 &module, TVcetneBarev barvy, Gen98Reading reading)
    : m_impl(std::make_unique<Impl>(module, barvy, reading))
{
}

Gen98CompartmentReader::~Gen98CompartmentReader() = default;

std::unique_ptr<TOddeleni> Gen98CompartmentReader::next()
{
    if (!m_impl->module.TB_ODD.active() || m_impl->module.TB_ODD.eof())
        return nullptr;
    return m_impl->reader.compartment();
}

namespace {

// Reads the compartment the reader stands at and remembers when, so that
// its save can tell the rows another program changed after the reading.
std::unique_ptr<TOddeleni> readAndRemember(TOvr98 &module, TVcetneBarev barvy)
{
    auto odd = keptReader(module, barvy).compartment();
    if (odd)
        module.rememberCompartmentRead(odd->RId(), Table::changeStampNow());
    return odd;
}

} // namespace

std::unique_ptr<TOddeleni> NactiOddeleni_DB98(TOvr98 &module, TVcetneBarev barvy)
{
    if (!module.TB_ODD.active() || module.TB_ODD.eof())
        return nullptr;
    return readAndRemember(module, barvy);
}

std::unique_ptr<TOddeleni> NactiOddeleniDleCisla_DB98(const QString &cislo, TOvr98 &module, TVcetneBarev barvy)
{
    const int wanted = forest::StripBlanks(cislo).toInt();
    Table &t = module.TB_ODD;
    if (!t.active())
        return nullptr;
    for (t.first(); !t.eof(); t.next())
        if (intOf(t, "ODD") == wanted)
            return readAndRemember(module, barvy);
    return nullptr;
}

namespace {

// The first listed group of the stand takes the storeys of the others.
void mergeGroups(TPorost &por, const QStringList &designations)
{
    TPorostniSkupinaMN *set = por.PorostniSkupinaMN();
    std::vector<TPorostniSkupina *> listed;
    for (const QString &d : designations)
        for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(set))
            if (psk->PSK().trimmed() == d.trimmed() &&
                std::find(listed.begin(), listed.end(), psk) == listed.end())
                listed.push_back(psk);
    if (listed.size() < 2)
        return;
    TPorostniSkupina *first = listed.front();
    for (std::size_t i = 1; i < listed.size(); ++i) {
        TPorostniSkupina *other = listed[i];
        for (TEtaz *etaz : ChildrenOf<TEtaz>(other->EtazMN())) {
            first->EtazMN()->AddElement(etaz);
            other->EtazMN()->RemoveElement(etaz);
        }
        for (int k = 0; k < set->GetCount(); ++k)
            if (set->Get(k) == other) {
                set->FreeElementIndex(k);
                break;
            }
    }
    first->SetBylEditovan(true);
}

} // namespace

void NactiSkupinyDleSQL(const QString &tablePath, TOddeleni &odd)
{
    const bde::LocalSql sql;
    const QString ODD = QString::number(propInt(odd, "ODD"));
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN())) {
        auto query = [&](const char *column) {
            return sql.open(QStringLiteral("select * from '") + tablePath + QStringLiteral("'\nwhere ODDELENI=") + ODD +
                            QStringLiteral(" and ") + QLatin1String(column) + QStringLiteral("='") + dil->DIL() +
                            QStringLiteral("'\norder by SKUPINA"));
        };
        auto t = query("POROST");
        if (t->isEmpty())
            t = query("DILEC");
        for (t->first(); !t->eof(); t->next()) {
            const QStringList groups =
                t->value(QStringLiteral("SKUPINA")).toString().split(QLatin1Char('/'), Qt::SkipEmptyParts);
            for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN()))
                mergeGroups(*por, groups);
        }
    }
}

} // namespace pluvo
