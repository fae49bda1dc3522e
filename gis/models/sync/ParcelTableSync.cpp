#include "gis/models/sync/ParcelTableSync.h"

#include "gis/models/sync/SyncMessages.h"

#include "gis/models/parcels/e_Owners.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/port/bde/Table.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace pluvo {

namespace {

// The first-match look-ups of the parcel model, answered from hash tables
// built once per run: the first area with a number, and per area the
// parcels of a number and subdivision in the area's order, so that the
// former-area rule picks the same parcel the scan would.
class PtsParcelIndex {
public:
    explicit PtsParcelIndex(Tgis_ParcelModel &model)
    {
        for (TElement *child : model.Children())
            if (auto *area = ElementAs<Tgis_Katastr>(child); area && !m_areas.contains(area->Cislo()))
                m_areas.insert(area->Cislo(), area);
    }

    Tgis_Katastr *Area(int cislo) const { return m_areas.value(cislo); }

    Tgis_Parcela *Parcel(Tgis_Katastr *area, int parcis, int parpod, int formerArea)
    {
        auto it = m_parcels.find(area);
        if (it == m_parcels.end())
            it = m_parcels.insert(area, indexArea(*area));
        const auto found = it->constFind(qMakePair(parcis, parpod));
        if (found == it->constEnd())
            return nullptr;
        for (Tgis_Parcela *p : *found)
            if (formerArea < 0 || p->KATUZE_KOD_PUV() == formerArea)
                return p;
        return nullptr;
    }

private:
    using AreaParcels = QHash<QPair<int, int>, std::vector<Tgis_Parcela *>>;

    static AreaParcels indexArea(Tgis_Katastr &area)
    {
        AreaParcels index;
        if (Tgis_KParcely *parcels = area.Parcely())
            for (TElement *e : parcels->Children())
                if (auto *p = ElementAs<Tgis_Parcela>(e))
                    index[qMakePair(p->PARCIS(), p->PARPOD())].push_back(p);
        return index;
    }

    QHash<int, Tgis_Katastr *> m_areas;
    QHash<Tgis_Katastr *, AreaParcels> m_parcels;
};

std::vector<Tgis_ParcelaCast *> ptsPartsOf(const Tgis_Parcela &parcel)
{
    std::vector<Tgis_ParcelaCast *> parts;
    for (TElement *e : parcel.Children())
        if (auto *part = ElementAs<Tgis_ParcelaCast>(e))
            parts.push_back(part);
    return parts;
}

QString ptsBool(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

// One run over the table; holds the switches, the working sets and the
// counts.
class PtsRun {
public:
    PtsRun(bde::Table &table, Tgis_ParcelModel &model, Tgis_Majitele *owners, const ParcelSyncSettings &s,
           const ParcelTableSync::LineSink &sink)
        : m_table(table), m_model(model), m_owners(owners), m_s(s), m_c(s.columns), m_sink(sink),
          m_index(model)
    {
        m_usePuv = !m_c.puvodniKu.isEmpty() && m_table.fieldIndex(m_c.puvodniKu) >= 0;
        m_usePair = !m_c.pkcis.isEmpty() && !m_c.pkpod.isEmpty();
        m_useDil = !m_c.pkDil.isEmpty();
        m_useKind = !m_c.druh.isEmpty();
        // The aID mode addresses parts wherever they are: no one-area filter.
        if (m_s.mode != ParcelSyncMode::ById)
            m_oneArea = m_s.oneArea;
    }

    ParcelSyncResult Walk()
    {
        m_model.SetFullTest(true);
        const bool areas = m_s.mode == ParcelSyncMode::Areas;
        const bool groups = m_s.mode == ParcelSyncMode::Groups;
        const bool byId = m_s.mode == ParcelSyncMode::ById;
        if (byId) {
            if (m_s.protocol)
                line(QStringLiteral("Příprava parcel podle aID ..."));
            indexIds();
        }
        if (m_s.protocol) {
            QString opening = (areas    ? QStringLiteral("Synchronizace katastrů s tabulkou: ")
                               : groups ? QStringLiteral("Synchronizace SKP s tabulkou: ")
                               : byId   ? QStringLiteral("Synchronizace parcel s DB podle aID: ")
                                        : QStringLiteral("Synchronizace parcel s tabulkou: ")) +
                              m_s.tableText;
            if (m_oneArea)
                opening += QStringLiteral("Jen pro katastr: ") + m_s.oneAreaText;
            line(opening);
            line(QStringLiteral("START****"));
        }
        // The selection layer shows what this run addressed: it starts
        // empty. Members owned elsewhere are only detached from it.
        if (TEntity *layer = m_s.selectionLayer)
            while (layer->GetCount() > 0)
                layer->FreeElementIndex(layer->GetCount() - 1);
        for (m_table.first(); !m_table.eof(); m_table.next())
            areas ? areaRow() : groups ? groupRow() : byId ? idRow() : row();
        if (m_s.protocol)
            areas    ? areasClosingReport()
            : groups ? groupsClosingReport()
            : byId   ? idsClosingReport()
                     : closingReport();
        if (auto *rect = dynamic_cast<TRectEntity *>(m_s.selectionLayer))
            rect->ResetAndUpdate();
        m_model.SetFullTest(false);
        return m_result;
    }

private:
    void line(const QString &text)
    {
        if (m_sink)
            m_sink(text);
    }

    std::optional<QString> text(const QString &column)
    {
        if (column.isEmpty() || m_table.fieldIndex(column) < 0)
            return std::nullopt;
        return m_table.fieldByName(column).asString();
    }
    int integer(const QString &column) { return m_table.fieldByName(column).asInteger(); }

    QString address(int ku, int parcis, int parpod) const
    {
        QString a = QString::number(ku) + QLatin1Char(',') + QString::number(parcis) + QLatin1Char('/') +
                    QString::number(parpod);
        if (m_usePuv)
            a += QLatin1Char('\\') + QString::number(m_puv);
        return a;
    }

    // Cadastral-area mode: the area's name, number, ORP and note are
    // written whatever the compare switch says. Areas are few and may be
    // renumbered by the run, so they are looked up in the model itself.
    void areaRow()
    {
        const int ku = integer(m_c.katastr);
        if (m_oneArea && ku != m_oneArea->Cislo())
            return;
        Tgis_Katastr *area = m_model.GetKatastrCislo(ku);
        if (!area) {
            ++m_result.missingParcels;
            setLabel(QStringLiteral("Nenalezeno ") + QString::number(m_result.missingParcels) +
                     QStringLiteral(" Katastrů"));
            return;
        }
        m_nown.insert(area);
        if (auto v = text(m_c.parcis))
            area->SetNazev(v->trimmed());
        if (text(m_c.parpod))
            area->SetCislo(integer(m_c.parpod));
        if (text(m_c.pkcis))
            area->SetORP(integer(m_c.pkcis));
        if (auto v = text(m_c.pkpod))
            area->SetORP_Nazev(v->trimmed());
        if (auto v = text(m_c.puvodniKu))
            area->SetPoznamka(v->trimmed());
    }

    // Parcel-group mode: the group's owner by number, once per group.
    void groupRow()
    {
        const int ku = integer(m_c.katastr);
        if (m_oneArea && ku != m_oneArea->Cislo())
            return;
        const int number = integer(m_c.parcis);
        Tgis_Katastr *area = m_index.Area(ku);
        Tgis_SkupinaParcel *group = area ? area->GetSkupinaParcelCislo(number) : nullptr;
        if (!group) {
            if (m_reportedGroups.contains(qMakePair(ku, number)))
                return;
            m_reportedGroups.insert(qMakePair(ku, number));
            ++m_result.missingParcels;
            setLabel(QStringLiteral("Nenalezeno ") + QString::number(m_result.missingParcels) +
                     QStringLiteral(" Skupin parcel"));
            if (m_s.protocol && !m_s.skipMissingInModel)
                line(QStringLiteral(" Chybí v KYRu: ") + QString::number(ku) + QStringLiteral(", ") +
                     QString::number(number));
            return;
        }
        if (m_nown.contains(group))
            return;
        m_nown.insert(group);
        const auto owner = text(m_c.druh);
        if (!owner)
            return;
        const QString t = owner->trimmed();
        if (m_s.compareOnly) {
            if (t != group->Vlastnik() && m_s.protocol)
                line(QStringLiteral(" KU ") + QString::number(ku) + QStringLiteral(" SKP ") +
                     QString::number(number) + QStringLiteral(" Vlastnik KYR ") + group->Vlastnik() +
                     QStringLiteral(" DB ") + t);
            return;
        }
        if (m_owners && !t.isEmpty() && t != QLatin1String("0"))
            group->SetMajitel(m_owners->CreateMajitelCislo(t));
    }

    void groupsClosingReport()
    {
        for (TElement *child : m_model.Children()) {
            auto *area = ElementAs<Tgis_Katastr>(child);
            if (!area || (m_oneArea && area->Cislo() != m_oneArea->Cislo()) || !area->SkupinyParcel())
                continue;
            for (TElement *e : area->SkupinyParcel()->Children())
                if (auto *group = ElementAs<Tgis_SkupinaParcel>(e); group && !m_nown.contains(group))
                    line(QStringLiteral(" chybí v DB: ") + QString::number(group->KU_KOD()) +
                         QLatin1Char(' ') + group->KU_Nazev() + QStringLiteral(", ") + group->GetName());
        }
        closingLines();
    }

    void closingLines()
    {
        line(QStringLiteral("    ****"));
        line(QStringLiteral("END ****"));
        line(QStringLiteral("konec Synchronizace parcel"));
    }

    void areasClosingReport()
    {
        for (TElement *child : m_model.Children())
            if (auto *area = ElementAs<Tgis_Katastr>(child);
                area && !m_nown.contains(area) && !(m_oneArea && area != m_oneArea))
                line(QStringLiteral(" chybí v DB: ") + area->GetName() + QLatin1Char(' ') + area->Nazev());
        closingLines();
    }

    void row()
    {
        const int ku = integer(m_c.katastr);
        if (m_oneArea && ku != m_oneArea->Cislo())
            return;
        int parcis = integer(m_c.parcis);
        const int parpod = integer(m_c.parpod);
        m_puv = m_usePuv ? integer(m_c.puvodniKu) : -1;
        bool gp = false;
        if (m_useKind) {
            const int kind = integer(m_c.druh);
            if (kind == 1 || kind == 4 || kind == 6)
                parcis = -std::abs(parcis);
            gp = kind > 5;
        }
        m_pkcis = m_usePair ? integer(m_c.pkcis) : 0;
        m_pkpod = m_usePair ? integer(m_c.pkpod) : 0;
        m_dil = m_useDil ? integer(m_c.pkDil) : 0;

        Tgis_Katastr *area = m_index.Area(ku);
        m_model.SetActualKatastr(area);
        Tgis_Parcela *parcel = area ? m_index.Parcel(area, parcis, parpod, m_puv) : nullptr;
        if (!parcel) {
            ++m_result.missingParcels;
            setLabel(QStringLiteral("Nenalezeno ") + QString::number(m_result.missingParcels) +
                     QStringLiteral(" parcel"));
            if (m_s.protocol && !m_s.skipMissingInModel)
                line(QStringLiteral(" chybí v KYRu: ") + address(ku, parcis, parpod));
            return;
        }
        m_model.SetActualParcela(parcel);
        m_nown.insert(parcel);

        const bool dilOnly = m_useDil && !m_usePair;
        const bool searchPart = dilOnly || (m_usePair && (m_s.partsWithZeroPk || m_pkcis >= 1));
        Tgis_ParcelaCast *part = nullptr;
        std::vector<Tgis_ParcelaCast *> others;
        if (searchPart) {
            auto next = [&](Tgis_ParcelaCast *after) {
                if (dilOnly)
                    return parcel->GetNextParcastDil(after, m_dil, gp, m_useKind);
                if (m_useDil)
                    return parcel->GetNextParcastPKCisloDil(after, m_pkcis, m_pkpod, m_dil, gp, m_useKind);
                return parcel->GetNextParcastPKCislo(after, m_pkcis, m_pkpod, gp, m_useKind);
            };
            part = dilOnly    ? parcel->GetParcastDil(m_dil, gp, m_useKind)
                   : m_useDil ? parcel->GetParcastPKCisloDil(m_pkcis, m_pkpod, m_dil, gp, m_useKind)
                              : parcel->GetParcastPKCislo(m_pkcis, m_pkpod, gp, m_useKind);
            if (!part) {
                ++m_result.missingParts;
                setLabel(QStringLiteral("Nenalezeno ") + QString::number(m_result.missingParcels) +
                         QStringLiteral(" parcel a ") + QString::number(m_result.missingParts) +
                         QStringLiteral(" částí"));
                if (m_s.protocol && !m_s.skipMissingInModel) {
                    QString text = QStringLiteral(" chybí v KYRu: ") + address(ku, parcis, parpod);
                    if (!dilOnly)
                        text += QStringLiteral(" PK: ") + QString::number(m_pkcis) + QLatin1Char('/') +
                                QString::number(m_pkpod);
                    if (m_useDil && m_usePair)
                        text += QStringLiteral(" Dil:") + QString::number(m_dil);
                    if (m_useKind)
                        text += gp ? QStringLiteral(" GP:Ano") : QStringLiteral(" GP:Ne");
                    line(text);
                }
                return;
            }
            m_nownPk.insert(part);
            // The parcel's further parts with the same key, in part order.
            for (Tgis_ParcelaCast *p = next(part); p; p = next(p)) {
                others.push_back(p);
                m_nownPk.insert(p);
            }
            if (!others.empty())
                m_multiPk.insert(part);
            m_model.SetActualParCast(part);
        }
        m_heading = QStringLiteral(" Vlastnosti: ") + address(ku, parcis, parpod);
        if (part) {
            if (!dilOnly)
                m_heading += QStringLiteral(" PK: ") + QString::number(m_pkcis) + QLatin1Char('/') +
                             QString::number(m_pkpod);
            if (m_useDil && m_usePair)
                m_heading += QStringLiteral(" Dil:") + QString::number(m_dil);
            if (!others.empty())
                m_heading += QStringLiteral(" n:") + QString::number(1 + others.size());
        }
        m_headingWritten = false;
        if (part) {
            select(part);
            for (Tgis_ParcelaCast *p : others)
                select(p);
        } else {
            for (Tgis_ParcelaCast *p : ptsPartsOf(*parcel))
                select(p);
        }
        values(*parcel, part, others);
    }

    // Puts a part the run addressed into the selection layer, once.
    void select(Tgis_ParcelaCast *part)
    {
        if (TEntity *layer = m_s.selectionLayer; layer && !m_selected.contains(part)) {
            m_selected.insert(part);
            layer->AddElement(part);
        }
    }

    // The aID index: every part of the model that carries an aID, under
    // its aID, in aID order. Parts without an aID cannot be addressed.
    void indexIds()
    {
        for (TElement *child : m_model.Children()) {
            auto *area = ElementAs<Tgis_Katastr>(child);
            Tgis_KParcely *parcels = area ? area->Parcely() : nullptr;
            if (!parcels)
                continue;
            for (TElement *e : parcels->Children())
                if (auto *parcel = ElementAs<Tgis_Parcela>(e))
                    for (Tgis_ParcelaCast *part : ptsPartsOf(*parcel))
                        if (!part->aID().isEmpty())
                            m_ids[part->aID()].push_back(part);
        }
    }

    // aID mode: every part carrying the row's aID takes the row.
    void idRow()
    {
        const QString id = text(m_c.aid).value_or(QString()).trimmed();
        const auto found = id.isEmpty() ? m_ids.end() : m_ids.find(id);
        if (found == m_ids.end()) {
            ++m_result.missingParcels;
            setLabel(QStringLiteral("Nenalezeno ") + QString::number(m_result.missingParcels) +
                     QStringLiteral(" parcel dle aID"));
            if (m_s.protocol && !m_s.skipMissingInModel)
                line(QStringLiteral(" aID chybí v KYRu: ") + id);
            return;
        }
        m_nownIds.insert(id);
        for (Tgis_ParcelaCast *part : found->second) {
            select(part);
            m_heading = QStringLiteral(" Vlastnosti pro aID : ") + id;
            m_headingWritten = false;
            idPart(*part);
        }
    }

    std::optional<int> rowInteger(const QString &column)
    {
        if (!text(column))
            return std::nullopt;
        return integer(column);
    }

    // One part of an aID row: the address columns are compared, or move
    // the part to the parcel they name; then the part's values.
    void idPart(Tgis_ParcelaCast &part)
    {
        const bool cmp = m_s.compareOnly;
        const std::optional<int> ku = rowInteger(m_c.katastr);
        std::optional<int> puv;
        if (m_usePuv)
            puv = rowInteger(m_c.puvodniKu);
        std::optional<int> parcis = rowInteger(m_c.parcis);
        const std::optional<int> parpod = rowInteger(m_c.parpod);
        const std::optional<int> kind = rowInteger(m_c.druh);
        if (parcis && kind && (*kind == 1 || *kind == 4 || *kind == 6))
            parcis = -std::abs(*parcis);
        if (cmp) {
            if (ku)
                compareInt(QStringLiteral("   KU_KOD: "), true, *ku, part.KU_KOD());
            if (puv)
                compareInt(QStringLiteral("   KATUZE_KOD_PUV: "), true, *puv, part.KATUZE_KOD_PUV());
            if (parcis)
                compareInt(QStringLiteral("   PARCIS: "), true, *parcis, part.PARCIS());
            if (parpod)
                compareInt(QStringLiteral("   PARPOD: "), true, *parpod, part.PARPOD());
        } else {
            Tgis_Katastr *area = part.GetKatastr();
            const bool move = (ku && *ku != part.KU_KOD()) || (puv && *puv != part.KATUZE_KOD_PUV()) ||
                              (parcis && *parcis != part.PARCIS()) || (parpod && *parpod != part.PARPOD());
            if (ku && *ku != part.KU_KOD())
                area = m_model.CreateKatastrCislo(*ku);
            m_model.SetActualKatastr(area);
            if (move && area)
                moveTo(part, *area, parcis.value_or(part.PARCIS()), parpod.value_or(part.PARPOD()),
                       puv.value_or(part.KATUZE_KOD_PUV()));
        }
        if (kind) {
            if (cmp)
                compareInt(QStringLiteral("   PAR_SKU_KN: "), true, *kind, part.PAR_SKU_KN());
            else
                part.SetPAR_SKU_KN(quint8(*kind));
        }
        struct PartNumber {
            const QString &column;
            const char *label;
            int (Tgis_ParcelaCast::*get)() const;
            void (Tgis_ParcelaCast::*set)(int);
        };
        const PartNumber numbers[] = {
            {m_c.pkcis, "   PKCIS: ", &Tgis_ParcelaCast::PKCIS, &Tgis_ParcelaCast::SetPKCIS},
            {m_c.pkpod, "   PKPOD: ", &Tgis_ParcelaCast::PKPOD, &Tgis_ParcelaCast::SetPKPOD},
            {m_c.pkDil, "   PKDIL: ", &Tgis_ParcelaCast::PK_Dil, &Tgis_ParcelaCast::SetPK_Dil}};
        for (const PartNumber &n : numbers) {
            const std::optional<int> v = rowInteger(n.column);
            if (!v)
                continue;
            if (cmp)
                compareInt(QString::fromUtf8(n.label), true, *v, (part.*n.get)());
            else
                (part.*n.set)(*v);
        }
        if (Tgis_Parcela *parcel = part.Parcela())
            values(*parcel, &part, {});
    }

    // The part joins the parcel of the area with those numbers, made with
    // the old parcel's area, title deed, PUPFL and land kind when missing.
    void moveTo(Tgis_ParcelaCast &part, Tgis_Katastr &area, int parcis, int parpod, int puv)
    {
        Tgis_Parcela *old = part.Parcela();
        Tgis_Parcela *target = area.GetParcelaCislo(parcis, parpod, puv);
        if (!target) {
            target = area.CreateParcelaCislo(parcis, parpod, puv, nullptr);
            if (old) {
                target->SetVymera(old->Vymera());
                target->SetLV(old->LV());
                target->SetPUPFL(old->PUPFL());
                target->SetKultura(old->Kultura());
            }
        }
        if (target != old)
            part.SetParcela(target);
    }

    void idsClosingReport()
    {
        for (const auto &[id, parts] : m_ids)
            if (!m_nownIds.contains(id))
                line(QStringLiteral(" chybí v DB: ") + id);
        closingLines();
    }

    void setLabel(const QString &text) { m_result.errorLabel = text; }

    void difference(const QString &label, bool onPart, const QString &db, const QString &model)
    {
        if (!m_s.protocol)
            return;
        if (!m_headingWritten) {
            line(m_heading);
            m_headingWritten = true;
        }
        line(label + (onPart ? QStringLiteral("PC") : QStringLiteral("P")) + QStringLiteral(" DB ") + db +
             QStringLiteral(" KYR ") + model);
    }
    void compareInt(const QString &label, bool onPart, int db, int model)
    {
        if (db != model)
            difference(label, onPart, QString::number(db), QString::number(model));
    }
    void compareText(const QString &label, bool onPart, const QString &db, const QString &model)
    {
        if (db != model)
            difference(label, onPart, db, model);
    }

    void values(Tgis_Parcela &parcel, Tgis_ParcelaCast *part, const std::vector<Tgis_ParcelaCast *> &others)
    {
        const bool cmp = m_s.compareOnly;
        // The parts a value goes to when the row names no part.
        std::vector<Tgis_ParcelaCast *> allParts;
        if (!part)
            allParts = ptsPartsOf(parcel);
        // The parts a part value is compared with or written to by name.
        std::vector<Tgis_ParcelaCast *> targets = allParts;
        if (part)
            targets.push_back(part);

        if (auto v = text(m_c.vymera)) {
            const double db = m_table.fieldByName(m_c.vymera).asFloat();
            Tgis_ParcelaElement &target = part ? static_cast<Tgis_ParcelaElement &>(*part) : parcel;
            if (cmp) {
                if (std::abs(db - target.Vymera()) > 0.0001)
                    difference(QStringLiteral("   Vymera: "), part != nullptr, QString::number(db),
                               QString::number(target.Vymera()));
            } else {
                target.SetVymera(db);
                for (Tgis_ParcelaCast *p : others)
                    p->SetVymera(db);
                if (part && m_s.sumPartAreas)
                    parcel.SetVymera(parcel.MultiVymera());
            }
        }
        if (auto v = text(m_c.katparKod)) {
            const int db = integer(m_c.katparKod);
            Tgis_ParcelaElement &target = part ? static_cast<Tgis_ParcelaElement &>(*part) : parcel;
            if (cmp)
                compareInt(QStringLiteral("   KATPAR_KOD: "), part != nullptr, db, target.KATPAR_KOD());
            else {
                target.SetKATPAR_KOD(db);
                for (Tgis_ParcelaCast *p : others)
                    p->SetKATPAR_KOD(db);
                for (Tgis_ParcelaCast *p : allParts)
                    p->SetPropertyIntByName(QStringLiteral("KATPAR_KOD"), db);
            }
        }
        if (auto v = text(m_c.lv)) {
            const int db = integer(m_c.lv);
            if (cmp)
                compareInt(QStringLiteral("   LV: "), false, db, parcel.LV());
            else
                parcel.SetLV(db);
        }
        if (auto v = text(m_c.lvc)) {
            const int db = integer(m_c.lvc);
            // The aID mode names the part's title deed as its column does.
            const QString label = m_s.mode == ParcelSyncMode::ById ? QStringLiteral("   LVC: ")
                                                                   : QStringLiteral("   LVc: ");
            if (cmp) {
                for (Tgis_ParcelaCast *p : targets)
                    compareInt(label, true, db, p->LVC());
            } else {
                if (part)
                    part->SetLVC(db);
                for (Tgis_ParcelaCast *p : others)
                    p->SetLVC(db);
                for (Tgis_ParcelaCast *p : allParts)
                    p->SetPropertyIntByName(QStringLiteral("LVc"), db);
            }
        }
        if (auto v = text(m_c.kultura)) {
            const int db = integer(m_c.kultura);
            if (cmp)
                compareInt(QStringLiteral("   Kultura: "), false, db, parcel.Kultura());
            else
                parcel.SetKultura(db);
        }
        if (auto v = text(m_c.pupfl))
            pupfl(parcel, part, others, targets, *v);
        if (auto v = text(m_c.vlastnik))
            owner(parcel, part, others, targets, v->trimmed());
        for (const ParcelSyncColumns::FreeProperty &f : m_c.free) {
            if (f.property.isEmpty())
                continue;
            auto v = text(f.column);
            if (!v)
                continue;
            const QString label = QStringLiteral("   ") + f.property + QStringLiteral(": ");
            for (Tgis_ParcelaCast *p : targets) {
                if (cmp)
                    compareText(label, true, *v, p->GetPropertyStringByName(f.property));
                else
                    p->SetPropertyStringByName(f.property, *v);
            }
        }
    }

    void pupfl(Tgis_Parcela &parcel, Tgis_ParcelaCast *part, const std::vector<Tgis_ParcelaCast *> &others,
               const std::vector<Tgis_ParcelaCast *> &targets, const QString &text)
    {
        const bool asText = m_s.logicalAsText;
        const bool flag = asText ? text.trimmed().startsWith(QLatin1Char('A'), Qt::CaseInsensitive)
                                 : m_table.fieldByName(m_c.pupfl).asBoolean();
        if (!m_s.pupflToParts) {
            if (m_s.compareOnly) {
                if (asText)
                    compareText(QStringLiteral("   PUPFL: "), false, text.trimmed(), parcel.PUPFL_Text());
                else if (flag != parcel.PUPFL())
                    difference(QStringLiteral("   PUPFL: "), false, ptsBool(flag), ptsBool(parcel.PUPFL()));
            } else if (asText)
                parcel.SetPUPFL_Text(text.trimmed());
            else
                parcel.SetPUPFL(flag);
            return;
        }
        for (Tgis_ParcelaCast *p : targets) {
            if (m_s.compareOnly) {
                if (asText)
                    compareText(QStringLiteral("   PUPFLc: "), true, text.trimmed(), p->PUPFLc_Text());
                else if (flag != p->PUPFLc())
                    difference(QStringLiteral("   PUPFLc: "), true, ptsBool(flag), ptsBool(p->PUPFLc()));
            } else if (asText)
                p->SetPropertyStringByName(QStringLiteral("PUPFLc_Text"), text.trimmed());
            else
                p->SetPropertyStringByName(QStringLiteral("PUPFLc"),
                                           flag ? QStringLiteral("true") : QStringLiteral("false"));
        }
        if (part && !m_s.compareOnly)
            for (Tgis_ParcelaCast *p : others)
                p->SetPUPFLc(part->PUPFLc());
    }

    void owner(Tgis_Parcela &parcel, Tgis_ParcelaCast *part, const std::vector<Tgis_ParcelaCast *> &others,
               const std::vector<Tgis_ParcelaCast *> &targets, const QString &number)
    {
        if (m_s.compareOnly) {
            for (Tgis_ParcelaCast *p : targets)
                compareText(QStringLiteral("   VLASTNIK: "), true, number, p->Vlastnik());
            return;
        }
        // "0" and an empty number name no owner.
        if (!m_owners || number.isEmpty() || number == QLatin1String("0"))
            return;
        Tgis_Majitel *found = m_owners->CreateMajitelCislo(number);
        if (!part) {
            parcel.SetMajitel(found);
            return;
        }
        part->SetMajitel(found);
        for (Tgis_ParcelaCast *p : others)
            p->SetMajitel(found);
    }

    void closingReport()
    {
        const bool dilOnly = m_useDil && !m_usePair;
        const bool partSearch = m_useDil || m_usePair;
        for (TElement *child : m_model.Children()) {
            auto *area = ElementAs<Tgis_Katastr>(child);
            if (!area || (m_oneArea && area->Cislo() != m_oneArea->Cislo()))
                continue;
            Tgis_KParcely *parcels = area->Parcely();
            if (!parcels)
                continue;
            for (TElement *e : parcels->Children()) {
                auto *parcel = ElementAs<Tgis_Parcela>(e);
                if (!parcel)
                    continue;
                QString where = QString::number(parcel->KU_KOD()) + QLatin1Char(' ') + parcel->KU_Nazev() +
                                QLatin1Char(',') + parcel->GetName();
                if (m_usePuv)
                    where += QLatin1Char('\\') + QString::number(parcel->KATUZE_KOD_PUV());
                if (!m_nown.contains(parcel)) {
                    line(QStringLiteral(" chybí v DB: ") + where);
                    continue;
                }
                if (!partSearch)
                    continue;
                for (Tgis_ParcelaCast *p : ptsPartsOf(*parcel)) {
                    const QString designation =
                        dilOnly ? QStringLiteral(" Dil: ") + QString::number(p->PK_Dil())
                                : QStringLiteral(" PK: ") + p->PKName() + QStringLiteral(" Dil: ") +
                                      QString::number(p->PK_Dil());
                    const bool counts = dilOnly || m_s.partsWithZeroPk || p->PKCIS() >= 1;
                    if (counts && !m_nownPk.contains(p))
                        line(QStringLiteral(" chybí v DB: ") + where + designation);
                    if (m_multiPk.contains(p))
                        line(QStringLiteral(" Násobné části: ") + where + designation);
                }
            }
        }
        closingLines();
    }

    bde::Table &m_table;
    Tgis_ParcelModel &m_model;
    Tgis_Majitele *m_owners;
    const ParcelSyncSettings &m_s;
    const ParcelSyncColumns &m_c;
    const ParcelTableSync::LineSink &m_sink;
    PtsParcelIndex m_index;
    ParcelSyncResult m_result;
    // The run's working sets: parcels and parts some row addressed, and the
    // first parts of rows that matched several.
    QSet<const TElement *> m_nown, m_nownPk, m_multiPk;
    // Area and group numbers of the missing groups already reported.
    QSet<QPair<int, int>> m_reportedGroups;
    // The aID index and the aIDs some row named.
    std::map<QString, std::vector<Tgis_ParcelaCast *>> m_ids;
    QSet<QString> m_nownIds;
    QSet<const Tgis_ParcelaCast *> m_selected;
    Tgis_Katastr *m_oneArea = nullptr;
    bool m_usePuv = false, m_usePair = false, m_useDil = false, m_useKind = false;
    int m_puv = -1, m_pkcis = 0, m_pkpod = 0, m_dil = 0;
    QString m_heading;
    bool m_headingWritten = false;
};

} // namespace

ParcelSyncCheck ParcelTableSync::Check(const bde::Table *table, const ParcelSyncSettings &s)
{
    auto fail = [](const QString &message, ParcelSyncControl focus, const QString &column = {}) {
        return ParcelSyncCheck{false, message, focus, column};
    };
    if (!table || !table->active())
        return fail(sync::TableNotOpenMessage(), ParcelSyncControl::Table);
    if (s.oneArea == nullptr && !s.oneAreaText.isNull())
        return fail(QStringLiteral("Musíte vybrat aspoň jeden katastr !(nebo nezaškrtávat jeden KU)"),
                    ParcelSyncControl::OneArea);
    const ParcelSyncColumns &c = s.columns;
    if (s.mode == ParcelSyncMode::ById) {
        if (c.aid.isEmpty())
            return fail(sync::RequiredColumnMessage(QStringLiteral("Položka pro aID")), ParcelSyncControl::Aid);
        const QString absent = sync::FirstAbsentColumn(
            *table, {&c.aid, &c.katastr, &c.parcis, &c.parpod, &c.druh, &c.pkcis, &c.pkpod, &c.pkDil});
        if (!absent.isEmpty())
            return fail(sync::AbsentColumnMessage(absent), ParcelSyncControl::Column, absent);
        return {};
    }
    if (c.katastr.isEmpty())
        return fail(sync::RequiredColumnMessage(QStringLiteral("Položka pro č.Katastru")),
                    ParcelSyncControl::Katastr);
    if (s.mode == ParcelSyncMode::Areas) {
        if (table->fieldIndex(c.katastr) < 0)
            return fail(sync::AbsentColumnMessage(c.katastr), ParcelSyncControl::Column, c.katastr);
        return {};
    }
    if (s.mode == ParcelSyncMode::Groups) {
        if (c.parcis.isEmpty())
            return fail(sync::RequiredColumnMessage(QStringLiteral("Položka pro číslo SKP")),
                        ParcelSyncControl::Parcis);
        const QString absent = sync::FirstAbsentColumn(*table, {&c.katastr, &c.parcis});
        if (!absent.isEmpty())
            return fail(sync::AbsentColumnMessage(absent), ParcelSyncControl::Column, absent);
        return {};
    }
    if (c.parcis.isEmpty())
        return fail(sync::RequiredColumnMessage(QStringLiteral("Položka pro číslo parcely")),
                    ParcelSyncControl::Parcis);
    if (c.parpod.isEmpty())
        return fail(sync::RequiredColumnMessage(QStringLiteral("Položka pro podlomení")),
                    ParcelSyncControl::Parpod);
    if (c.pkcis.isEmpty() != c.pkpod.isEmpty())
        return fail(QStringLiteral("Položky pro PK číslo a PK podlomení musí být vyplněny obě nebo žádná!"),
                    ParcelSyncControl::Pk);
    // The address columns are read on every row; one the table lacks is
    // refused here rather than ending the walk at its first row. The former
    // area alone may be absent: the run then does without it.
    const QString absent = sync::FirstAbsentColumn(
        *table, {&c.katastr, &c.parcis, &c.parpod, &c.druh, &c.pkcis, &c.pkpod, &c.pkDil});
    if (!absent.isEmpty())
        return fail(sync::AbsentColumnMessage(absent), ParcelSyncControl::Column, absent);
    return {};
}

ParcelSyncResult ParcelTableSync::Run(bde::Table &table, Tgis_ParcelModel &model, Tgis_Majitele *owners,
                                      const ParcelSyncSettings &settings, const LineSink &sink)
{
    PtsRun run(table, model, owners, settings, sink);
    return run.Walk();
}

} // namespace pluvo
