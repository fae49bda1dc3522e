/*
 * Builds a cadastral parcel model from the areas of a map layer and, unless lines are to be found
 * in the areas, first copies the layer's lines to an output layer. Each area is sorted by its map
 * group into cadastral area, group of parcels or parcel, and its attributes give the numbers that
 * move the model's cursor. A parcel's part is made under that cursor, so the cadastral area and
 * the group must be set before it. Geometry and transferred attributes then go to the most
 * specific element made.
 */
#include "gis/models/parcels/build/t_CreateParcelModel.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/TopolObjectValues.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/port/bde/FieldText.h"

#include <cmath>
#include <limits>
#include <optional>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCreateParcelModel, TCreateModelFromLayer, "t_CreateParcelModel")

void TCreateParcelModel::declareProperties(PropertyTable<TCreateParcelModel> &t)
{
    t.add("ParcelModel", &Self::ParcelModel, &Self::SetParcelModel);
    t.add("Majitele", &Self::Majitele, &Self::SetMajitele);
    t.add("OLHs", &Self::OLHs, &Self::SetOLHs);
    t.add("KatastrGroup", &Self::KatastrGroup, &Self::SetKatastrGroup);
    t.add("SkupinaParcelGroup", &Self::SkupinaParcelGroup, &Self::SetSkupinaParcelGroup);
    t.add("ParcelaGroup", &Self::ParcelaGroup, &Self::SetParcelaGroup);
    t.add("KatastrID", &Self::KatastrID, &Self::SetKatastrID);
    t.add("KatastrPropertyName", &Self::KatastrPropertyName, &Self::SetKatastrPropertyName);
    t.add("KatastrPropertyName1", &Self::KatastrPropertyName1, &Self::SetKatastrPropertyName1);
    t.add("KatastrNazevPropertyName", &Self::KatastrNazevPropertyName, &Self::SetKatastrNazevPropertyName);
    t.add("SkupinaParcelPropertyName", &Self::SkupinaParcelPropertyName, &Self::SetSkupinaParcelPropertyName);
    t.add("SKPByComment", &Self::SKPByComment, &Self::SetSKPByComment);
    t.add("ParcisPropertyName", &Self::ParcisPropertyName, &Self::SetParcisPropertyName);
    t.add("ParpodPropertyName", &Self::ParpodPropertyName, &Self::SetParpodPropertyName);
    t.add("ParcisPodInOne", &Self::ParcisPodInOne, &Self::SetParcisPodInOne);
    t.add("KATUZE_KOD_PUVPropertyName", &Self::KATUZE_KOD_PUVPropertyName, &Self::SetKATUZE_KOD_PUVPropertyName);
    t.add("PARSKUKNPropertyName", &Self::PARSKUKNPropertyName, &Self::SetPARSKUKNPropertyName);
    t.add("PARSKUKNasText", &Self::PARSKUKNasText, &Self::SetPARSKUKNasText);
    t.add("PKText", &Self::PKText, &Self::SetPKText);
    t.add("GPText", &Self::GPText, &Self::SetGPText);
    t.add("VlastnikPropertyName", &Self::VlastnikPropertyName, &Self::SetVlastnikPropertyName);
    t.add("OLHPropertyName", &Self::OLHPropertyName, &Self::SetOLHPropertyName);
    t.add("OLH_PR_TITPropertyName", &Self::OLH_PR_TITPropertyName, &Self::SetOLH_PR_TITPropertyName);
    t.add("StavebniParcelaValue", &Self::StavebniParcelaValue, &Self::SetStavebniParcelaValue);
    t.add("ChangeLinesToTopol", &Self::ChangeLinesToTopol, &Self::SetChangeLinesToTopol);
    t.add("FindLinesInAreas", &Self::FindLinesInAreas, &Self::SetFindLinesInAreas);
    t.add("LineGroup", &Self::LineGroup, &Self::SetLineGroup);
    t.add("LineColor", &Self::LineColor, &Self::SetLineColor);
    t.add("LineSymbol", &Self::LineSymbol, &Self::SetLineSymbol);
    t.add("DontSumVym", &Self::DontSumVym, &Self::SetDontSumVym);
}

Tgis_ParcelModel *TCreateParcelModel::ParcelModel() const
{
    // The model is the tool's general output seen as a parcel model. It reads null when the output
    // is of another class, so callers have to check it.
    return ElementAs<Tgis_ParcelModel>(Output());
}

void TCreateParcelModel::SetParcelModel(Tgis_ParcelModel *model)
{
    SetOutput(model);
}

// Switching the text mode on fills in only the texts that are still empty, so texts set earlier
// survive; switching it off leaves both as they are.
void TCreateParcelModel::SetPARSKUKNasText(bool v)
{
    m_kindAsText = v;
    if (!v)
        return;
    if (m_pkText.isEmpty())
        m_pkText = QStringLiteral("PK");
    if (m_gpText.isEmpty())
        m_gpText = QStringLiteral("GP");
}

namespace {

// The whole number of the value, as WholeNumberOf reads its text. A number
// field's number is taken as it is: a whole one is the number its text
// reads as (none beyond the int range), any other is written out as the
// field's text would be and read back.
int cpmAttributeNumber(TopolObjectValues &values, const QString &name)
{
    // Filled in only when the field holds a number; otherwise the text alone is converted.
    std::optional<double> number;
    const QString text = values.ValueOrNumber(name, number);
    if (!number)
        return TCreateModelFromLayer::WholeNumberOf(text);
    const double d = *number;
    // The bound is 2 to the power 53, below which a double holds whole numbers exactly. The int
    // range is tested before the cast because casting a larger value is undefined: 3000000000
    // gives 0. A value such as 12.5 fails the first test and takes the text route below.
    if (d == std::trunc(d) && std::abs(d) < 9007199254740992.0)
        return d >= double(std::numeric_limits<int>::min()) && d <= double(std::numeric_limits<int>::max()) ? int(d) : 0;
    return TCreateModelFromLayer::WholeNumberOf(bde::NumberFieldText(d));
}

// The attached list of a map object, a dynamic one made when it has none;
// none for an element that cannot carry one.
TProperties *cpmListOf(TElement *target)
{
    auto *owner = ElementAs<TPropertyGeometryElement>(target);
    if (!owner)
        return nullptr;
    if (!owner->Properties())
        owner->SetProperties(new TDynamicProperties);
    // Read back from the element, so the caller gets the list it now holds, whether it was there
    // before or has just been attached.
    return owner->Properties();
}

} // namespace

// Returns the parcel number and its subdivision: "12/3" gives 12 and 3, "12" gives 12 and 0. A
// leading character that is not a digit marks a building parcel and turns into a minus sign, so
// "*12/3" gives -12 and 3. A part that cannot be read becomes 0 without affecting the other.
std::pair<int, int> TCreateParcelModel::SplitParcelNumber(const QString &text)
{
    // Read in views of the text: a copy is made only to sign a building
    // parcel's number.
    const QStringView whole(text);
    const qsizetype slash = whole.indexOf(QLatin1Char('/'));
    const QStringView number = (slash < 0 ? whole : whole.left(slash)).trimmed();
    int subdivision = 0;
    if (slash >= 0) {
        const QStringView rest = whole.mid(slash + 1);
        qsizetype digits = 0;
        // Only the digits directly after the slash count: "12/3a" has subdivision 3, while "12/a"
        // has 0. A run of digits too long for an int also ends as 0.
        while (digits < rest.size() && rest.at(digits) >= QLatin1Char('0') && rest.at(digits) <= QLatin1Char('9'))
            ++digits;
        bool ok = false;
        subdivision = digits > 0 ? rest.left(digits).toInt(&ok) : 0;
        if (!ok)
            subdivision = 0;
    }
    bool ok = false;
    int parcis = 0;
    if (!number.isEmpty() && !number.at(0).isDigit()) {
        // The first character is replaced, not preceded, so exactly one marking character is
        // allowed for; two of them leave a text that does not convert, and the number becomes 0.
        QString negative = number.toString();
        negative[0] = QLatin1Char('-');
        parcis = negative.toInt(&ok);
    } else {
        parcis = number.toInt(&ok);
    }
    return {ok ? parcis : 0, subdivision};
}

void TCreateParcelModel::copyParcelLines(TEntity *lines)
{
    TEntity *target = LinesLayer();
    if (!target)
        return;
    // A copy of the child list, so the walk does not depend on the source list staying unchanged
    // while lines are placed in the target.
    const std::vector<TElement *> all = lines->Children();
    // With no change of type and no attributes to transfer, the lines themselves go to the target,
    // and its box is reset once after the last of them.
    if (!m_linesToTopol && NoLineTransferModel()) {
        for (TElement *line : all)
            target->AddElement(line);
        resetLayerRect(target);
        return;
    }
    // A null list makes the attribute loop below do nothing, which is the case when lines are only
    // changed to topological ones.
    TStringListElement *list = NoLineTransferModel() ? nullptr : LineTransferModel();
    startWalkProgress(int(all.size()));
    for (std::size_t i = 0; i < all.size(); ++i) {
        walkProgress(int(i));
        TElement *line = all[i];
        // Without the change of type, the source line itself receives the attributes and goes to
        // the target.
        TElement *made = line;
        if (m_linesToTopol) {
            auto *topol = new TTopolLineElement;
            if (auto *source = ElementAs<TGeometryElement>(line))
                topol->SetGeometry(source->Geometry());
            made = topol;
        }
        for (int k = 0; list && k < list->GetCount(); ++k) {
            // The entry's name says what to read and its value what to write. DYNAMIC with value
            // LV copies LV under the same name into the attached list, and "@A" with value B reads
            // A and writes B into that list. A plain name writes to a property of the line itself.
            const QString name = list->GetNameAtIndex(k), value = list->GetString(k);
            if (name.compare(QLatin1String("DYNAMIC"), Qt::CaseInsensitive) == 0) {
                if (TProperties *values = cpmListOf(made))
                    values->SetPropertyStringByName(value, line->GetPropertyStringByName(value));
            } else if (name.startsWith(QLatin1Char('@'))) {
                if (TProperties *values = cpmListOf(made))
                    values->SetPropertyStringByName(value, line->GetPropertyStringByName(name.mid(1)));
            } else {
                made->SetPropertyStringByName(value, line->GetPropertyStringByName(name));
            }
            processMessages();
        }
        // A line that already belongs to the target is not added a second time.
        if (!made->IsMyOwner(target))
            addToLayer(target, made);
    }
}

int TCreateParcelModel::katastrCode(TopolObjectValues &area, QString &codeName, bool &firstRead) const
{
    // A fixed code set on the tool wins, and the attributes are then not read for it.
    if (m_katastrID > 0)
        return m_katastrID;
    int code = cpmAttributeNumber(area, codeName);
    // The choice between the two attribute names is made once, on the first area read. The name is
    // passed by reference, so a switch holds for the rest of the run; a later area without a code
    // is not tried again under the second name.
    if (firstRead) {
        firstRead = false;
        if (code < 1) {
            // The first area gives no code by the first name: the second
            // name is the one for this run.
            codeName = m_katastrName1;
            code = cpmAttributeNumber(area, codeName);
        }
    }
    // A negative code is treated as no code, so the caller gets 0 or more from the attributes.
    return code < 0 ? 0 : code;
}

void TCreateParcelModel::transferAttributes(TopolObjectValues &area, TElement *target) const
{
    // The list is used without a null check, so the caller has to make sure that a transfer list
    // exists. The cast is there because this method is const and the list's getter is not.
    TStringListElement *list = const_cast<TCreateParcelModel *>(this)->TransferModel();
    for (int k = 0; k < list->GetCount(); ++k) {
        const QString name = list->GetNameAtIndex(k), value = list->GetString(k);
        if (name.compare(QLatin1String("DYNAMIC"), Qt::CaseInsensitive) == 0) {
            // Called only to attach a list where the element has none, before the property is
            // written through the element itself. The result is not needed, as the write is made
            // even when the element cannot carry a list.
            cpmListOf(target);
            target->SetPropertyStringByName(value, area.Value(value));
        } else {
            target->SetPropertyStringByName(value, area.Value(name));
        }
    }
}

// Makes one new part for the area and returns it, or null when no parcel can be had. The model's
// cursor must already stand on the right cadastral area and group.
Tgis_ParcelaCast *TCreateParcelModel::buildPart(Tgis_ParcelModel &model, TopolObjectValues &area,
                                                Tgis_Majitele *owners, TGis_OLHs *managers)
{
    int parcis = 0, parpod = 0;
    if (m_parcisPodInOne) {
        std::tie(parcis, parpod) = SplitParcelNumber(area.Value(m_parcisName));
    } else {
        parcis = cpmAttributeNumber(area, m_parcisName);
        parpod = cpmAttributeNumber(area, m_parpodName);
    }
    // -1 tells the model that no former area is given; it is used when no attribute is named for
    // it.
    const int former = m_formerName.isEmpty() ? -1 : cpmAttributeNumber(area, m_formerName);
    bool pk = false, gp = false;
    if (!m_kindName.isEmpty()) {
        if (m_kindAsText) {
            // The value is put in upper case before the compare, so "gp" matches the default text
            // "GP". A GP parcel also counts as PK, but not the other way round.
            const QString kind = area.Value(m_kindName).toUpper();
            gp = kind == m_gpText;
            pk = kind == m_pkText || gp;
        } else {
            const int code = cpmAttributeNumber(area, m_kindName);
            // These codes mark building parcels, which carry a negative number; taking the
            // absolute value first keeps a number that is already negative from turning positive.
            // Code 4 with number 12 gives -12 and PK, and code 6 gives -12 with both PK and GP.
            if (code == 1 || code == 4 || code == 6)
                parcis = -std::abs(parcis);
            pk = code > 2;
            gp = code > 5;
        }
    }
    // Taken before the parcel is looked up, so the compare below uses the group set for this area
    // even if finding the parcel moves the cursor.
    Tgis_SkupinaParcel *group = model.ActualSkupinaParcel();
    Tgis_Parcela *parcel = model.CreateParcelaCislo(parcis, parpod, former);
    if (!parcel)
        return nullptr;
    parcel->SetPK(pk);
    Tgis_ParcelaCast *part = model.CreateParCast();
    // A new part is in no group of its own: it moves only when its parcel
    // lies in another group.
    if (parcel->SkupinaParcel() != group)
        part->SetSkupinaParcel(group);
    if (pk) {
        // The land-register number is kept unsigned: the sign of the
        // parcel number marks a building parcel, while a part with a PK
        // number above 0 is what reads as a PK part (codes 4 to 7).
        part->SetPKCIS(std::abs(parcis));
        part->SetPKPOD(parpod);
    }
    part->SetGP(gp);
    part->SetParZar(true);
    // The part was made just now and holds nothing yet: it owns none of
    // the owner records and managers it joins.
    if (!m_ownerName.isEmpty() && owners) {
        const QString number = area.Value(m_ownerName);
        // An empty text and "0" both mean that there is no owner, so no record is made for them.
        if (!number.isEmpty() && number != QLatin1String("0")) {
            Tgis_Majitel *owner = owners->CreateMajitelCislo(number);
            const KnownNotOwnerScope fresh(part, owner);
            part->SetMajitel(owner);
        }
    }
    if (!m_olhName.isEmpty() && managers) {
        const QString id = area.Value(m_olhName);
        if (!id.isEmpty() && id != QLatin1String("0")) {
            TGis_OLH *manager = managers->CreateOLH_ID(id);
            {
                const KnownNotOwnerScope fresh(part, manager);
                part->SetOLH(manager);
            }
            if (!m_olhTitName.isEmpty()) {
                const QString title = area.Value(m_olhTitName);
                // An empty or "0" title is passed over, so it cannot wipe a title the manager
                // already has from an earlier area.
                if (!title.isEmpty() && title != QLatin1String("0"))
                    manager->SetOLH_PR_TIT(title);
            }
        }
    }
    return part;
}

void TCreateParcelModel::CreateModel()
{
    // The error stands from the start and is cleared only on the last line, so each early return
    // below leaves the run marked as failed.
    SetError(1);
    if (m_stavebniValue == 0)
        m_stavebniValue = 1;
    // A list of the wrong class is dropped here, and the null pointer makes buildPart leave owners
    // out; managers are handled the same way.
    auto *owners = ElementAs<Tgis_Majitele>(m_majitele.get());
    if (!owners)
        m_majitele = nullptr;
    auto *managers = ElementAs<TGis_OLHs>(m_olhs.get());
    if (!managers)
        m_olhs = nullptr;
    Tgis_ParcelModel *model = ParcelModel();

    // Lines come before areas, and a missing line layer ends the run before anything is added to
    // the model.
    if (!m_findLinesInAreas) {
        TEntity *lines = readLayerOf<TPolyLineCollection>(QStringLiteral("LIN"));
        if (!lines)
            return;
        copyParcelLines(lines);
    }

    SetProgress(0);
    TEntity *areas = noData() ? nullptr : readLayerOf<TAreaCollection>(QStringLiteral("ARE"));
    if (!areas || !model)
        return;
    const std::vector<TElement *> all = areas->Children();
    const bool transfer = !NoTransferModel();
    TEntity *target = AreasLayer();
    // A working copy: switching to the second name affects this run only and leaves the tool's
    // property as it was set.
    QString codeName = m_katastrName;
    bool firstRead = true;
    TopolRecordFiles files;
    startWalkProgress(int(all.size()));
    for (std::size_t i = 0; i < all.size(); ++i) {
        walkProgress(int(i));
        auto *area = ElementAs<TGeometryElement>(all[i]);
        if (!area)
            continue;
        // The order of the tests matters when two roles share a group number: cadastral area wins
        // over parcel, and parcel over group of parcels. Areas of other groups are skipped.
        const int group = area->GetGroup();
        enum { Katastr, Parcela, Skupina } role;
        if (group == m_katastrGroup)
            role = Katastr;
        else if (group == m_parcelaGroup)
            role = Parcela;
        else if (group == m_skupinaGroup)
            role = Skupina;
        else
            continue;
        // The values of the area are read with its attribute record found
        // once, not once a value, in a file named once for the pass.
        TopolObjectValues values(*area, &files);
        const int code = katastrCode(values, codeName, firstRead);
        // Done for each role, because the group and the parcel that follow are made inside the
        // current cadastral area.
        Tgis_Katastr *katastr = model->CreateKatastrCislo(code);
        Tgis_KatastralElement *made = katastr;
        Tgis_ParcelaCast *part = nullptr;
        if (role != Katastr) {
            Tgis_SkupinaParcel *skupina =
                m_skpByComment ? model->CreateSkupinaParcelComment(values.Value(m_skupinaName))
                               : model->CreateSkupinaParcelCislo(cpmAttributeNumber(values, m_skupinaName));
            made = skupina;
            if (role == Parcela) {
                part = buildPart(*model, values, owners, managers);
                if (!part)
                    continue;
                // From here on the part stands for the area, so it receives the geometry and
                // attributes instead of its group.
                made = part;
            }
        }
        {
            // The geometry was read by this run and holds nothing of the
            // model: the walk over the owners of the element is left out.
            const KnownNotOwnerScope readNow(area->Geometry(), made);
            // The geometry is added, not set, so several map areas with the same number can build
            // up one cadastral area or one group.
            made->AddGeometry(area->Geometry());
        }
        if (!transfer)
            continue;
        transferAttributes(values, made);
        // Comes after the transfer because the part's Vymera may be among the attributes just
        // written; without a transfer list this step is not reached.
        if (part && !m_dontSumVym) {
            Tgis_Parcela *parcel = part->Parcela();
            if (part->Vymera() != parcel->Vymera())
                parcel->SetVymera(parcel->Vymera() + part->Vymera());
        }
        // Several areas can lead to the same cadastral area or group, which must enter the output
        // layer only once.
        if (target && !made->IsMyOwner(target))
            addToLayer(target, made);
    }
    // One update after the whole walk, when all the geometry is in place, instead of one for each
    // area.
    model->SetUpdateAll(true);
    SetError(0);
}

} // namespace pluvo
