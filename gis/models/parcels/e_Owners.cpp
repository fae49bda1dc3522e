/*
 * Holds the records of owners and forest managers with their lists, and the shares, deeds and
 * persons that owner data can be drawn from. A list finds a record by number through an index.
 * Records report to their lists when they join, leave or change number, so a number has to be
 * changed through its setter. Deeds, persons and partners are not kept as pointers but looked up
 * among the holders of an element. The property tables publish the accessors under text names,
 * which other tools use, as the sort by number does here.
 */
#include "gis/models/parcels/e_Owners.h"

#include "platform/geometry/shapes/t_SortElements.h"

namespace pluvo {

// A class in the PLUVO_DEFINE_CLASS form needs a declareProperties below. Tgis_People has none and
// takes the NOPROPS form.
PLUVO_DEFINE_CLASS(Tgis_Majitel, TOwnerEntity, "e_Owners")
PLUVO_DEFINE_CLASS(Tgis_Majitele, TOwnerEntity, "e_Owners")
PLUVO_DEFINE_CLASS(TGis_OLH, TOwnerEntity, "e_Owners")
PLUVO_DEFINE_CLASS(TGis_OLHs, TOwnerEntity, "e_Owners")
PLUVO_DEFINE_CLASS(Tgis_Vlastnictvi, TOwnerEntity, "e_Owners")
PLUVO_DEFINE_CLASS(tgis_Tel, TOwnerEntity, "e_Owners")
PLUVO_DEFINE_CLASS(Tgis_Person, TOwnerEntity, "e_Owners")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_People, TOwnerEntity, "e_Owners")

// ---------------------------------------------------------------- owner record

void Tgis_Majitel::declareProperties(PropertyTable<Tgis_Majitel> &t)
{
    t.readOnly("FullName", &Self::FullName);
    t.add("Cislo", &Self::Cislo, &Self::SetCislo);
    t.add("MAJ_DRUH", &Self::MAJ_DRUH, &Self::SetMAJ_DRUH);
    t.add("MAJ_KOD", &Self::MAJ_KOD, &Self::SetMAJ_KOD);
    t.add("Jmeno", &Self::Jmeno, &Self::SetJmeno);
    t.add("Prijmeni", &Self::Prijmeni, &Self::SetPrijmeni);
    t.add("Adresa", &Self::Adresa, &Self::SetAdresa);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("SwapJmeno", &Self::SwapJmeno, &Self::SetSwapJmeno);
    t.add("FullNameToName", &Self::FullNameToName, &Self::SetFullNameToName);
    t.add("AdresaToName", &Self::AdresaToName, &Self::SetAdresaToName);
    t.add("FixMaj", &Self::FixMaj, &Self::SetFixMaj);
    t.readOnly("Tel", &Self::Tel);
    t.readOnly("Multimajitel", &Self::Multimajitel);
    // Writing this property is an action: it fills the record from the given element, and there is
    // no value to read back.
    t.writeOnly("SetBy", &Self::SetSetBy);
}

QString Tgis_Majitel::FullName() const
{
    return m_swapJmeno ? m_prijmeni + QLatin1Char(' ') + m_jmeno : m_jmeno + QLatin1Char(' ') + m_prijmeni;
}

// Unless FixMaj is set, the kind is the first digit of the number: "105" gives 1. An empty number
// or one that starts with another character gives 0.
int Tgis_Majitel::MAJ_DRUH() const
{
    if (m_fixMaj)
        return m_majDruh;
    if (m_cislo.isEmpty() || !m_cislo.at(0).isDigit())
        return 0;
    return m_cislo.at(0).digitValue();
}

// The counterpart of MAJ_DRUH: the text after the first character, so "105" gives "05". A number
// of one character or none gives "0".
QString Tgis_Majitel::MAJ_KOD() const
{
    if (m_fixMaj)
        return m_majKod;
    return m_cislo.size() > 1 ? m_cislo.mid(1) : QStringLiteral("0");
}

namespace {

// The notes of a record to the lists of class List that hold it, which
// keep their number index by them.
template <class List> void ownTellRenumbered(const TElement &record)
{
    // A record that nothing holds may have no list of owners, and then there is nobody to tell.
    // Holders of another class are passed by.
    if (const OwnerList *owners = record.KeptOwners())
        for (TElement *owner : *owners)
            if (auto *list = ElementAs<List>(owner))
                list->RecordRenumbered();
}

template <class List, class Record> void ownTellJoined(Record *record, TElement *owner)
{
    if (auto *list = ElementAs<List>(owner))
        list->RecordJoined(record);
}

// Told only when the owner really was one: a list that lets go of a
// record it does not hold changes nothing.
template <class List, class Record> void ownTellLeft(Record *record, TElement *owner)
{
    if (auto *list = ElementAs<List>(owner); list && record->IsMyOwner(owner))
        list->RecordLeft(record);
}

} // namespace

void Tgis_Majitel::SetCislo(const QString &v)
{
    // Writing the same number again must not disturb the index of the lists.
    if (v == m_cislo)
        return;
    // The new number is stored first, so a list that looks at the record while being told already
    // sees it.
    m_cislo = v;
    ownTellRenumbered<Tgis_Majitele>(*this);
}

// The base class enters the owner first; the list hears of the record when the link already
// stands.
void Tgis_Majitel::AddOwner(TElement *owner)
{
    TOwnerEntity::AddOwner(owner);
    ownTellJoined<Tgis_Majitele>(this, owner);
}

// The order is the reverse of AddOwner: ownTellLeft asks IsMyOwner, which would fail once the base
// class has removed the link, and the index would keep the record.
void Tgis_Majitel::RemoveOwner(TElement *owner)
{
    ownTellLeft<Tgis_Majitele>(this, owner);
    TOwnerEntity::RemoveOwner(owner);
}

// The deed is found among the holders of this record; without one the result is null, which
// Multimajitel checks.
tgis_Tel *Tgis_Majitel::Tel() const
{
    return ElementAs<tgis_Tel>(FindOwnerClass(tgis_Tel::staticClass()));
}

bool Tgis_Majitel::Multimajitel() const
{
    // Only shares count: the deed has other holders too (the import's
    // collection of deeds while the import tool lives).
    const tgis_Tel *deed = Tel();
    if (!deed)
        return false;
    int shares = 0;
    // The counter is raised only for holders that are shares, and the loop ends at the second one.
    // One share with any number of other holders gives false.
    for (int i = 0; i < deed->GetOwnersCount(); ++i)
        if (ElementAs<Tgis_Vlastnictvi>(deed->GetOwnerEntity(i)) && ++shares > 1)
            return true;
    return false;
}

// Takes a person, or a share whose person is looked up among its holders. With any other element,
// or a share without a person, the record stays unchanged.
void Tgis_Majitel::SetSetBy(TElement *source)
{
    auto *person = ElementAs<Tgis_Person>(source);
    if (auto *share = ElementAs<Tgis_Vlastnictvi>(source))
        person = ElementAs<Tgis_Person>(share->FindOwnerClass(Tgis_Person::staticClass()));
    if (!person)
        return;
    // The number goes through the setter so that the lists holding this record learn of it; the
    // other fields are not indexed and are set directly.
    SetCislo(person->GetName());
    m_jmeno = person->JMENO();
    m_prijmeni = person->PRIJMENI();
    // A non-empty NAZEV takes the place of the first name, while the surname stays as read from
    // the person.
    if (!person->NAZEV().isEmpty())
        m_jmeno = person->NAZEV();
    m_adresa = person->Adresa_Full();
}

// The name is the number, the full name or the full name with the address. AdresaToName has an
// effect only together with FullNameToName.
QString Tgis_Majitel::GetName() const
{
    if (!m_fullNameToName)
        return m_cislo;
    return m_adresaToName ? FullName() + QLatin1Char(' ') + m_adresa : FullName();
}

// ---------------------------------------------------------------- owners list

void Tgis_Majitele::declareProperties(PropertyTable<Tgis_Majitele> &t)
{
    t.writeOnly("FindMajitelCislo", &Self::SetFindMajitelCislo);
    // The current record is a result of the last search, so it is not written out with the list.
    t.add("ActualMajitel", &Self::ActualMajitel, &Self::SetActualMajitel).stored(false);
    t.writeOnly("SortByCislo", &Self::SetSortByCislo);
}

// Each search moves the current record, and a miss sets it to null, so ActualMajitel never shows
// the hit of an earlier search.
Tgis_Majitel *Tgis_Majitele::GetMajitelCislo(const QString &cislo)
{
    Tgis_Majitel *found = m_index.Find(*this, cislo);
    m_actual = found;
    return found;
}

// Several records may share a number; the first one found becomes the current record.
std::vector<Tgis_Majitel *> Tgis_Majitele::GetMajiteleCislo(const QString &cislo)
{
    std::vector<Tgis_Majitel *> found = m_index.FindAll(*this, cislo);
    m_actual = found.empty() ? nullptr : found.front();
    return found;
}

// Returns the existing record if there is one, so this method adds no second record with the same
// number. The number is set before AddElement, so the record enters the list already numbered.
Tgis_Majitel *Tgis_Majitele::CreateMajitelCislo(const QString &cislo)
{
    if (Tgis_Majitel *found = GetMajitelCislo(cislo))
        return found;
    auto *record = new Tgis_Majitel;
    record->SetCislo(cislo);
    AddElement(record);
    m_actual = record;
    return record;
}

// Gives the record of this list that matches one from another list. A source already held here is
// returned itself, and a record with the same number is returned as it stands, without taking over
// the source's name or address. Only when both fail is a copy made; null gives null.
Tgis_Majitel *Tgis_Majitele::CreateMajitelByMajitel(Tgis_Majitel *source)
{
    if (!source)
        return nullptr;
    if (IndexOf(source) >= 0)
        return source;
    if (Tgis_Majitel *found = GetMajitelCislo(source->Cislo()))
        return found;
    auto *copy = new Tgis_Majitel;
    copy->SetCislo(source->Cislo());
    copy->SetJmeno(source->Jmeno());
    copy->SetPrijmeni(source->Prijmeni());
    copy->SetAdresa(source->Adresa());
    copy->SetComment(source->Comment());
    // Both values are read through the getters, so for an unfixed source they are those derived
    // from its number. FixMaj is copied too, so an unfixed copy goes on deriving them.
    copy->SetMAJ_DRUH(source->MAJ_DRUH());
    copy->SetMAJ_KOD(source->MAJ_KOD());
    copy->SetSwapJmeno(source->SwapJmeno());
    copy->SetFullNameToName(source->FullNameToName());
    copy->SetAdresaToName(source->AdresaToName());
    copy->SetFixMaj(source->FixMaj());
    AddElement(copy);
    m_actual = copy;
    return copy;
}

// Writing true sorts the list once; the setting is not kept, so records added later are not sorted
// in.
void Tgis_Majitele::SetSortByCislo(bool on)
{
    if (!on)
        return;
    TSortElementsByString byNumber;
    // The sort reads the value by its published name, so this text must match the entry in the
    // property table of Tgis_Majitel.
    byNumber.SetPropertyName(QStringLiteral("Cislo"));
    byNumber.SetInput(this);
    byNumber.DoIt();
}

// ---------------------------------------------------------------- forest managers

void TGis_OLH::declareProperties(PropertyTable<TGis_OLH> &t)
{
    t.add("OLH_ID", &Self::OLH_ID, &Self::SetOLH_ID);
    t.add("OLH_PR_TIT", &Self::OLH_PR_TIT, &Self::SetOLH_PR_TIT);
    t.readOnly("FullName", &Self::FullName);
    t.add("Jmeno", &Self::Jmeno, &Self::SetJmeno);
    t.add("Prijmeni", &Self::Prijmeni, &Self::SetPrijmeni);
    t.add("Adresa", &Self::Adresa, &Self::SetAdresa);
    t.add("Comment", &Self::Comment, &Self::SetComment);
}

void TGis_OLHs::declareProperties(PropertyTable<TGis_OLHs> &t)
{
    t.writeOnly("FindOLH_ID", &Self::SetFindOLH_ID);
    t.add("ActualOLH", &Self::ActualOLH, &Self::SetActualOLH);
}

// Works like the owner's number: an unchanged id is passed over, and a new one is stored before
// the lists are told.
void TGis_OLH::SetOLH_ID(const QString &v)
{
    if (v == m_id)
        return;
    m_id = v;
    ownTellRenumbered<TGis_OLHs>(*this);
}

void TGis_OLH::AddOwner(TElement *owner)
{
    TOwnerEntity::AddOwner(owner);
    ownTellJoined<TGis_OLHs>(this, owner);
}

// As with owners, the list is told while the link still exists, because the check for a real
// holder depends on it.
void TGis_OLH::RemoveOwner(TElement *owner)
{
    ownTellLeft<TGis_OLHs>(this, owner);
    TOwnerEntity::RemoveOwner(owner);
}

TGis_OLH *TGis_OLHs::GetOLH_ID(const QString &id)
{
    TGis_OLH *found = m_index.Find(*this, id);
    m_actual = found;
    return found;
}

// One manager per id is made here, so parts that name the same id can share one object.
TGis_OLH *TGis_OLHs::CreateOLH_ID(const QString &id)
{
    if (TGis_OLH *found = GetOLH_ID(id))
        return found;
    auto *manager = new TGis_OLH;
    manager->SetOLH_ID(id);
    AddElement(manager);
    m_actual = manager;
    return manager;
}

// An existing manager with the same id wins, and its title and address are not overwritten by the
// source's.
TGis_OLH *TGis_OLHs::CreateOLHByOLH(TGis_OLH *source)
{
    if (!source)
        return nullptr;
    if (IndexOf(source) >= 0)
        return source;
    if (TGis_OLH *found = GetOLH_ID(source->OLH_ID()))
        return found;
    auto *copy = new TGis_OLH;
    copy->SetOLH_ID(source->OLH_ID());
    copy->SetOLH_PR_TIT(source->OLH_PR_TIT());
    copy->SetJmeno(source->Jmeno());
    copy->SetPrijmeni(source->Prijmeni());
    copy->SetAdresa(source->Adresa());
    copy->SetComment(source->Comment());
    AddElement(copy);
    m_actual = copy;
    return copy;
}

// ---------------------------------------------------------------- shares and deeds

void Tgis_Vlastnictvi::declareProperties(PropertyTable<Tgis_Vlastnictvi> &t)
{
    t.add("PODIL_CITATEL", &Self::PODIL_CITATEL, &Self::SetPODIL_CITATEL);
    t.add("PODIL_JMENOVATEL", &Self::PODIL_JMENOVATEL, &Self::SetPODIL_JMENOVATEL);
    t.add("TYPRAV_KOD", &Self::TYPRAV_KOD, &Self::SetTYPRAV_KOD);
    t.add("TEL_ID", &Self::TEL_ID, &Self::SetTEL_ID);
    t.add("OPSUB_ID", &Self::OPSUB_ID, &Self::SetOPSUB_ID);
    t.add("AutoName", &Self::AutoName, &Self::SetAutoName);
}

// With AutoName the name is put together from the right and the fraction: code 1 with a share of
// 1/2 gives "1-1/2".
QString Tgis_Vlastnictvi::GetName() const
{
    if (!m_autoName)
        return TOwnerEntity::GetName();
    return QString::number(m_typravKod) + QLatin1Char('-') + QString::number(m_citatel) + QLatin1Char('/') +
           QString::number(m_jmenovatel);
}

// A written name is dropped while AutoName is on, since GetName would not use it.
void Tgis_Vlastnictvi::SetName(const QString &name)
{
    if (!m_autoName)
        TOwnerEntity::SetName(name);
}

void tgis_Tel::declareProperties(PropertyTable<tgis_Tel> &t)
{
    t.add("KATUZE_KOD", &Self::KATUZE_KOD, &Self::SetKATUZE_KOD);
    t.add("CISLO_TEL", &Self::CISLO_TEL, &Self::SetCISLO_TEL);
    t.add("AutoName", &Self::AutoName, &Self::SetAutoName);
}

// With AutoName the name joins both codes, so 600001 and 17 give "600001-17".
QString tgis_Tel::GetName() const
{
    if (!m_autoName)
        return TOwnerEntity::GetName();
    return QString::number(m_katuzeKod) + QLatin1Char('-') + QString::number(m_cisloTel);
}

void tgis_Tel::SetName(const QString &name)
{
    if (!m_autoName)
        TOwnerEntity::SetName(name);
}

// ---------------------------------------------------------------- persons

void Tgis_Person::declareProperties(PropertyTable<Tgis_Person> &t)
{
    t.add("aID", &Self::aID, &Self::SetaID);
    t.add("ID_JE_1_PARTNER_BSM", &Self::ID_JE_1_PARTNER_BSM, &Self::SetID_JE_1_PARTNER_BSM);
    t.add("ID_JE_2_PARTNER_BSM", &Self::ID_JE_2_PARTNER_BSM, &Self::SetID_JE_2_PARTNER_BSM);
    // Both partners are read-only because they are looked up through partner() and not stored.
    t.readOnly("Partner1", &Self::Partner1);
    t.readOnly("Partner2", &Self::Partner2);
    t.add("OPSUB_TYPE", &Self::OPSUB_TYPE, &Self::SetOPSUB_TYPE);
    t.add("CHAROS_KOD", &Self::CHAROS_KOD, &Self::SetCHAROS_KOD);
    t.add("ICO", &Self::ICO, &Self::SetICO);
    t.add("DOPLNEK_ICO", &Self::DOPLNEK_ICO, &Self::SetDOPLNEK_ICO);
    t.add("CP_CE", &Self::CP_CE, &Self::SetCP_CE);
    t.add("NAZEV", &Self::NAZEV, &Self::SetNAZEV);
    t.add("NAZEV_U", &Self::NAZEV_U, &Self::SetNAZEV_U);
    t.add("RODNE_CISLO", &Self::RODNE_CISLO, &Self::SetRODNE_CISLO);
    t.add("TITUL_PRED_JMENEM", &Self::TITUL_PRED_JMENEM, &Self::SetTITUL_PRED_JMENEM);
    t.add("JMENO", &Self::JMENO, &Self::SetJMENO);
    t.add("JMENO_U", &Self::JMENO_U, &Self::SetJMENO_U);
    t.add("PRIJMENI", &Self::PRIJMENI, &Self::SetPRIJMENI);
    t.add("PRIJMENI_U", &Self::PRIJMENI_U, &Self::SetPRIJMENI_U);
    t.add("TITUL_ZA_JMENEM", &Self::TITUL_ZA_JMENEM, &Self::SetTITUL_ZA_JMENEM);
    t.add("CISLO_DOMOVNI", &Self::CISLO_DOMOVNI, &Self::SetCISLO_DOMOVNI);
    t.add("CISLO_ORIENTACNI", &Self::CISLO_ORIENTACNI, &Self::SetCISLO_ORIENTACNI);
    t.add("NAZEV_ULICE", &Self::NAZEV_ULICE, &Self::SetNAZEV_ULICE);
    t.add("CAST_OBCE", &Self::CAST_OBCE, &Self::SetCAST_OBCE);
    t.add("OBEC", &Self::OBEC, &Self::SetOBEC);
    t.add("OKRES", &Self::OKRES, &Self::SetOKRES);
    t.add("STAT", &Self::STAT, &Self::SetSTAT);
    t.add("PSC", &Self::PSC, &Self::SetPSC);
    t.add("MESTSKA_CAST", &Self::MESTSKA_CAST, &Self::SetMESTSKA_CAST);
    t.readOnly("Jmeno_Full", &Self::Jmeno_Full);
    t.readOnly("Adresa_Full", &Self::Adresa_Full);
    t.add("AutoName", &Self::AutoName, &Self::SetAutoName);
}

// Partners exist only for a person of type "BSM". They are sought among the holders of this person
// by their aID, and the result is null when none matches.
Tgis_Person *Tgis_Person::partner(const QString &id) const
{
    if (m_opsubType != QLatin1String("BSM"))
        return nullptr;
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (auto *p = ElementAs<Tgis_Person>(GetOwnerEntity(i)); p && p->aID() == id)
            return p;
    return nullptr;
}

QString Tgis_Person::Jmeno_Full() const
{
    // Trimming removes the outer blanks left by empty pieces, so a record with nothing but NAZEV
    // gives just that text.
    return (m_jmeno + QLatin1Char(' ') + m_prijmeni + QLatin1Char(' ') + m_nazev).trimmed();
}

QString Tgis_Person::Adresa_Full() const
{
    // House numbers "12" and "3" give "12/3". If one is missing the other stands alone, and if
    // both are missing the piece is empty and is skipped below.
    QString house = m_cisloDomovni;
    if (!m_cisloDomovni.isEmpty() && !m_cisloOrientacni.isEmpty())
        house += QLatin1Char('/') + m_cisloOrientacni;
    else if (m_cisloDomovni.isEmpty())
        house = m_cisloOrientacni;
    // The street comes first, then the non-empty pieces in this fixed order. Postcode, district
    // and state (PSC, OKRES, STAT) are not part of the text.
    QString text = m_ulice;
    for (const QString &piece : {house, m_castObce, m_obec, m_mestskaCast})
        if (!piece.isEmpty())
            text += QLatin1Char(' ') + piece;
    return text;
}

// A written name goes into aID, the field that partner() compares; with AutoName on it is ignored.
void Tgis_Person::SetName(const QString &name)
{
    if (!m_autoName)
        m_aID = name;
}

} // namespace pluvo
