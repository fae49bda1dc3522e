#pragma once

// Who owns and who manages the parcels. The chain of ownership runs
//
//   person (Tgis_Person) > share (Tgis_Vlastnictvi) > title deed (tgis_Tel)
//     > owner record (Tgis_Majitel) > the parts and cadastral areas it owns
//
// each record holding the next one as a child, so every derived value is
// found by looking up through the holders and every link is saved with the
// project like any other child. A forest manager (TGis_OLH) holds the parts
// and cadastral areas it manages the same way. The owners list and the
// forest-manager list live under the project's "DATA" element.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_Entity.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pluvo {

class tgis_Tel;

// The records of an owners or forest-manager list by their number, made by
// the first look-up and kept by the records' notes: a record joining or
// leaving the list is entered or taken out, a renumbered one makes the
// index again at the next look-up. A list changed past its records'
// bookkeeping no longer counts as many children as the index holds and is
// indexed again before it answers.
template <class Record, QString (Record::*NumberOf)() const>
class OwnerNumberIndex {
public:
    // The first listed record of the number; none when the list has none.
    Record *Find(const TEntity &list, const QString &number)
    {
        if (!m_kept || m_children != list.GetCount())
            indexAll(list);
        Record *first = nullptr;
        int firstAt = -1;
        const auto [from, to] = m_byNumber.equal_range(number);
        for (auto at = from; at != to; ++at) {
            if (!first) {
                first = at->second;
                continue;
            }
            // Records of one number: the one listed first answers.
            if (firstAt < 0)
                firstAt = list.IndexOf(first);
            if (const int place = list.IndexOf(at->second); place < firstAt) {
                first = at->second;
                firstAt = place;
            }
        }
        return first;
    }
    // Every listed record of the number, in list order: the cadastral
    // import makes one owner record per title deed, so one person on two
    // deeds has two records of one number.
    std::vector<Record *> FindAll(const TEntity &list, const QString &number)
    {
        if (!m_kept || m_children != list.GetCount())
            indexAll(list);
        std::vector<std::pair<int, Record *>> found;
        const auto [from, to] = m_byNumber.equal_range(number);
        for (auto at = from; at != to; ++at)
            found.emplace_back(list.IndexOf(at->second), at->second);
        std::sort(found.begin(), found.end());
        std::vector<Record *> records;
        for (const auto &f : found)
            // A record held twice is listed twice; it is one record.
            if (records.empty() || records.back() != f.second)
                records.push_back(f.second);
        return records;
    }
    void Joined(Record *record)
    {
        if (!m_kept)
            return;
        m_byNumber.emplace((record->*NumberOf)(), record);
        ++m_children;
    }
    void Left(Record *record)
    {
        if (!m_kept)
            return;
        // A record held twice is listed twice: one entry leaves a time.
        auto [at, end] = m_byNumber.equal_range((record->*NumberOf)());
        for (; at != end; ++at)
            if (at->second == record) {
                m_byNumber.erase(at);
                break;
            }
        --m_children;
    }
    void Renumbered()
    {
        m_kept = false;
        m_byNumber.clear();
    }

private:
    void indexAll(const TEntity &list)
    {
        m_byNumber.clear();
        const auto &children = list.Children();
        m_children = int(children.size());
        for (TElement *e : children)
            if (auto *record = ElementAs<Record>(e))
                m_byNumber.emplace((record->*NumberOf)(), record);
        m_kept = true;
    }

    std::unordered_multimap<QString, Record *> m_byNumber;
    int m_children = 0;
    bool m_kept = false;
};

// An owner record. Its number's first character is the owner kind, the
// rest the owner code, unless FixMaj keeps both as stored values.
class Tgis_Majitel : public TOwnerEntity {
    PLUVO_CLASS(Tgis_Majitel, TOwnerEntity)
public:
    // Jmeno, a blank and Prijmeni (surname first with SwapJmeno); the blank
    // is there even when a name is empty.
    QString FullName() const;
    QString Cislo() const { return m_cislo; }
    // The owners lists holding the record are told of a new number.
    void SetCislo(const QString &v);
    int MAJ_DRUH() const;
    void SetMAJ_DRUH(int v) { m_majDruh = v; }
    QString MAJ_KOD() const;
    void SetMAJ_KOD(const QString &v) { m_majKod = v; }
    QString Jmeno() const { return m_jmeno; }
    void SetJmeno(const QString &v) { m_jmeno = v; }
    QString Prijmeni() const { return m_prijmeni; }
    void SetPrijmeni(const QString &v) { m_prijmeni = v; }
    QString Adresa() const { return m_adresa; }
    void SetAdresa(const QString &v) { m_adresa = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    bool SwapJmeno() const { return m_swapJmeno; }
    void SetSwapJmeno(bool v) { m_swapJmeno = v; }
    bool FullNameToName() const { return m_fullNameToName; }
    void SetFullNameToName(bool v) { m_fullNameToName = v; }
    bool AdresaToName() const { return m_adresaToName; }
    void SetAdresaToName(bool v) { m_adresaToName = v; }
    bool FixMaj() const { return m_fixMaj; }
    void SetFixMaj(bool v) { m_fixMaj = v; }
    // The title deed: the first holder of that class.
    tgis_Tel *Tel() const;
    // The title deed is held by more than one share.
    bool Multimajitel() const;
    // Fills the record from a person, or from the person holding a share;
    // anything else changes nothing.
    void SetSetBy(TElement *source);

    // The full name (and address) with FullNameToName, else the number.
    QString GetName() const override;
    void SetName(const QString &) override {}
    bool StoreName() const override { return false; }
    // An owners list taking or letting go of the record is told.
    void AddOwner(TElement *owner) override;
    void RemoveOwner(TElement *owner) override;

private:
    QString m_cislo;
    QString m_majKod;
    QString m_jmeno;
    QString m_prijmeni;
    QString m_adresa;
    QString m_comment;
    int m_majDruh = 0;
    bool m_swapJmeno = false;
    bool m_fullNameToName = false;
    bool m_adresaToName = false;
    bool m_fixMaj = false;
};

// The owners list: its children are owner records.
class Tgis_Majitele : public TOwnerEntity {
    PLUVO_CLASS(Tgis_Majitele, TOwnerEntity)
public:
    // The first record whose number equals the text exactly; the answer,
    // none included, becomes the actual record.
    Tgis_Majitel *GetMajitelCislo(const QString &cislo);
    Tgis_Majitel *CreateMajitelCislo(const QString &cislo);
    // Every record whose number equals the text exactly, in list order;
    // the first, none included, becomes the actual record.
    std::vector<Tgis_Majitel *> GetMajiteleCislo(const QString &cislo);
    // The record itself when it is one of this list's; the list's record
    // of the same number; else a copy of it added to the list.
    Tgis_Majitel *CreateMajitelByMajitel(Tgis_Majitel *source);
    void SetFindMajitelCislo(const QString &cislo) { GetMajitelCislo(cislo); }
    Tgis_Majitel *ActualMajitel() const { return m_actual; }
    void SetActualMajitel(Tgis_Majitel *m) { m_actual = m; }
    // True sorts the records by number (any letter case).
    void SetSortByCislo(bool on);
    // Notes of the records, which keep the number index.
    void RecordJoined(Tgis_Majitel *record) { m_index.Joined(record); }
    void RecordLeft(Tgis_Majitel *record) { m_index.Left(record); }
    void RecordRenumbered() { m_index.Renumbered(); }

private:
    WeakRef<Tgis_Majitel> m_actual;
    OwnerNumberIndex<Tgis_Majitel, &Tgis_Majitel::Cislo> m_index;
};

// A forest manager; its name is its identifier.
class TGis_OLH : public TOwnerEntity {
    PLUVO_CLASS(TGis_OLH, TOwnerEntity)
public:
    QString OLH_ID() const { return m_id; }
    // The manager lists holding the manager are told of a new identifier.
    void SetOLH_ID(const QString &v);
    QString OLH_PR_TIT() const { return m_prTit; }
    void SetOLH_PR_TIT(const QString &v) { m_prTit = v; }
    QString FullName() const { return m_jmeno + QLatin1Char(' ') + m_prijmeni; }
    QString Jmeno() const { return m_jmeno; }
    void SetJmeno(const QString &v) { m_jmeno = v; }
    QString Prijmeni() const { return m_prijmeni; }
    void SetPrijmeni(const QString &v) { m_prijmeni = v; }
    QString Adresa() const { return m_adresa; }
    void SetAdresa(const QString &v) { m_adresa = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }

    QString GetName() const override { return m_id; }
    void SetName(const QString &) override {}
    bool StoreName() const override { return false; }
    // A manager list taking or letting go of the manager is told.
    void AddOwner(TElement *owner) override;
    void RemoveOwner(TElement *owner) override;

private:
    QString m_id;
    QString m_prTit;
    QString m_jmeno;
    QString m_prijmeni;
    QString m_adresa;
    QString m_comment;
};

// The forest-manager list: its children are forest managers.
class TGis_OLHs : public TOwnerEntity {
    PLUVO_CLASS(TGis_OLHs, TOwnerEntity)
public:
    // The first manager whose identifier equals the text exactly; the
    // answer, none included, becomes the actual manager.
    TGis_OLH *GetOLH_ID(const QString &id);
    TGis_OLH *CreateOLH_ID(const QString &id);
    TGis_OLH *CreateOLHByOLH(TGis_OLH *source);
    // Looks the manager up as the owners list's FindMajitelCislo does.
    void SetFindOLH_ID(const QString &id) { GetOLH_ID(id); }
    TGis_OLH *ActualOLH() const { return m_actual; }
    void SetActualOLH(TGis_OLH *m) { m_actual = m; }
    // Notes of the managers, which keep the identifier index.
    void RecordJoined(TGis_OLH *manager) { m_index.Joined(manager); }
    void RecordLeft(TGis_OLH *manager) { m_index.Left(manager); }
    void RecordRenumbered() { m_index.Renumbered(); }

private:
    WeakRef<TGis_OLH> m_actual;
    OwnerNumberIndex<TGis_OLH, &TGis_OLH::OLH_ID> m_index;
};

// An ownership share of a person in a title deed.
class Tgis_Vlastnictvi : public TOwnerEntity {
    PLUVO_CLASS(Tgis_Vlastnictvi, TOwnerEntity)
public:
    int PODIL_CITATEL() const { return m_citatel; }
    void SetPODIL_CITATEL(int v) { m_citatel = v; }
    int PODIL_JMENOVATEL() const { return m_jmenovatel; }
    void SetPODIL_JMENOVATEL(int v) { m_jmenovatel = v; }
    int TYPRAV_KOD() const { return m_typravKod; }
    void SetTYPRAV_KOD(int v) { m_typravKod = v; }
    QString TEL_ID() const { return m_telId; }
    void SetTEL_ID(const QString &v) { m_telId = v; }
    QString OPSUB_ID() const { return m_opsubId; }
    void SetOPSUB_ID(const QString &v) { m_opsubId = v; }
    bool AutoName() const { return m_autoName; }
    void SetAutoName(bool v) { m_autoName = v; }

    // With AutoName the kind of right, "-" and the share; else as stored.
    QString GetName() const override;
    void SetName(const QString &name) override;
    bool StoreName() const override { return !m_autoName && TOwnerEntity::StoreName(); }

private:
    QString m_telId;
    QString m_opsubId;
    int m_citatel = 0;
    int m_jmenovatel = 0;
    int m_typravKod = 0;
    bool m_autoName = false;
};

// A title deed.
class tgis_Tel : public TOwnerEntity {
    PLUVO_CLASS(tgis_Tel, TOwnerEntity)
public:
    int KATUZE_KOD() const { return m_katuzeKod; }
    void SetKATUZE_KOD(int v) { m_katuzeKod = v; }
    int CISLO_TEL() const { return m_cisloTel; }
    void SetCISLO_TEL(int v) { m_cisloTel = v; }
    bool AutoName() const { return m_autoName; }
    void SetAutoName(bool v) { m_autoName = v; }

    // With AutoName the cadastral area code, "-" and the deed's number.
    QString GetName() const override;
    void SetName(const QString &name) override;
    bool StoreName() const override { return !m_autoName && TOwnerEntity::StoreName(); }

private:
    int m_katuzeKod = 0;
    int m_cisloTel = 0;
    bool m_autoName = false;
};

// A person of the cadastral exchange data.
class Tgis_Person : public TOwnerEntity {
    PLUVO_CLASS(Tgis_Person, TOwnerEntity)
public:
#define VOREM_PERSON_TEXT(Name, member)                                                                                \
    QString Name() const { return member; }                                                                            \
    void Set##Name(const QString &v) { member = v; }
    VOREM_PERSON_TEXT(aID, m_aID)
    VOREM_PERSON_TEXT(ID_JE_1_PARTNER_BSM, m_partner1)
    VOREM_PERSON_TEXT(ID_JE_2_PARTNER_BSM, m_partner2)
    VOREM_PERSON_TEXT(OPSUB_TYPE, m_opsubType)
    VOREM_PERSON_TEXT(NAZEV, m_nazev)
    VOREM_PERSON_TEXT(NAZEV_U, m_nazevU)
    VOREM_PERSON_TEXT(RODNE_CISLO, m_rodneCislo)
    VOREM_PERSON_TEXT(TITUL_PRED_JMENEM, m_titulPred)
    VOREM_PERSON_TEXT(JMENO, m_jmeno)
    VOREM_PERSON_TEXT(JMENO_U, m_jmenoU)
    VOREM_PERSON_TEXT(PRIJMENI, m_prijmeni)
    VOREM_PERSON_TEXT(PRIJMENI_U, m_prijmeniU)
    VOREM_PERSON_TEXT(TITUL_ZA_JMENEM, m_titulZa)
    VOREM_PERSON_TEXT(CISLO_DOMOVNI, m_cisloDomovni)
    VOREM_PERSON_TEXT(CISLO_ORIENTACNI, m_cisloOrientacni)
    VOREM_PERSON_TEXT(NAZEV_ULICE, m_ulice)
    VOREM_PERSON_TEXT(CAST_OBCE, m_castObce)
    VOREM_PERSON_TEXT(OBEC, m_obec)
    VOREM_PERSON_TEXT(OKRES, m_okres)
    VOREM_PERSON_TEXT(STAT, m_stat)
    VOREM_PERSON_TEXT(PSC, m_psc)
    VOREM_PERSON_TEXT(MESTSKA_CAST, m_mestskaCast)
#undef VOREM_PERSON_TEXT
    int CHAROS_KOD() const { return m_charosKod; }
    void SetCHAROS_KOD(int v) { m_charosKod = v; }
    int ICO() const { return m_ico; }
    void SetICO(int v) { m_ico = v; }
    int DOPLNEK_ICO() const { return m_doplnekIco; }
    void SetDOPLNEK_ICO(int v) { m_doplnekIco = v; }
    int CP_CE() const { return m_cpCe; }
    void SetCP_CE(int v) { m_cpCe = v; }
    bool AutoName() const { return m_autoName; }
    void SetAutoName(bool v) { m_autoName = v; }

    // For a "BSM" person, the holding person whose identifier is the
    // first (second) partner's; none otherwise.
    Tgis_Person *Partner1() const { return partner(m_partner1); }
    Tgis_Person *Partner2() const { return partner(m_partner2); }
    // First name, surname and the name of a legal person, trimmed.
    QString Jmeno_Full() const;
    // The street, then after one blank each the house number (with "/"
    // and the street number), the part of the municipality, the
    // municipality and the city quarter, each only when not empty.
    QString Adresa_Full() const;

    QString GetName() const override { return m_autoName ? Jmeno_Full() : m_aID; }
    void SetName(const QString &name) override;
    bool StoreName() const override { return false; }

private:
    Tgis_Person *partner(const QString &id) const;

    QString m_aID, m_partner1, m_partner2, m_opsubType, m_nazev, m_nazevU, m_rodneCislo;
    QString m_titulPred, m_jmeno, m_jmenoU, m_prijmeni, m_prijmeniU, m_titulZa;
    QString m_cisloDomovni, m_cisloOrientacni, m_ulice, m_castObce, m_obec, m_okres, m_stat, m_psc, m_mestskaCast;
    int m_charosKod = 0;
    int m_ico = 0;
    int m_doplnekIco = 0;
    int m_cpCe = 0;
    bool m_autoName = false;
};

// A plain list of persons.
class Tgis_People : public TOwnerEntity {
    PLUVO_CLASS(Tgis_People, TOwnerEntity)
};

} // namespace pluvo
