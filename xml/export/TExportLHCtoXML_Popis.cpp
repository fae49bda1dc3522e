// The descriptive part of the exchange export: the walk from compartments
// down to damage rows, categories and land rows, the parcel parts, the
// plan-level code lists, the graphics-only walk over the map, and the
// attribute rules and checks the walk uses.

#include "xml/export/TExportLHCtoXML.h"

#include "forest/model/corrections/OperaceOddeleni.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/PlanLists.h"
#include "forest/unit/e_LesniCelek.h"
#include "xml/core/XmlText.h"
#include "xml/core/e_DTDModel.h"

#include "gis/models/forest/e_ForestModel.h"

#include "platform/core/elements/PropertyText.h"
#include "platform/core/world/e_World.h"
#include "platform/port/bde/SharedTable.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace pluvo {

namespace {

bool isTextKind(TypeKind kind)
{
    // This list decides which values FillElementAttributes escapes. A text kind left out of it
    // would reach the file raw, and a "&" or "<" in it would break the document.
    return kind == tkString || kind == tkLString || kind == tkWString || kind == tkUString || kind == tkChar ||
           kind == tkWChar;
}

// The children of an entity as references that read none once freed, so
// that a walk that lets the message loop run never holds a stale address.
template <typename T> std::vector<WeakRef<T>> childRefs(TEntity *set)
{
    std::vector<WeakRef<T>> out;
    // A null set gives an empty list, so callers can pass a set that may not exist straight into
    // their loop.
    if (!set)
        return out;
    out.reserve(size_t(set->GetCount()));
    // Children of another class are skipped, so the list can be shorter than the set. Their order
    // is kept.
    for (int i = 0; i < set->GetCount(); ++i)
        if (auto *item = dynamic_cast<T *>(set->Get(i)))
            out.emplace_back(item);
    return out;
}

template <typename T> std::vector<WeakRef<T>> unitRefs(Tgis_ForestUnit *unit)
{
    std::vector<WeakRef<T>> out;
    // The cast also fails for null, so a walk may pass the model's current unit without testing it
    // first.
    auto *items = dynamic_cast<Tgis_ItemsForestUnit *>(unit);
    if (!items)
        return out;
    for (Tgis_ForestUnit *child : items->Units())
        if (auto *item = dynamic_cast<T *>(child))
            out.emplace_back(item);
    return out;
}

QString withoutBlanks(QString text)
{
    // Only the plain space and the zero character go, wherever they stand: "12 a" becomes "12a".
    text.remove(QLatin1Char(' '));
    text.remove(QChar(0));
    return text;
}

struct Storey {
    int vek = 0;
    int zakm = 0;
};

int stockingClass(int zakm)
{
    // The result is the lower bound of the band: 1 to 3 gives 1, 4 to 6 gives 4, 7 and more gives
    // 7. Zero and negative values give 0. Callers compare these numbers, so their order matters.
    if (zakm > 6)
        return 7;
    if (zakm > 3)
        return 4;
    if (zakm > 0)
        return 1;
    return 0;
}

int ageClass(int vek)
{
    // Ages below zero count as the youngest class.
    const long long v = std::clamp<long long>(static_cast<long long>(vek) + 19, 0, 179);
    // A class spans twenty years and begins one year after a multiple of twenty: age 20 gives 39 /
    // 20 = 1, age 21 gives 40 / 20 = 2. Ages from 141 up share class 8, so the class stays a
    // single digit, which the symbol code relies on. The sum is made in long long so that a huge
    // age cannot overflow.
    return int(v / 20);
}

int symbolBase(int stocking)
{
    // A stocking of zero or less falls through to the last line and gets the same base as a full
    // one.
    if (stocking > 6)
        return 10100;
    if (stocking > 3)
        return 10000;
    if (stocking > 0)
        return 20000;
    return 10100;
}

} // namespace

// ---------------------------------------------------------------- attributes

void TExportLHCtoXML::FillElementAttributes(TDTDModelElement *element, TElement *source)
{
    if (!element || !source)
        return;
    Txs_Attributes *attributes = element->Attributes();
    const ClassInfo &c = source->classInfo();
    const auto *forest = dynamic_cast<const TObecnyLesniPrvek *>(source);
    // Which property each attribute comes from depends only on the schema
    // element and the class: found once, then reused.
    AttributeSources &sources = m_attributeSources[qMakePair<const void *, const void *>(element, &c)];
    // The key is made of addresses, and a new schema element may get the address of a freed one.
    // The weak reference shows this, and the count shows a changed attribute list; either way the
    // table is built again. A fresh entry holds no element and so comes through here too.
    if (sources.element != element || sources.attributeCount != attributes->GetCount()) {
        sources.element = element;
        sources.attributeCount = attributes->GetCount();
        sources.props.assign(size_t(sources.attributeCount), nullptr);
        sources.withoutBlanks.assign(size_t(sources.attributeCount), false);
        for (int i = 0; i < sources.attributeCount; ++i) {
            Txs_Attribute *attribute = attributes->GetAttribute(i);
            if (!attribute)
                continue;
            const QString name = attribute->GetName();
            sources.withoutBlanks[size_t(i)] = name.compare(QLatin1String("PSK"), Qt::CaseInsensitive) == 0;
            // For an attribute ODD, the property ODD_xml is tried first and ODD only when the
            // first is missing or cannot be read.
            const PropInfo *prop = c.property(QString(name + QStringLiteral("_xml")));
            if (!prop || !prop->hasGetter())
                prop = c.property(name);
            // An attribute without a readable property keeps a null entry. The loop below then
            // leaves its value alone, so a caller that must not carry over the value of an earlier
            // row calls ClearAttributes first.
            if (prop && prop->hasGetter())
                sources.props[size_t(i)] = prop;
        }
    }
    for (int i = 0; i < sources.attributeCount; ++i) {
        const PropInfo *prop = sources.props[size_t(i)];
        Txs_Attribute *attribute = prop ? attributes->GetAttribute(i) : nullptr;
        if (!attribute)
            continue;
        QString value = GetPropertyText(source, *prop);
        // A code the lists cannot give reads as a stand-in number: the
        // look-up's marker takes its place, so that it is written empty.
        if (forest && (prop->kind == tkInteger || prop->kind == tkInt64))
            if (QString marker = forest->CodeListMarker(prop->name); !marker.isEmpty())
                value = std::move(marker);
        // Blanks go before the value is escaped and stored; this concerns only the attribute named
        // PSK.
        if (sources.withoutBlanks[size_t(i)])
            value = withoutBlanks(value);
        // The property text may use a decimal comma, while the document needs a point: "3,5" is
        // stored as "3.5". Numbers need no escaping, so only the text kinds go through StrToXML.
        if (prop->kind == tkFloat)
            value.replace(QLatin1Char(','), QLatin1Char('.'));
        else if (isTextKind(prop->kind))
            value = StrToXML(value);
        // Text is stored in its escaped form, which is why CheckDTDElement turns it back before
        // testing.
        attribute->SetValue(value);
    }
}

void TExportLHCtoXML::CheckDTDElement(TDTDModelElement *element)
{
    if (!element || element->NoAttributes())
        return;
    Txs_Attributes *attributes = element->Attributes();
    const int count = attributes->GetCount();
    // One look-up per element: its attributes' accepted values by place.
    std::vector<AcceptedValue> &accepted = m_acceptedValues[element];
    // The list only grows. Each entry also records which attribute it belongs to, so an entry left
    // at a place now held by another attribute does not match.
    if (accepted.size() < size_t(count))
        accepted.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        Txs_Attribute *attribute = attributes->GetAttribute(i);
        if (!attribute)
            continue;
        // The restriction speaks of the value itself, not of its escaped
        // form in the file ("A&amp;B" is three characters long).
        const QString value = attribute->Value();
        AcceptedValue &last = accepted[size_t(i)];
        // Only accepted values are remembered. A value that fails is therefore tested and reported
        // again on each row that holds it.
        if (last.attribute == attribute && last.value == value)
            continue;
        // A look-up's marker is written empty and said as such.
        if (xml::HoldsCodeListMarker(value))
            continue;
        QString reason;
        // Without a "&" the escaped and the plain form are the same, so the conversion is saved. A
        // failed check only adds an error text with the current designation; the attribute keeps
        // its value and the remembered one stays.
        if (attribute->CheckRestriction(value.contains(QLatin1Char('&')) ? XMLToStr(value) : value, reason))
            last = {attribute, value};
        else
            SetErrorText(QStringLiteral("Atrib Err ") + m_prl + QStringLiteral(" element ") + element->GetName() +
                         QLatin1Char(' ') + attribute->GetName() + QStringLiteral("=\"") + value +
                         QStringLiteral("\" ") + reason);
    }
}

bool TExportLHCtoXML::DesignationNumber(const QString &name, int &number)
{
    qsizetype i = 0;
    while (i < name.size() && !name[i].isDigit())
        ++i;
    if (i >= name.size())
        return false;
    // For "a12b3" the loop above stops at "1"; the value goes from 1 to 12 and the run ends at
    // "b", so the 3 is not read.
    long long value = 0;
    bool overflow = false;
    for (; i < name.size() && name[i].isDigit(); ++i) {
        value = value * 10 + name[i].digitValue();
        // The value never exceeds the int range before the next multiplication, so long long is
        // wide enough. For "99999999999" the limit is passed at the tenth digit; the inner loop
        // moves to the last digit and the outer step ends the run.
        if (value > std::numeric_limits<int>::max()) {
            overflow = true;
            value = 0;
            // Skip the rest of the run; it counts as 0.
            while (i + 1 < name.size() && name[i + 1].isDigit())
                ++i;
        }
    }
    // A number that is too long still counts as found: the method returns true with 0, and
    // CheckPSKValue then places the designation in a range that starts at 0.
    number = overflow ? 0 : int(value);
    return true;
}

bool TExportLHCtoXML::CheckPSKValue(const QString &name, int low, int high)
{
    int n = 0;
    // The upper limit is excluded so that neighbouring ranges do not overlap: with 0 and 101,
    // "100a" passes and "101" belongs to the next range.
    return DesignationNumber(name, n) && low <= n && n < high;
}

int TExportLHCtoXML::Calculate_PSK_ZNACKA(TPorostniSkupina *group)
{
    // 10100 is the code for a group about which nothing is known, here and below when the set
    // holds no storeys.
    if (!group || !group->ExistujiciEtazMN())
        return 10100;
    std::vector<Storey> storeys;
    TEntity *set = group->ExistujiciEtazMN();
    for (int i = 0; i < set->GetCount(); ++i)
        if (auto *e = dynamic_cast<TEtaz *>(set->Get(i)))
            storeys.push_back({e->FVEK, e->FZAKM});
    if (storeys.empty())
        return 10100;
    // One storey with stocking 8 and age 45 gives 10100 + 3 = 10103.
    if (storeys.size() == 1)
        return symbolBase(storeys[0].zakm) + ageClass(storeys[0].vek);

    // A: the oldest storey; B: the oldest of the rest.
    Storey a = storeys[0];
    // The default age is 0, so haveB must tell an empty B from a real one: without it, a second
    // storey of age 0 would not be taken.
    Storey b;
    bool haveB = false;
    // The loop keeps the two oldest storeys in order. For ages 30, 80, 50: B becomes 80 and
    // changes places with A, then 50 replaces 30 as B, leaving 80 and 50.
    for (size_t i = 1; i < storeys.size(); ++i) {
        if (!haveB || b.vek < storeys[i].vek) {
            b = storeys[i];
            haveB = true;
        }
        if (a.vek < b.vek)
            std::swap(a, b);
    }
    // Two thin storeys: the oldest well-stocked one stands in for B.
    if (storeys.size() >= 3 && stockingClass(a.zakm) < 4 && stockingClass(b.zakm) < 4) {
        const Storey *best = nullptr;
        // Both A and B have a stocking of 3 or less here, so a storey above 3 is certain to be a
        // third one. If there is none, B stays.
        for (const Storey &s : storeys)
            if (s.zakm > 3 && (!best || best->vek < s.vek))
                best = &s;
        if (best)
            b = *best;
    }
    // From here A is the storey in the higher stocking class, no longer the oldest. Equal classes
    // change places too.
    if (stockingClass(b.zakm) >= stockingClass(a.zakm))
        std::swap(a, b);
    int ageA = ageClass(a.vek);
    int ageB = ageClass(b.vek);
    // Two storeys in one age class are drawn as one with their stockings added: age 50 with
    // stocking 4 and age 45 with stocking 3 give a sum of 7 and class 3, so 10103.
    if (ageA == ageB || b.zakm == 0)
        return symbolBase(a.zakm + b.zakm) + ageA;
    const int classA = stockingClass(a.zakm);
    const int classB = stockingClass(b.zakm);
    // After the exchange above, classA is not below classB. Classes 4 and 1 keep 25000, two thin
    // storeys give 26000, 7 with 1 gives 20000; two equal classes from 4 up, or 7 with 4, give
    // 10000.
    int g = 25000;
    if (classA == classB)
        g = classA < 4 ? 26000 : 10000;
    else if (classA == 7)
        g = classB == 1 ? 20000 : 10000;
    // Only in the 10000 group does the younger class come first. Age 90 with stocking 8 and age 30
    // with stocking 5 have age classes 5 and 2, which gives 10025. In the other groups the better
    // stocked storey leads: age 10 with stocking 8 over age 90 with stocking 3 gives 20015.
    if (g == 10000 && ageB < ageA)
        std::swap(ageA, ageB);
    // The age classes fill the tens and the units, which works because ageClass never exceeds 8.
    return g + 10 * ageA + ageB;
}

// ---------------------------------------------------------------- plan data

void TExportLHCtoXML::saveLeaf(const QString &name, TElement *source, bool clearFirst,
                               WeakRef<TDTDModelElement> *found)
{
    TDTDModelElement *e = found ? element(name, *found) : element(name);
    // A row freed since the list was made arrives as null, so callers need not test it. A schema
    // without the element leaves the row out with no message.
    if (!e || !source)
        return;
    // Without clearing, an attribute that has no matching property keeps the value it already
    // holds.
    if (clearFirst)
        e->ClearAttributes();
    FillElementAttributes(e, source);
    SaveDTDElementSTART(e);
    SaveDTDElementEND(e);
}

void TExportLHCtoXML::SaveODD()
{
    TLesniCelek *unit = m_lesniCelek;
    TDTDModelElement *odd = element(QStringLiteral("ODD"));
    if (!unit || !odd)
        return;
    // The unit has a current compartment that this call sets to the first; nactiOddeleni at the
    // end of the loop moves it on. Code run in between must not move it.
    unit->nactiPrvniOddeleni();
    const int count = unit->PocetOddeleni();
    for (int i = 0; i < count; ++i) {
        // The previous round may have let messages run, so the unit is read again from its weak
        // reference.
        unit = m_lesniCelek;
        if (!unit)
            return;
        m_oddeleni = unit->AktualniOddeleni();
        if (!m_oddeleni)
            return;
        SetProgress(i);
        m_oddString = QString::number(m_oddeleni->ODD());
        m_prl = m_oddString;
        bool onMap = true;
        if (m_kyr) {
            Tgis_ForestModel *model = m_forestModel;
            if (model) {
                model->SetActualLS(nullptr);
                model->SetOddeleni_Cislo(m_oddeleni->ODD());
            }
            SetProgressText(QStringLiteral("ODD: ") + m_prl);
            // Waiting messages may close the map or the plan. This is why the model is fetched
            // anew, the compartment is tested again below, and the remembered attribute values are
            // dropped.
            LetMessagesRun();
            m_acceptedValues.clear();
            model = m_forestModel;
            if (!model || !model->ActualOddeleni()) {
                // Written without its picture; the next compartment follows.
                SetErrorText(QStringLiteral("G ODD Error: ") + m_prl);
                onMap = false;
            }
            if (!m_oddeleni)
                return;
        }
        // The corrections must come before the attributes are read, or the old values would be
        // written. If they fail, the error is noted and the compartment is still written.
        if (m_preparation) {
            const VysledekOperace corrected = m_preparation->priprav(*m_oddeleni);
            if (!corrected.uspech)
                SetErrorText(QStringLiteral("ODD Error: ") + m_prl + QLatin1Char(' ') + corrected.chyba);
            if (!m_oddeleni)
                return;
        }
        odd = element(QStringLiteral("ODD"));
        odd->ClearAttributes();
        FillElementAttributes(odd, m_oddeleni);
        SaveDTDElementSTART(odd);
        // The picture is wanted only when the compartment was found on the map and the schema
        // places the picture under ODD.
        if (m_kyr && onMap && declares(odd, QStringLiteral("ODD_OBRAZ")))
            ODD_OBRAZ();
        SaveDIL();
        // Writing the children has made other elements current, so ODD is asked for again before
        // it is closed.
        SaveDTDElementEND(element(QStringLiteral("ODD")));
        // The rows of the written compartment are decoded again only when
        // read again: memory holds one compartment's rows, not the plan's.
        bde::SharedTable::forgetDecodedRowsOfAllTables();
        // The step is left out after the last compartment, so the unit is not asked to read past
        // its end.
        if (i + 1 < count && m_lesniCelek)
            static_cast<TLesniCelek *>(m_lesniCelek)->nactiOddeleni();
    }
}

void TExportLHCtoXML::SaveDIL()
{
    if (!m_oddeleni)
        return;
    for (const WeakRef<TDilec> &dilec : childRefs<TDilec>(m_oddeleni->DilecMN())) {
        if (!dilec)
            continue;
        m_dilec = dilec;
        TDTDModelElement *dil = element(QStringLiteral("DIL"));
        if (!dil)
            return;
        dil->ClearAttributes();
        FillElementAttributes(dil, m_dilec);
        SaveDTDElementSTART(dil);
        m_dilString = m_dilec->DIL();
        m_prl = m_oddString + m_dilString;
        // Without KYR the pointer stays null and the whole map part is passed over.
        if (Tgis_ForestModel *model = m_kyr ? static_cast<Tgis_ForestModel *>(m_forestModel) : nullptr) {
            model->SetDilec_Name(m_dilString);
            // A missing DIL is reported only when its compartment is on the map. Otherwise the "G
            // ODD Error" text would be followed by another one here for the same cause.
            if (model->ActualOddeleni() && !model->ActualDilec()) {
                SetErrorText(QStringLiteral("G DIL Error: ") + m_prl);
                SaveDTDElementEND(element(QStringLiteral("DIL")));
                return;
            }
            if (model->ActualDilec() && declares(dil, QStringLiteral("DIL_OBRAZ")))
                DIL_OBRAZ();
        }
        SavePOR();
        SaveDTDElementEND(element(QStringLiteral("DIL")));
    }
}

void TExportLHCtoXML::SavePOR()
{
    if (!m_dilec)
        return;
    for (const WeakRef<TPorost> &porost : childRefs<TPorost>(m_dilec->PorostMN())) {
        if (!porost)
            continue;
        m_porost = porost;
        m_porString = m_porost->POR();
        // The designation is joined from the levels above: "12", "A" and "a" give "12Aa". It
        // appears in the error texts until the next level or row replaces it.
        m_prl = m_oddString + m_dilString + m_porString;
        TDTDModelElement *por = element(QStringLiteral("POR"));
        if (!por)
            return;
        por->ClearAttributes();
        FillElementAttributes(por, m_porost);
        SaveDTDElementSTART(por);
        if (Tgis_ForestModel *model = m_kyr ? static_cast<Tgis_ForestModel *>(m_forestModel) : nullptr) {
            model->SetPorost_Name(m_porString);
            if (model->ActualDilec() && !model->ActualPorost()) {
                SetErrorText(QStringLiteral("G POR Error: ") + m_prl);
                SaveDTDElementEND(element(QStringLiteral("POR")));
                return;
            }
        }
        // The five calls fix the order of the children within POR, so they must follow the order
        // the schema gives.
        SaveKAT();
        SavePSK();
        SaveBZL();
        SaveJP();
        SaveOP();
        SaveDTDElementEND(element(QStringLiteral("POR")));
    }
}

void TExportLHCtoXML::SaveKAT()
{
    if (!m_porost)
        return;
    for (const WeakRef<TKategorie1> &kategorie : childRefs<TKategorie1>(m_porost->Kategorie1Mn())) {
        m_kategorie = kategorie;
        // The reference may be empty by now; saveLeaf then writes nothing.
        saveLeaf(QStringLiteral("KAT"), m_kategorie, true);
    }
}

void TExportLHCtoXML::SavePSK()
{
    if (!m_porost)
        return;
    for (const WeakRef<TPorostniSkupina> &skupina : childRefs<TPorostniSkupina>(m_porost->PorostniSkupinaMN())) {
        if (!skupina)
            continue;
        m_skupina = skupina;
        // The blank sets the group apart from the stand: "12Aa" and "3" give "12Aa 3".
        m_pskString = QLatin1Char(' ') + m_skupina->PSK();
        m_prl = m_oddString + m_dilString + m_porString + m_pskString;
        Tgis_ForestModel *model = m_kyr ? static_cast<Tgis_ForestModel *>(m_forestModel) : nullptr;
        if (model) {
            // The map is searched by the name without blanks, while the designation for error
            // texts keeps the name as it stands.
            model->SetSkupina_Name(withoutBlanks(m_skupina->PSK()));
            // This is reported only when the stand itself was found. The group is still written
            // with its plan data.
            if (model->ActualPorost() && !model->ActualSkupina())
                SetErrorText(QStringLiteral("G PSK Error: ") + m_prl);
        }
        TDTDModelElement *psk = element(QStringLiteral("PSK"));
        if (!psk)
            return;
        FillElementAttributes(psk, m_skupina);
        // The symbol is set after the attributes are filled, so the code worked out here replaces
        // a value read from a property.
        if (Txs_Attribute *znacka = psk->Attributes()->GetAttributeByName(QStringLiteral("PSK_ZNACKA"))) {
            QString code;
            if (m_lcr) {
                // This value stays when the run has no map or the map lacks the group.
                code = QStringLiteral("10100");
                if (TElement *group = model ? static_cast<TElement *>(model->ActualSkupina()) : nullptr) {
                    const qint64 symbol = group->GetPropertyLongIntByName(QStringLiteral("Znacka"));
                    // A Znacka above 999 is taken as the finished code; a smaller one is ignored,
                    // and the Barva value decides through the table below. Barva 5 gives 10107,
                    // and a value not in the table leaves 10100.
                    if (symbol > 999) {
                        code = QString::number(symbol);
                    } else {
                        switch (group->GetPropertyLongIntByName(QStringLiteral("Barva"))) {
                        case 2: code = QStringLiteral("10108"); break;
                        case 5: code = QStringLiteral("10107"); break;
                        case 6: code = QStringLiteral("10105"); break;
                        case 7: code = QStringLiteral("10106"); break;
                        case 9: code = QStringLiteral("10103"); break;
                        case 10: code = QStringLiteral("10104"); break;
                        case 11: code = QStringLiteral("10102"); break;
                        case 14: code = QStringLiteral("10101"); break;
                        default: break;
                        }
                    }
                }
            } else {
                // Outside LCR runs the map is not consulted: the code comes from the storeys of
                // the plan alone.
                code = QString::number(Calculate_PSK_ZNACKA(m_skupina));
            }
            znacka->SetValue(code);
        }
        SaveDTDElementSTART(psk);
        if (m_kyr)
            PSK_OBRAZ();
        SaveETZ();
        if (m_parc && m_kyr)
            SaveCP(QStringLiteral("CPP"));
        SaveDTDElementEND(element(QStringLiteral("PSK")));
    }
}

void TExportLHCtoXML::SaveETZ()
{
    if (!m_skupina)
        return;
    // The elements of the rows below a storey, looked up by name once. The
    // sets of rows are read as they are: an empty set made for a species
    // without damage rows would be a change of owners, which makes every
    // element's code lists be looked for again.
    WeakRef<TDTDModelElement> zal, drv, pos;
    for (const WeakRef<TEtaz> &etaz : childRefs<TEtaz>(m_skupina->EtazMN())) {
        TDTDModelElement *etz = element(QStringLiteral("ETZ"));
        if (!etz || !etaz)
            continue;
        m_etaz = etaz;
        FillElementAttributes(etz, m_etaz);
        SaveDTDElementSTART(etz);
        // Within a storey the ZAL rows come before the DRV rows, and the POS rows lie inside their
        // DRV. ZAL and POS have no children here, so saveLeaf opens and closes them at once.
        for (const WeakRef<TZalesneni> &row : childRefs<TZalesneni>(m_etaz->ExistujiciZalesneniMN())) {
            m_zalesneni = row;
            saveLeaf(QStringLiteral("ZAL"), m_zalesneni, false, &zal);
        }
        for (const WeakRef<TDrevina> &drevina : childRefs<TDrevina>(m_etaz->ExistujiciDrevinaMN())) {
            TDTDModelElement *species = element(QStringLiteral("DRV"), drv);
            if (!species || !drevina)
                continue;
            m_drevina = drevina;
            FillElementAttributes(species, m_drevina);
            SaveDTDElementSTART(species);
            for (const WeakRef<TPoskozeni> &damage :
                 childRefs<TPoskozeni>(m_drevina->ExistujiciPoskozeniMN())) {
                m_poskozeni = damage;
                saveLeaf(QStringLiteral("POS"), m_poskozeni, false, &pos);
            }
            // The POS rows have made their own element current, so DRV is asked for again, through
            // the kept reference, before it is closed.
            SaveDTDElementEND(element(QStringLiteral("DRV"), drv));
        }
        SaveDTDElementEND(element(QStringLiteral("ETZ")));
    }
}

void TExportLHCtoXML::SaveLandRow(TObecnyLesniPrvek *row, const QString &elementName, const QString &cpName,
                                  void (TExportLHCtoXML::*picture)(), const QString &error)
{
    TDTDModelElement *e = element(elementName);
    if (!e || !row)
        return;
    // The row's number: BZL, JP, or OST for the other areas.
    const QString number =
        row->GetPropertyStringByName(elementName == QLatin1String("OP") ? QStringLiteral("OST") : elementName);
    m_pskString = QLatin1Char(' ') + number;
    m_prl = m_oddString + m_dilString + m_porString + m_pskString;
    // The attributes are not cleared first: those without a matching property keep what they hold.
    FillElementAttributes(e, row);
    SaveDTDElementSTART(e);
    if (Tgis_ForestModel *model = m_kyr ? static_cast<Tgis_ForestModel *>(m_forestModel) : nullptr) {
        model->SetSkupina_Name(number);
        // The missing row is reported only if its stand is on the map, as the stand's own absence
        // has been reported by SavePOR or a level above. In either case the row's element is
        // closed below.
        if (model->ActualPorost()) {
            if (model->ActualSkupina()) {
                (this->*picture)();
                // The parcel parts are read from the map's current group, so they can be written
                // only once SetSkupina_Name has found it.
                if (m_parc && !cpName.isEmpty())
                    SaveCP(cpName);
            } else {
                SetErrorText(error + m_prl);
            }
        }
    }
    SaveDTDElementEND(element(elementName));
}

void TExportLHCtoXML::SaveBZL()
{
    if (!m_porost)
        return;
    for (const WeakRef<TBezlesi> &row : childRefs<TBezlesi>(m_porost->BezlesiMN())) {
        m_bezlesi = row;
        SaveLandRow(m_bezlesi, QStringLiteral("BZL"), QStringLiteral("CPB"), &TExportLHCtoXML::BZL_OBRAZ,
                    QStringLiteral("G BZL Error: "));
    }
}

void TExportLHCtoXML::SaveJP()
{
    if (!m_porost)
        return;
    for (const WeakRef<TJinyPozemek> &row : childRefs<TJinyPozemek>(m_porost->JinyPozemekMN())) {
        m_jinyPozemek = row;
        SaveLandRow(m_jinyPozemek, QStringLiteral("JP"), QStringLiteral("CPJ"), &TExportLHCtoXML::JP_OBRAZ,
                    QStringLiteral("G JP Error: "));
    }
}

void TExportLHCtoXML::SaveOP()
{
    if (!m_porost)
        return;
    for (const WeakRef<TOstatni> &row : childRefs<TOstatni>(m_porost->OstatniMN())) {
        m_ostatni = row;
        // The empty name tells SaveLandRow that OP rows get no parcel parts.
        SaveLandRow(m_ostatni, QStringLiteral("OP"), QString(), &TExportLHCtoXML::OP_OBRAZ,
                    QStringLiteral("G OP Error: "));
    }
}

void TExportLHCtoXML::SaveCP(const QString &elementName)
{
    Tgis_ForestModel *model = m_forestModel;
    TDTDModelElement *cp = element(elementName);
    if (!m_kyr || !model || !cp || !model->ActualSkupina())
        return;
    // The map group keeps its parts under the name CPP whichever element they are written as, so
    // CPB and CPJ rows read the same child.
    auto *parts = dynamic_cast<TEntity *>(model->ActualSkupina()->FindElementName(QStringLiteral("CPP")));
    if (!parts) {
        SetErrorText(elementName + QStringLiteral(" Error: ") + m_prl);
        return;
    }
    for (const WeakRef<TElement> &part : childRefs<TElement>(parts)) {
        // The element is asked for again for each part, because an error text raised while writing
        // may run the protocol script and with it other messages.
        cp = element(elementName);
        if (!cp || !part)
            continue;
        cp->ClearAttributes();
        Txs_Attributes *attributes = cp->Attributes();
        for (int i = 0; i < attributes->GetCount(); ++i)
            if (Txs_Attribute *a = attributes->GetAttribute(i))
                a->SetValue(part->GetPropertyStringByName(a->GetName()));
        SaveDTDElementSTART(cp);
        SaveDTDElementEND(cp);
    }
}

void TExportLHCtoXML::SaveCodeLists()
{
    // Each list is asked for when it is written: the expansion of the MZD
    // rows replaces the list by a new one, and an error text may run the
    // protocol script, which lets the message loop run.
    const struct {
        const char *name;
        TEntity *(*set)(TCiselPluvo &);
    } kLists[] = {{"HS", [](TCiselPluvo &c) -> TEntity * { return c.cisHsMN(); }},
                  {"OU1", [](TCiselPluvo &c) -> TEntity * { return c.OrgUr1MN(); }},
                  {"OU2", [](TCiselPluvo &c) -> TEntity * { return c.OrgUr2MN(); }},
                  {"SCHU", [](TCiselPluvo &c) -> TEntity * { return c.CisSCHUMN(); }},
                  {"MZD", [](TCiselPluvo &c) -> TEntity * { return c.MZDHospSoubMN(); }}};
    for (const auto &list : kLists) {
        const QString name = QString::fromLatin1(list.name);
        TLesniCelek *unit = m_lesniCelek;
        if (!unit)
            return;
        // A list the schema does not place under LHC is passed over and the next one is tried.
        if (!declares(element(QStringLiteral("LHC")), name))
            continue;
        TCiselPluvo *lists = unit->CiselPluvo();
        if (!lists)
            return;
        // The rows to expand are collected while priprav goes through the compartments, so the
        // compartments must be done before this point.
        if (name == QLatin1String("MZD") && m_preparation && m_preparation->sbiraMzd()) {
            // Its messages may wait for the person: the unit is found anew.
            lists->RozvinMZDHospSoub1();
            unit = m_lesniCelek;
            lists = unit ? unit->CiselPluvo() : nullptr;
            if (!lists)
                return;
        }
        // The set is fetched only now, after the expansion, so that the new MZD list is written
        // and not the replaced one.
        for (const WeakRef<TElement> &entry : childRefs<TElement>(list.set(*lists)))
            saveLeaf(name, entry, false);
    }
}

// ---------------------------------------------------------------- graphics only

int TExportLHCtoXML::mapCompartmentCount() const
{
    Tgis_ForestModel *model = m_forestModel;
    if (!model || !model->ActualLHC())
        return 0;
    int count = 0;
    // Two districts with 3 and 5 compartments give 8. The count covers the same two levels that
    // SaveGraphicsODD walks.
    for (const WeakRef<Tgis_LS> &ls : unitRefs<Tgis_LS>(model->ActualLHC()))
        count += int(unitRefs<Tgis_Oddeleni>(ls).size());
    return count;
}

void TExportLHCtoXML::SaveGraphicsODD()
{
    Tgis_ForestModel *model = m_forestModel;
    if (!model || !model->ActualLHC())
        return;
    // Every compartment of every district of the unit, in district order.
    std::vector<std::pair<WeakRef<Tgis_LS>, WeakRef<Tgis_Oddeleni>>> compartments;
    // The pairs are gathered before the walk and keep the district beside its compartment, since
    // both must be made current later.
    for (const WeakRef<Tgis_LS> &ls : unitRefs<Tgis_LS>(model->ActualLHC()))
        for (const WeakRef<Tgis_Oddeleni> &odd : unitRefs<Tgis_Oddeleni>(ls))
            compartments.emplace_back(ls, odd);
    for (size_t i = 0; i < compartments.size(); ++i) {
        Tgis_Oddeleni *odd = compartments[i].second;
        if (!odd)
            continue;
        SetProgress(int(i));
        m_oddString = odd->GetName();
        m_prl = m_oddString;
        SetProgressText(QStringLiteral("ODD: ") + m_prl);
        LetMessagesRun();
        m_acceptedValues.clear();
        // After the messages the model, the district and the compartment may each be gone; a
        // compartment that lost one of them is skipped and the walk goes on.
        model = m_forestModel;
        if (!model || !compartments[i].first || !compartments[i].second)
            continue;
        // The current units are set from the top down, district before compartment, and the
        // methods below read them from the model.
        model->SetActualLS(compartments[i].first);
        model->SetActualOddeleni(compartments[i].second);
        TDTDModelElement *e = element(QStringLiteral("ODD"));
        if (!e)
            return;
        FillGElementAttributes(e, compartments[i].second);
        SaveDTDElementSTART(e);
        SaveGraphicsDIL();
        SaveDTDElementEND(element(QStringLiteral("ODD")));
    }
}

void TExportLHCtoXML::SaveGraphicsDIL()
{
    Tgis_ForestModel *model = m_forestModel;
    if (!model)
        return;
    for (const WeakRef<Tgis_Dilec> &dil : unitRefs<Tgis_Dilec>(model->ActualOddeleni())) {
        model = m_forestModel;
        TDTDModelElement *e = element(QStringLiteral("DIL"));
        if (!model || !dil || !e)
            continue;
        m_dilString = dil->GetName();
        m_prl = m_oddString + m_dilString;
        // This must come before the picture and SaveGraphicsPOR, which both work on the model's
        // current DIL.
        model->SetActualDilec(dil);
        FillGElementAttributes(e, dil);
        SaveDTDElementSTART(e);
        if (declares(e, QStringLiteral("DIL_OBRAZ")))
            DIL_OBRAZ();
        // A schema may end at DIL; the stands and groups are then not walked.
        if (declares(element(QStringLiteral("DIL")), QStringLiteral("POR")))
            SaveGraphicsPOR();
        SaveDTDElementEND(element(QStringLiteral("DIL")));
    }
}

void TExportLHCtoXML::SaveGraphicsPOR()
{
    Tgis_ForestModel *model = m_forestModel;
    if (!model)
        return;
    for (const WeakRef<Tgis_Porost> &por : unitRefs<Tgis_Porost>(model->ActualDilec())) {
        model = m_forestModel;
        TDTDModelElement *e = element(QStringLiteral("POR"));
        if (!model || !por || !e)
            continue;
        m_porString = por->GetName();
        m_prl = m_oddString + m_dilString + m_porString;
        model->SetActualPorost(por);
        FillGElementAttributes(e, por);
        SaveDTDElementSTART(e);
        // The number in a group's name decides its element. With the limits 101, 401 and 701,
        // group "405" is written as JP. The limits must rise in this order. Left at 0, they make
        // the first three ranges empty, and numbered groups below 100000 become OP. A name without
        // digits fits no range.
        SaveGraphicsGroups(QStringLiteral("PSK"), 0, m_bzlValue);
        SaveGraphicsGroups(QStringLiteral("BZL"), m_bzlValue, m_jpValue);
        SaveGraphicsGroups(QStringLiteral("JP"), m_jpValue, m_opValue);
        SaveGraphicsGroups(QStringLiteral("OP"), m_opValue, 100000);
        SaveDTDElementEND(element(QStringLiteral("POR")));
    }
}

void TExportLHCtoXML::SaveGraphicsGroups(const QString &elementName, int low, int high)
{
    Tgis_ForestModel *model = m_forestModel;
    if (!model || !model->ActualPorost())
        return;
    // The stand is held weakly so that the loop notices when it is freed during the walk and skips
    // the remaining groups.
    const WeakRef<Tgis_Porost> stand(model->ActualPorost());
    for (const WeakRef<Tgis_PorostniSkupina> &group : unitRefs<Tgis_PorostniSkupina>(stand)) {
        model = m_forestModel;
        TDTDModelElement *e = element(elementName);
        if (!model || !group || !e || !stand)
            continue;
        const QString name = group->GetName();
        if (!CheckPSKValue(name, low, high))
            continue;
        m_pskString = elementName == QLatin1String("JP") ? QLatin1Char(' ') + name : name;
        m_prl = m_oddString + m_dilString + m_porString + m_pskString;
        // SaveGroupPicture draws the model's current group, so it must be set before the picture
        // call below.
        model->SetActualSkupina(group);
        FillGElementAttributes(e, group);
        SaveDTDElementSTART(e);
        // The last branch takes whatever is not PSK, BZL or JP, so a further element name would
        // need its own branch here.
        if (elementName == QLatin1String("PSK"))
            PSK_OBRAZ();
        else if (elementName == QLatin1String("BZL"))
            BZL_OBRAZ();
        else if (elementName == QLatin1String("JP"))
            JP_OBRAZ();
        else
            OP_OBRAZ();
        SaveDTDElementEND(element(elementName));
    }
}

} // namespace pluvo
