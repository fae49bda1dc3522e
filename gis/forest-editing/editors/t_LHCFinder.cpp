/*
 * Runs a small finder window that names the forest unit or parcel under the mouse and shows typed
 * units on the map. Switching the tool on creates the form and hands it the models of two
 * selectors. Mouse moves then go through TrackPoint into the labels, while a choice in a box sets
 * the model's actual unit and refills the lists below it. The find buttons resolve the boxes to
 * one target and set it on the map window by property name. The form likewise reaches the tool
 * only through named properties and a posted message, and the tool owns the form and closes it.
 */
#include "gis/forest-editing/editors/t_LHCFinder.h"

#include "gis/models/forest/t_ForestModelSelector.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/OwnerList.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/display/e_Device.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TLHCFinder_Form, TPLUVOForm, "t_LHCFinder")
PLUVO_DEFINE_CLASS_NOPROPS(TLHCFinder_Frame, TPluvo_Frame, "t_LHCFinder")
PLUVO_DEFINE_CLASS(TLHCFinderFrame, TInterfaceTool, "t_LHCFinder")

namespace {

// Literals: a mouse move sets them without making the names again.
const QString finderForestLabels[] = {QStringLiteral("l_LHC"),      QStringLiteral("l_LS"),
                                      QStringLiteral("l_Oddeleni"), QStringLiteral("l_Dilec"),
                                      QStringLiteral("l_Porost"),   QStringLiteral("l_Skupina")};
// Same order as the three texts TrackPoint makes for a parcel.
const char *const finderParcelLabels[] = {"l_KU", "l_SKP", "l_PAR"};

// A whole number typed into a box: empty text is "not given" (-1); any
// other text that is no number finds nothing.
enum class FinderNumber { Given, Missing, Invalid };

// Value is -1 both for an empty box and for a bad number; only the result tells them apart. " 12 "
// gives 12 and Given, "" gives Missing, "12a" gives Invalid.
FinderNumber finderNumber(const QString &text, int &value)
{
    value = -1;
    if (text.trimmed().isEmpty())
        return FinderNumber::Missing;
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    // toInt leaves 0 when it fails, which would look like a number typed in.
    if (!ok)
        value = -1;
    return ok ? FinderNumber::Given : FinderNumber::Invalid;
}

// The names of a unit's units, or of a collection's elements.
QStringList finderChildNames(TElement *unit)
{
    QStringList names;
    if (auto *items = ElementAs<Tgis_ItemsForestUnit>(unit)) {
        for (Tgis_ForestUnit *child : items->Units())
            names << child->GetName();
    } else if (auto *collection = ElementAs<TEntity>(unit)) {
        for (TElement *child : collection->Children())
            names << child->GetName();
    }
    return names;
}

// Parcels as the cadastre lists and writes them: building parcels first,
// ascending, "st. 45" (the finder reads the text back, FindParcelTarget).
QStringList finderParcelTexts(std::vector<Tgis_Parcela *> parcels)
{
    // Drops repeats by address, keeping the first, then sorts. The caller's vector is not touched,
    // since the argument is a copy or has been moved in.
    QSet<const Tgis_Parcela *> seen;
    // The set is captured by reference, so the memory of parcels already met survives if the
    // algorithm copies the predicate.
    parcels.erase(std::remove_if(parcels.begin(), parcels.end(),
                                 [&](const Tgis_Parcela *p) {
                                     const bool again = seen.contains(p);
                                     seen.insert(p);
                                     return again;
                                 }),
                  parcels.end());
    // Stable, so parcels that ListedBefore ranks equal keep the order they came in.
    std::stable_sort(parcels.begin(), parcels.end(), Tgis_Parcela::ListedBefore);
    QStringList texts;
    for (const Tgis_Parcela *parcel : parcels)
        texts << parcel->Designation();
    return texts;
}

// The first owner up the tool's holders that shows a map: the element
// taking "ElementForProjection" (a tool in a tool group of the window
// reaches it through the groups' tool lists).
TElement *finderMapWindow(TElement *from)
{
    // Searches the owners breadth first, so the nearest holder that shows a map wins. The set of
    // visited elements keeps the walk finite when owners form a ring and saves work when two paths
    // meet.
    QSet<const TElement *> seen;
    std::vector<TElement *> queue{from};
    while (!queue.empty()) {
        TElement *e = queue.front();
        queue.erase(queue.begin());
        if (!e || seen.contains(e))
            continue;
        seen.insert(e);
        // The starting element is passed over even if it has the property itself: an owner is
        // wanted.
        if (e != from && PropertyIndexByName(e, QStringLiteral("ElementForProjection")) >= 0)
            return e;
        for (int i = 0; i < e->GetOwnersCount(); ++i)
            queue.push_back(e->GetOwnerEntity(i));
        // A tool list names the technology holding it as its one owner.
        if (auto *envelope = dynamic_cast<TEnvelopeEntity *>(e))
            queue.push_back(envelope->Owner());
    }
    return nullptr;
}

// The level of the class at or above `at`: `at` itself when it is one,
// else the one its accessor names; `at` moves up to the level found, so
// the next level is asked of it and the unit's owners are walked once.
template <typename Level>
Level *finderLevelAbove(Tgis_ForestUnit *&at, Level *(Tgis_ForestUnit::*above)() const)
{
    if (!at)
        return nullptr;
    Level *level = ElementAs<Level>(at);
    if (!level)
        level = (at->*above)();
    // When the level is missing, `at` stays where it is, and the next higher level is asked of the
    // last unit found.
    if (level)
        at = level;
    return level;
}

} // namespace

// The texts of the six hover labels for a unit, in label order: the
// designations of the management unit, district, compartment,
// sub-compartment and stand the unit lies in (a stand found by the base
// level is its own), and the group's own name; a level the unit lacks
// shows empty. The units the selector went down through to the unit are
// those levels; a unit the selector did not find walks up its owners.
void TLHCFinderFrame::labelTexts(Tgis_ForestUnit *unit, QString (&texts)[6])
{
    // Slots run from the management unit (0) to the stand (4), like the first five entries of
    // finderForestLabels.
    const TElement *levels[5] = {};
    TForestModelSelector *fms = m_fmSelector.get();
    // The recorded path is used only if it starts at this very unit; otherwise it belongs to
    // another search and would name the wrong levels.
    if (fms && fms->PathLength() > 0 && fms->PathUnit(0) == unit) {
        for (int i = 0; i < fms->PathLength(); ++i) {
            Tgis_ForestUnit *level = fms->PathUnit(i);
            const int slot = ElementAs<Tgis_Porost>(level)      ? 4
                             : ElementAs<Tgis_Dilec>(level)    ? 3
                             : ElementAs<Tgis_Oddeleni>(level) ? 2
                             : ElementAs<Tgis_LS>(level)       ? 1
                             : ElementAs<Tgis_LHC>(level)      ? 0
                                                               : -1;
            // The first unit of a kind on the path keeps its slot.
            if (slot >= 0 && !levels[slot])
                levels[slot] = level;
        }
    } else {
        Tgis_ForestUnit *at = unit;
        // These calls must go from the bottom up, because each one moves `at`. For a unit in a
        // stand, the first leaves `at` on the stand, and the sub-compartment is then asked of the
        // stand. In the reverse order the lower levels could no longer be reached.
        levels[4] = finderLevelAbove(at, &Tgis_ForestUnit::Get_Porost);
        levels[3] = finderLevelAbove(at, &Tgis_ForestUnit::Get_Dilec);
        levels[2] = finderLevelAbove(at, &Tgis_ForestUnit::Get_Oddeleni);
        levels[1] = finderLevelAbove(at, &Tgis_ForestUnit::Get_LS);
        levels[0] = finderLevelAbove(at, &Tgis_ForestUnit::Get_LHC);
    }
    for (int i = 0; i < 5; ++i)
        texts[i] = levels[i] ? levels[i]->GetName() : QString();
    const auto *group = ElementAs<Tgis_PorostniSkupina>(unit);
    // Only a stand group has this text; when the selector looks for stands, the sixth label stays
    // empty.
    texts[5] = group ? group->Skupina() : QString();
}

// Makes TrackPoint treat the next point as new. Both the unit and the "nothing there" mark have to
// go, or a first point outside the forest would count as shown already.
void TLHCFinderFrame::forgetLabels()
{
    m_labelled = nullptr;
    m_labelledNone = false;
    // The next unit writes every label.
    m_labelsShown = false;
}

// ----------------------------------------------------------------- form

TLHCFinder_Form::TLHCFinder_Form()
{
    SetCaption(QStringLiteral("LHCFinder_Form"));
    SetWidth(278);
    SetHeight(176);
    SetStayOnTop(true);
    SetText(QStringLiteral("BitBtn1"), QStringLiteral("Najdi"));
    SetText(QStringLiteral("BitBtn3"), QString::fromUtf8("Zvýrazni"));
    SetText(QStringLiteral("BitBtn2"), QStringLiteral("Najdi"));
    SetText(QStringLiteral("BitBtn4"), QString::fromUtf8("Zvýrazni"));
    SetText(QStringLiteral("cb_ZAK"), QStringLiteral("podle ZAKu"));
}

// Lists the model's direct children that are management units; a null model empties the list.
void TLHCFinder_Form::SetForestModel(Tgis_ForestModel *model)
{
    m_forestModel = model;
    QStringList names;
    if (model)
        for (TElement *child : model->Children())
            if (ElementAs<Tgis_LHC>(child))
                names << child->GetName();
    SetItems(QStringLiteral("ed_LHC"), names);
}

// Each area adds one entry to both lists, "?" standing for a missing name. ed_KUClick and
// ed_KUNazevClick translate between number and name by position, so the two lists must stay
// equally long and in the same order.
void TLHCFinder_Form::SetParcelModel(Tgis_ParcelModel *model)
{
    m_parcelModel = model;
    QStringList numbers, names;
    if (model)
        for (TElement *child : model->Children())
            if (auto *area = ElementAs<Tgis_Katastr>(child)) {
                numbers << area->GetName();
                names << (area->Nazev().isEmpty() ? QStringLiteral("?") : area->Nazev());
            }
    SetItems(QStringLiteral("ed_KU"), numbers);
    SetItems(QStringLiteral("ed_KUNazev"), names);
}

// Empties the control's list; what is typed in it goes only with clearText.
void TLHCFinder_Form::empty(const char *control, bool clearText)
{
    SetItems(QString::fromLatin1(control), {});
    if (clearText)
        SetText(QString::fromLatin1(control), QString());
}

// A unit without names leaves the old list standing. A caller that wants it gone has to empty it
// first, as ed_LHCClick does.
void TLHCFinder_Form::fillFrom(const char *control, TElement *unit)
{
    const QStringList names = finderChildNames(unit);
    if (!names.isEmpty())
        SetItems(QString::fromLatin1(control), names);
}

// Takes over the management unit and refills the district and compartment lists. With byUser the
// texts and lists further down are cleared as well, since they belonged to the unit chosen before;
// SetFinderActive passes false when it presets the first unit.
void TLHCFinder_Form::ed_LHCClick(bool byUser)
{
    Tgis_ForestModel *model = m_forestModel;
    empty("ed_LS", false);
    empty("ed_Oddeleni");
    if (byUser) {
        SetText(QStringLiteral("ed_LS"), QString());
        for (const char *below : {"ed_Dilec", "ed_Porost", "ed_Skupina"})
            empty(below);
    }
    int number = -1;
    if (!model || finderNumber(Text(QStringLiteral("ed_LHC")), number) != FinderNumber::Given) {
        if (model)
            model->SetActualLHC(nullptr);
        return;
    }
    model->SetLHC_Cislo(number);
    Tgis_LHC *lhc = model->ActualLHC();
    fillFrom("ed_LS", lhc);
    QStringList compartments;
    // Gathers the compartments of all districts, so one can be chosen without naming its district.
    // Districts holding 10, 11 and 20 give the list 10, 11, 20; a name found in two districts
    // appears twice.
    if (lhc)
        for (Tgis_ForestUnit *ls : lhc->Units())
            compartments << finderChildNames(ls);
    if (!compartments.isEmpty())
        SetItems(QStringLiteral("ed_Oddeleni"), compartments);
}

// Narrows the compartment list to one district. Without a valid number the actual district is
// cleared and the list stays as it was.
void TLHCFinder_Form::ed_LSClick(bool byUser)
{
    Tgis_ForestModel *model = m_forestModel;
    if (byUser) {
        SetText(QStringLiteral("ed_Oddeleni"), QString());
        for (const char *below : {"ed_Dilec", "ed_Porost", "ed_Skupina"})
            empty(below);
    }
    int number = -1;
    if (!model || finderNumber(Text(QStringLiteral("ed_LS")), number) != FinderNumber::Given) {
        if (model)
            model->SetActualLS(nullptr);
        return;
    }
    model->SetLS_Cislo(number);
    fillFrom("ed_Oddeleni", model->ActualLS());
}

void TLHCFinder_Form::ed_OddeleniClick(bool byUser)
{
    Tgis_ForestModel *model = m_forestModel;
    if (byUser) {
        SetText(QStringLiteral("ed_Dilec"), QString());
        empty("ed_Porost");
        empty("ed_Skupina");
    }
    if (!model)
        return;
    int ls = -1, odd = -1;
    // The district may be left empty, in which case -1 goes to the model, but a text that is no
    // number stops the search. The compartment has to be given.
    if (finderNumber(Text(QStringLiteral("ed_LS")), ls) == FinderNumber::Invalid ||
        finderNumber(Text(QStringLiteral("ed_Oddeleni")), odd) != FinderNumber::Given) {
        model->SetActualOddeleni(nullptr);
        return;
    }
    // Set from the top down, the order in which the units hold one another.
    model->SetLS_Cislo(ls);
    model->SetOddeleni_Cislo(odd);
    fillFrom("ed_Dilec", model->ActualOddeleni());
}

void TLHCFinder_Form::ed_DilecClick(bool byUser)
{
    Tgis_ForestModel *model = m_forestModel;
    if (byUser) {
        SetText(QStringLiteral("ed_Porost"), QString());
        empty("ed_Skupina");
    }
    if (!model)
        return;
    // From the sub-compartment down the units go by name, so the text is passed on as typed, with
    // no number check.
    model->SetDilec_Name(Text(QStringLiteral("ed_Dilec")));
    fillFrom("ed_Porost", model->ActualDilec());
}

void TLHCFinder_Form::ed_PorostClick()
{
    Tgis_ForestModel *model = m_forestModel;
    if (!model)
        return;
    model->SetPorost_Name(Text(QStringLiteral("ed_Porost")));
    const QStringList groups = finderChildNames(model->ActualPorost());
    // A stand without groups leaves the group box alone, both its list and what is typed in it.
    if (!groups.isEmpty()) {
        SetItems(QStringLiteral("ed_Skupina"), groups);
        SetText(QStringLiteral("ed_Skupina"), QString());
    }
}

// Sets the model's actual units from the six boxes and returns the lowest one that is set. The
// lists in the form are not changed.
Tgis_ForestUnit *TLHCFinder_Form::FindTarget()
{
    Tgis_ForestModel *model = m_forestModel;
    if (!model)
        return nullptr;
    int lhc = -1, ls = -1, odd = -1;
    const FinderNumber given[] = {finderNumber(Text(QStringLiteral("ed_LHC")), lhc),
                                  finderNumber(Text(QStringLiteral("ed_LS")), ls),
                                  finderNumber(Text(QStringLiteral("ed_Oddeleni")), odd)};
    // Checked before the model is touched, so a mistyped number leaves the model's actual units as
    // they were.
    for (FinderNumber g : given)
        if (g == FinderNumber::Invalid)
            return nullptr;
    // Starts from no unit at all, so that the boxes decide and not what an earlier find or a click
    // left behind.
    model->SetActualLHC(nullptr);
    model->SetLHC_Cislo(lhc);
    if (ls >= 0)
        model->SetLS_Cislo(ls);
    model->SetOddeleni_Cislo(odd);
    model->SetDilec_Name(Text(QStringLiteral("ed_Dilec")));
    model->SetPorost_Name(Text(QStringLiteral("ed_Porost")));
    model->SetSkupina_Name(Text(QStringLiteral("ed_Skupina")));
    // Goes from the group upwards. Where a lower level has no actual unit, the answer is the
    // nearest level above that has one, and nullptr only if there is none.
    if (Tgis_ForestUnit *u = model->ActualSkupina())
        return u;
    if (Tgis_ForestUnit *u = model->ActualPorost())
        return u;
    if (Tgis_ForestUnit *u = model->ActualDilec())
        return u;
    if (Tgis_ForestUnit *u = model->ActualOddeleni())
        return u;
    if (Tgis_ForestUnit *u = model->ActualLS())
        return u;
    return model->ActualLHC();
}

// Moves the map to the target and highlights it, or only highlights it when m_sraf is set. Nothing
// happens without a target or without a map window among the tool's holders.
void TLHCFinder_Form::showTarget(TElement *target, bool parcels)
{
    TElement *window = target ? finderMapWindow(Tool()) : nullptr;
    if (!window)
        return;
    // Both are held weakly because the message loop below may free either; they are tested again
    // before the highlight is set.
    WeakRef<TElement> held(target);
    const WeakRef<TElement> windowRef(window);
    if (!m_sraf) {
        SetObjectPropertyByName(window, QStringLiteral("ElementForProjection"), target);
        // Lets the messages waiting after the move of the map run before the highlight is asked
        // for.
        ProcessPendingMessages();
    }
    // A cadastral area drawn only by its parcels is highlighted through them.
    if (auto *area = ElementAs<Tgis_Katastr>(held.get()); parcels && area && !area->Geometry())
        held = area->Parcely();
    if (held.get() && windowRef.get())
        SetObjectPropertyByName(windowRef.get(), QStringLiteral("ElementForPattern"), held.get());
}

void TLHCFinder_Form::BitBtn1Click()
{
    showTarget(FindTarget(), false);
}

void TLHCFinder_Form::BitBtn3Click()
{
    // The flag stands only for this one call, so the next plain find moves the map again.
    m_sraf = true;
    BitBtn1Click();
    m_sraf = false;
}

// ------------------------------------------------------- page "Parcely"

void TLHCFinder_Form::ed_KUClick(bool byUser)
{
    const QString ku = Text(QStringLiteral("ed_KU"));
    // When the number was just set from the name box, the name stays as the user picked it.
    if (!m_nazevSetting) {
        const qsizetype at = Items(QStringLiteral("ed_KU")).indexOf(ku);
        const QStringList names = Items(QStringLiteral("ed_KUNazev"));
        if (at >= 0 && at < names.size())
            SetText(QStringLiteral("ed_KUNazev"), names.at(at));
    }
    empty("ed_SkParc", false);
    empty("ed_Parcela", false);
    if (Tgis_ParcelModel *model = m_parcelModel) {
        int number = 0;
        // 0 stands for "no area" when the box is empty or holds no number; FindParcelTarget uses
        // the same value.
        model->SetKatastr_Cislo(finderNumber(ku, number) == FinderNumber::Given ? number : 0);
        if (Tgis_Katastr *area = model->ActualKatastr()) {
            SetItems(QStringLiteral("ed_SkParc"), finderChildNames(area->SkupinyParcel()));
            SetItems(QStringLiteral("ed_Parcela"), finderParcelTexts(Tgis_Parcela::AsListed(area->Parcely())));
        }
    }
    // Last step, after the lists are filled. ed_KUNazevClick passes false, so the group and parcel
    // texts stay when an area is picked by name.
    if (byUser)
        for (const char *control : {"ed_SkParc", "ed_Parcela", "ed_ParcelaSK"})
            SetText(QString::fromLatin1(control), QString());
}

void TLHCFinder_Form::ed_KUNazevClick()
{
    m_nazevSetting = true;
    // Goes by position in the list. If two areas carry the same name, the first one is taken; a
    // name not in the list leaves the number unchanged.
    const qsizetype at = Items(QStringLiteral("ed_KUNazev")).indexOf(Text(QStringLiteral("ed_KUNazev")));
    const QStringList numbers = Items(QStringLiteral("ed_KU"));
    if (at >= 0 && at < numbers.size())
        SetText(QStringLiteral("ed_KU"), numbers.at(at));
    ed_KUClick(false);
    m_nazevSetting = false;
}

void TLHCFinder_Form::ed_SkParcClick(bool byUser)
{
    empty("ed_ParcelaSK", false);
    if (Tgis_ParcelModel *model = m_parcelModel) {
        int number = -1;
        // The result can be ignored: an empty box and a bad number both leave -1, meaning no
        // group.
        finderNumber(Text(QStringLiteral("ed_SkParc")), number);
        model->SetSkupinaParcel_Cislo(number);
        if (Tgis_SkupinaParcel *group = model->ActualSkupinaParcel()) {
            // The group's own parcels and those of the parts it holds one
            // by one, each parcel once, in one list.
            std::vector<Tgis_Parcela *> parcels = Tgis_Parcela::AsListed(group->Parcely());
            // Several parts may lie in one parcel, so it can be added repeatedly here;
            // finderParcelTexts drops the repeats.
            if (Tgis_ParCasti *parts = group->ParCasti())
                for (TElement *child : parts->Children())
                    if (auto *part = ElementAs<Tgis_ParcelaCast>(child); part && part->Parcela())
                        parcels.push_back(part->Parcela());
            SetItems(QStringLiteral("ed_ParcelaSK"), finderParcelTexts(std::move(parcels)));
        }
    }
    if (byUser)
        SetText(QStringLiteral("ed_ParcelaSK"), QString());
}

// Copies the pick into the parcel box, the only one of the two that FindParcelTarget reads.
void TLHCFinder_Form::ed_ParcelaSKClick()
{
    SetText(QStringLiteral("ed_Parcela"), Text(QStringLiteral("ed_ParcelaSK")));
}

// Sets area, group and parcel in the model and returns the narrowest one that is set: the parcel,
// else the group, else the area. Unlike FindTarget, a bad number does not end the search; it
// counts as not given.
TElement *TLHCFinder_Form::FindParcelTarget()
{
    Tgis_ParcelModel *model = m_parcelModel;
    if (!model)
        return nullptr;
    int ku = 0, group = -1;
    if (finderNumber(Text(QStringLiteral("ed_KU")), ku) != FinderNumber::Given)
        ku = 0;
    finderNumber(Text(QStringLiteral("ed_SkParc")), group);
    model->SetKatastr_Cislo(ku);
    model->SetSkupinaParcel_Cislo(group);
    // No parcel typed: the parcel of an earlier find is not the target.
    const QString parcel = Text(QStringLiteral("ed_Parcela"));
    if (parcel.isEmpty())
        model->SetActualParcela(nullptr);
    else
        model->SetParcela_CisloPodlomeni(ParcelNumberKind::SignedText(parcel)); // "st. 45" is -45
    if (TElement *e = model->ActualParcela())
        return e;
    if (TElement *e = model->ActualSkupinaParcel())
        return e;
    return model->ActualKatastr();
}

void TLHCFinder_Form::BitBtn2Click()
{
    showTarget(FindParcelTarget(), true);
}

void TLHCFinder_Form::BitBtn4Click()
{
    m_sraf = true;
    BitBtn2Click();
    m_sraf = false;
}

// Tells the tool which page is open, and with it whether TrackPoint fills the parcel labels or the
// forest ones.
void TLHCFinder_Form::PageControl1Change(bool parcelsPage)
{
    if (TTool *tool = Tool())
        tool->SetPropertyBooleanByName(QStringLiteral("PAR"), parcelsPage);
}

void TLHCFinder_Form::cb_ZAKClick()
{
    // Switches the hover search between stands and stand groups, see SetFindByZAK.
    if (TTool *tool = Tool())
        tool->SetPropertyBooleanByName(QStringLiteral("FindByZAK"), Checked(QStringLiteral("cb_ZAK")));
}

bool TLHCFinder_Form::FormCloseQuery()
{
    // Posted, not carried out here: the tool answers by dropping this form, which must not happen
    // while the form's own close handler is still running. The tool is also named as sender,
    // because HandleMessage accepts the message only from itself.
    if (TTool *tool = Tool())
        TPluvoMessage::CreateAll(tm_Hide, tool, tool, nullptr, false)->Post();
    return true;
}

// --------------------------------------------------------------- button

void TLHCFinder_Frame::ButClick()
{
    // "Active" is caught by the tool's property overrides and ends in SetFinderActive, which sets
    // the button's state in turn.
    if (TTool *tool = Tool())
        tool->SetPropertyBooleanByName(QStringLiteral("Active"), m_down);
}

// ----------------------------------------------------------------- tool

void TLHCFinderFrame::declareProperties(PropertyTable<TLHCFinderFrame> &t)
{
    // "Active" is not in this table; the by-name overrides further down answer it, because setting
    // it opens or closes the window.
    t.add("FormLeft", &Self::FormLeft, &Self::SetFormLeft);
    t.add("FormTop", &Self::FormTop, &Self::SetFormTop);
    t.add("FindByZAK", &Self::FindByZAK, &Self::SetFindByZAK);
    t.add("PAR", &Self::PAR, &Self::SetPAR);
}

TLHCFinderFrame::~TLHCFinderFrame() = default;

TLHCFinder_Frame *TLHCFinderFrame::LFFrame()
{
    TLHCFinder_Frame *frame = m_frame.getOrCreate(*this);
    frame->SetTool(this);
    return frame;
}

TForestModelSelector *TLHCFinderFrame::FMSelector()
{
    if (!m_fmSelector.get()) {
        TForestModelSelector *selector = m_fmSelector.getOrCreate(*this);
        // Taken from the flag at creation, so a FindByZAK set before the selector exists still
        // counts.
        selector->SetFrameClassName(m_findByZAK ? QStringLiteral("Tgis_Porost")
                                                : QStringLiteral("Tgis_PorostniSkupina"));
        // The hover labels read the levels the search went down through.
        selector->SetRecordPath(true);
    }
    return m_fmSelector.get();
}

TParcelModelSelector *TLHCFinderFrame::PMSelector()
{
    if (!m_pmSelector.get())
        m_pmSelector.getOrCreate(*this)->SetSelectByParcely(true);
    return m_pmSelector.get();
}

void TLHCFinderFrame::SetFindByZAK(bool on)
{
    m_findByZAK = on;
    // A selector not made yet needs nothing here; FMSelector reads the flag when it makes one.
    if (TForestModelSelector *selector = m_fmSelector.get())
        selector->SetFrameClassName(on ? QStringLiteral("Tgis_Porost")
                                       : QStringLiteral("Tgis_PorostniSkupina"));
}

namespace {

TLHCFinderFrame::FormFactory &finderFormFactory()
{
    // A static inside the function is built at its first use, so a factory can be registered
    // during program start whatever the order of initialisation.
    static TLHCFinderFrame::FormFactory factory;
    return factory;
}

} // namespace

void TLHCFinderFrame::SetFormFactory(FormFactory factory)
{
    finderFormFactory() = std::move(factory);
}

// Opens or closes the finder window. Closing keeps the window's place for the next opening and
// drops the form. Opening sets the tool back to the forest page, hands over both models and
// presets the first management unit.
void TLHCFinderFrame::SetFinderActive(bool on)
{
    if (!on) {
        if (TLHCFinder_Form *form = m_form.get()) {
            // Read before the form is replaced below; afterwards there is nothing left to ask.
            m_formLeft = form->Left();
            m_formTop = form->Top();
            m_form.replace(*this, nullptr);
        }
        LFFrame()->SetDown(false);
        return;
    }
    TLHCFinder_Form *form = m_form.get();
    if (!form) {
        // A registered factory supplies the form. Without one, or if it returns none, getOrCreate
        // makes a plain TLHCFinder_Form, so `form` is set either way.
        if (const FormFactory &factory = finderFormFactory())
            m_form.replace(*this, factory());
        form = m_form.getOrCreate(*this);
        form->SetTool(this);
    }
    m_par = false;
    // The labels of a new form are blank, so the texts remembered from the last window must not
    // suppress the first writing.
    forgetLabels();
    form->SetLeft(m_formLeft);
    form->SetTop(m_formTop);
    form->SetVisible(true);
    LFFrame()->SetDown(true);
    TForestModelSelector *fms = FMSelector();
    fms->FindInput();
    Tgis_ForestModel *model = fms->ForestModel();
    if (model)
        model->SetUpdateAll(true);
    // Passed on even when null: the form then empties its list and its handlers do nothing with
    // the model.
    form->SetForestModel(model);
    TParcelModelSelector *pms = PMSelector();
    pms->FindInput();
    Tgis_ParcelModel *parcels = pms->ParcelModel();
    if (parcels)
        parcels->SetUpdateAll(true);
    form->SetParcelModel(parcels);
    const QStringList units = form->Items(QStringLiteral("ed_LHC"));
    if (!units.isEmpty()) {
        form->SetText(QStringLiteral("ed_LHC"), units.front());
        // Not by the user, so only the lists below are filled and no text further down is cleared.
        form->ed_LHCClick(false);
    }
    form->ControlsChanged();
}

namespace {

bool finderActiveName(const QString &name)
{
    return name.compare(QLatin1String("Active"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString TLHCFinderFrame::GetPropertyStringByName(const QString &name) const
{
    if (finderActiveName(name))
        return FinderActive() ? QStringLiteral("True") : QStringLiteral("False");
    return TInterfaceTool::GetPropertyStringByName(name);
}

void TLHCFinderFrame::SetPropertyStringByName(const QString &name, const QString &value)
{
    // "True" in any case or "1" opens the window; any other value, such as "yes", closes it.
    if (finderActiveName(name))
        SetFinderActive(value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                        value == QLatin1String("1"));
    else
        TInterfaceTool::SetPropertyStringByName(name, value);
}

bool TLHCFinderFrame::GetPropertyBooleanByName(const QString &name) const
{
    return finderActiveName(name) ? FinderActive() : TInterfaceTool::GetPropertyBooleanByName(name);
}

void TLHCFinderFrame::SetPropertyBooleanByName(const QString &name, bool value)
{
    if (finderActiveName(name))
        SetFinderActive(value);
    else
        TInterfaceTool::SetPropertyBooleanByName(name, value);
}

int TLHCFinderFrame::GetPropertyIntByName(const QString &name) const
{
    return finderActiveName(name) ? int(FinderActive()) : TInterfaceTool::GetPropertyIntByName(name);
}

void TLHCFinderFrame::SetPropertyIntByName(const QString &name, int value)
{
    if (finderActiveName(name))
        SetFinderActive(value != 0);
    else
        TInterfaceTool::SetPropertyIntByName(name, value);
}

void TLHCFinderFrame::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    TInterfaceTool::HandleMessage(message, handled);
    if (handled || !message || message->Message() != tm_Hide)
        return;
    // A tm_Hide sent by another element is left unhandled. The tool's own comes from the form's
    // FormCloseQuery and closes the window now that the form's handler has returned.
    if (message->Sender() == this) {
        SetFinderActive(false);
        handled = true;
    }
}

void TLHCFinderFrame::On_Activate()
{
    TInterfaceTool::On_Activate();
    // An open finder is not switched on again, which would put it back on the forest page, at its
    // stored place and with the first management unit.
    if (!FinderActive())
        SetFinderActive(true);
}

void TLHCFinderFrame::On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled)
{
    (void)handled;
    TDevice *device = Device();
    if (!FinderActive() || !event || !device)
        return;
    // Pixels become model coordinates here; `handled` stays as it was, so the move is not taken
    // from others.
    TrackPoint(device->Projection()->GetModelX(event->X()), device->Projection()->GetModelY(event->Y()));
}

// Fills the labels for a model point: three on the parcel page, six on the forest page. While the
// selector is still busy with an earlier point the call is dropped, and the next mouse move brings
// the labels up to date.
void TLHCFinderFrame::TrackPoint(double x, double y)
{
    TLHCFinder_Form *form = m_form.get();
    if (!form)
        return;
    if (m_par) {
        TParcelModelSelector *pms = PMSelector();
        if (pms->Busy())
            return;
        pms->SetX(x);
        pms->SetY(y);
        pms->DoIt();
        // "?" stays where neither a parcel part nor a cadastral area is found.
        QString texts[3] = {QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
        if (Tgis_ParcelaCast *part = pms->ActualParCast()) {
            texts[0] = part->GetPropertyStringByName(QStringLiteral("KU_KOD"));
            texts[1] = part->GetPropertyStringByName(QStringLiteral("Skupar_Cis"));
            texts[2] = part->NameKN();
        } else if (Tgis_Katastr *area = pms->ActualKatastr()) {
            // With only the area known, the first two labels show its number and name, and the
            // parcel label is blank.
            texts[0] = area->GetName();
            texts[1] = area->Nazev();
            texts[2].clear();
        }
        for (int i = 0; i < 3; ++i)
            form->SetText(QString::fromLatin1(finderParcelLabels[i]), texts[i]);
        form->ControlsChanged();
        return;
    }
    TForestModelSelector *fms = FMSelector();
    if (fms->Busy())
        return;
    fms->SetX(x);
    fms->SetY(y);
    fms->DoIt();
    Tgis_ForestUnit *unit = fms->ActualFrame();
    // The same unit as last time, or again none, needs no work. A separate flag marks "none",
    // because an empty m_labelled can also mean that nothing has been labelled yet.
    if (unit ? m_labelled.get() == unit : m_labelledNone)
        return;
    m_labelled = unit;
    m_labelledNone = !unit;
    QString texts[6];
    if (unit)
        labelTexts(unit, texts);
    else
        std::fill(std::begin(texts), std::end(texts), QStringLiteral("?"));
    bool changed = false;
    // Writes only the labels whose text differs. Moving from group 3 to group 4 of one stand
    // touches just "l_Skupina", and the window is told once, after the loop.
    for (int i = 0; i < 6; ++i)
        if (!m_labelsShown || texts[i] != m_shownTexts[i]) {
            form->SetText(finderForestLabels[i], texts[i]);
            m_shownTexts[i] = texts[i];
            changed = true;
        }
    m_labelsShown = true;
    if (changed)
        form->ControlsChanged();
}

} // namespace pluvo
