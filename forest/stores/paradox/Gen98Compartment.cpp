// The compartment walk of a generation-98 store: the reader follows the
// master-detail links of the data module from the compartment row down to
// the damage rows; the writers append or rewrite rows level by level with
// the row maps of Gen98RowMaps.

#include "forest/stores/paradox/Gen98Compartment.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/ForestFiles.h"
#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/mensuration/BarkAndSiteClass.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/stored/HodnotyPrvku.h"
#include "forest/model/sets/ScopedSwitch.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/stores/paradox/Gen98Journal.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/paradox/Gen98Schema.h"
#include "forest/stores/paradox/Ovr98.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/port/bde/LocalSql.h"
#include "platform/port/bde/paradox/WriteJournal.h"
#include "platform/port/ui/Host.h"

#include <cmath>
#include <optional>
#include <unordered_map>

namespace pluvo {

using bde::Table;
using namespace gen98;

namespace {

Gen98SaveCounts g_counts;

constexpr int kNotePiece = 255;

int intOf(Table &t, const char *column)
{
    return int(std::llround(t.fieldByName(QLatin1String(column)).asFloat()));
}

QString textOf(Table &t, const char *column)
{
    return t.fieldByName(QLatin1String(column)).asString();
}

QString fullName(const TObecnyLesniPrvek *e)
{
    if (!e)
        return {};
    return hasProp(*e, "CeleOznaceni") ? propText(*e, "CeleOznaceni") : e->GetName();
}

QString errorText(const std::exception &e)
{
    return QString::fromLocal8Bit(e.what());
}

void rows(Table &t, const std::function<void()> &each)
{
    if (!t.active())
        return;
    for (t.first(); !t.eof(); t.next())
        each();
}

void reportDuplicate(const TObecnyLesniPrvek *parent, const QString &designation, const char *text,
                     const char *beforeVazba, Table &t)
{
    port::showMessage(fullName(parent) + designation + QString::fromUtf8(text) + QLatin1String(beforeVazba) +
                      QString::number(intOf(t, "VAZBA")) + QStringLiteral("  id=") + QString::number(intOf(t, "ID")));
}

// The note text of a stand or a stand group: its rows' texts in row order.
QString joinedNotes(Table &notes)
{
    QString text;
    rows(notes, [&] { text += textOf(notes, "POZNAMKA"); });
    return text;
}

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

// The storey's proposal values from the first row of each view (the first
// tending row with an area).
void readProposals(Table &pror, Table &tending, Table &renewal, TEtaz &etaz, const MapContext &ctx)
{
    struct View {
        Table *table;
        const LevelMap *map;
        std::initializer_list<std::pair<const char *, QVariant>> none;
        bool firstWithArea;
    };
    const View views[] = {
        {&pror, &storeyCleaningMap(), {{"PRO_P", 0.0}, {"PRO_NAL", QString()}, {"PRO_POC", 0}}, false},
        {&tending, &storeyTendingMap(), {{"TV_P", 0.0}, {"TV_NAL", QString()}, {"TV_POC", 0}}, true},
        {&renewal, &storeyRenewalMap(), {{"TO_P", 0.0}, {"TO_NAL", QString()}, {"TO_DUVOD", QString()}}, false},
    };
    for (const View &v : views) {
        Table &t = *v.table;
        if (!t.active() || t.isEmpty()) {
            for (const auto &[property, value] : v.none)
                setProp(etaz, property, value);
            continue;
        }
        t.first();
        if (v.firstWithArea) {
            while (!t.eof() && t.fieldByName(QStringLiteral("N_Plocha")).asFloat() == 0.0)
                t.next();
            if (t.eof())
                t.last();
        }
        readRow(*v.map, etaz, t, ctx);
    }
}

// ---------------------------------------------------------------- reading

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

void rememberCompartment(TOddeleni &odd, const MapContext &ctx);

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
        guarded("Nemohu načíst etáž ", etaz, [&] {
            readRow(storeyMap(), *etaz, t, ctx);
            for (Table *view : {&c.TB_Pror, &c.TB_NAVRH, &c.TB_TEZOB})
                if (view->active())
                    c.follow(*view);
            readProposals(c.TB_Pror, c.TB_NAVRH, c.TB_TEZOB, *etaz, ctx);
        });
        rows(c.TB_ZAL, [&] { afforestation(*etaz); });
        listProposalRows();
        rows(c.TB_DR, [&] { species(*etaz); });
        if (etaz->DrevinaMN()->GetCount() > 0)
            etaz->DrevinaMN()->SetAktualniPrvek(etaz->DrevinaMN()->Get(0));
    }

    // The places of the storey's tending and renewal-felling rows by
    // species code, in row order, and no species counted yet.
    void listProposalRows()
    {
        m_codeCount.clear();
        for (auto [t, list] : {std::pair{&c.TB_NAVRH, &m_tendingRows}, std::pair{&c.TB_TEZOB, &m_renewalRows}}) {
            list->clear();
            if (!t->active())
                continue;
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
            const QHash<QString, std::vector<int>> &list = tending ? m_tendingRows : m_renewalRows;
            const int ordinal = std::max(m_codeCount.value(code), 1);
            bool found = false;
            if (const auto it = list.constFind(code); it != list.cend() && int(it->size()) >= ordinal) {
                t.setRecNo((*it)[std::size_t(ordinal - 1)]);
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
    QHash<QString, std::vector<int>> m_tendingRows, m_renewalRows;
    QHash<QString, int> m_codeCount;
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

// ---------------------------------------------------------------- writing

// Gives the species of a storey back, at its end, the areas they held at
// its start: what computes the areas for a while (PlochyDrevinSpocteny)
// leaves the stored ones as they were.
class StoredSpeciesAreasKept {
public:
    explicit StoredSpeciesAreasKept(TEtaz &etaz)
    {
        for (TDrevina *dr : ChildrenOf<TDrevina>(etaz.ExistujiciDrevinaMN()))
            m_areas.emplace_back(dr, dr->FPLOCHA_DREVINY);
    }
    ~StoredSpeciesAreasKept()
    {
        for (const auto &[species, area] : m_areas)
            if (TDrevina *dr = species.get())
                dr->FPLOCHA_DREVINY = area;
    }
    StoredSpeciesAreasKept(const StoredSpeciesAreasKept &) = delete;
    StoredSpeciesAreasKept &operator=(const StoredSpeciesAreasKept &) = delete;

private:
    std::vector<std::pair<WeakRef<TDrevina>, double>> m_areas;
};

// Every stored element of a compartment with the maps and the values kept
// outside rows that its row (or rows) hold.
void eachStored(TOddeleni &odd,
                const std::function<void(TObecnyLesniPrvek &, std::initializer_list<const LevelMap *>,
                                         std::initializer_list<const char *>)> &visit)
{
    visit(odd, {&compartmentMap()}, {});
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN())) {
        visit(*dil, {&subCompartmentMap()}, {});
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN())) {
            visit(*por, {&standMap()}, {"POR_TEXT"});
            for (auto *e : ChildrenOf<TKategorie1>(por->ExistujiciKategorie1Mn()))
                visit(*e, {&categoryMap()}, {});
            for (auto *e : ChildrenOf<TZvlSt>(por->ExistujiciZvlStMn()))
                visit(*e, {&specialStatusMap()}, {});
            for (auto *e : ChildrenOf<TBezlesi>(por->ExistujiciBezlesiMN()))
                visit(*e, {&nonStockedMap()}, {});
            for (auto *e : ChildrenOf<TJinyPozemek>(por->ExistujiciJinyPozemekMN()))
                visit(*e, {&otherLandMap()}, {});
            for (auto *e : ChildrenOf<TOstatni>(por->ExistujiciOstatniMN()))
                visit(*e, {&otherAreaMap()}, {});
            for (auto *psk : ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN())) {
                visit(*psk, {&standGroupMap()}, {"PSK_TEXT"});
                for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->ExistujiciEtazMN())) {
                    visit(*etaz, {&storeyMap(), &storeyCleaningMap(), &storeyTendingMap(), &storeyRenewalMap()},
                          {"ZAL_DRUH"});
                    for (TZalesneni *zal : ChildrenOf<TZalesneni>(etaz->ExistujiciZalesneniMN()))
                        visit(*zal, {&afforestationMap()}, {});
                    // Species values are kept over bark, as the writer puts them.
                    ScopedSwitch<bool> bark(BezKury, false);
                    // The rows render the computed species areas, as the
                    // writer would write them; the elements keep the areas
                    // they hold (read from the store, FFPLOCHA_DREVINY).
                    const StoredSpeciesAreasKept kept(*etaz);
                    const PlochyDrevinSpocteny areas(*etaz);
                    for (TDrevina *dr : ChildrenOf<TDrevina>(etaz->ExistujiciDrevinaMN())) {
                        visit(*dr, {&speciesMap(), &speciesTendingMap(), &speciesRenewalMap()}, {});
                        for (TPoskozeni *p : ChildrenOf<TPoskozeni>(dr->ExistujiciPoskozeniMN()))
                            visit(*p, {&damageMap()}, {});
                    }
                }
            }
        }
    }
}

// Records what every element of the compartment holds now: after it was
// read, and after a save wrote it.
void rememberCompartment(TOddeleni &odd, const MapContext &ctx)
{
    eachStored(odd, [&](TObecnyLesniPrvek &e, std::initializer_list<const LevelMap *> maps,
                        std::initializer_list<const char *> values) {
        for (const LevelMap *map : maps)
            rememberRow(e, *map, ctx);
        for (const char *property : values)
            rememberValue(e, property, ctx);
    });
}

bool isNewElement(const TObecnyLesniPrvek &e)
{
    return e.GetBylNoveVytvoren() || e.RId() == -1;
}

// Marks every stored element whose values changed since they were read
// (by a setter, a script or the grid, with or without the edit mark), so
// that the save's walk, which goes only where something is marked, finds
// it; an element without a record is marked too and written whole.
void markChangedSinceRead(TOddeleni &odd, const MapContext &ctx)
{
    eachStored(odd, [&](TObecnyLesniPrvek &e, std::initializer_list<const LevelMap *>,
                        std::initializer_list<const char *>) {
        if (!isNewElement(e) && !e.BylEditovan() && (!hasRemembered(e) || differsFromRemembered(e, ctx)))
            e.SetBylEditovan(true);
    });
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
