/*
 * Lets a person set up a line with parallels: the kinds of the axis and the side lines, their
 * distance, the precision and the arc step. The values live in the dialog's fields, while the form
 * holds texts and list positions for a run. DoIt copies the fields into the form, hands over to
 * TLineDialog::DoIt for the run, and copies the form back when the result asks for it. The two
 * kind lists are joined by position alone, so code that moves one selection has to move the other.
 */
#include "platform/editing/dialogs/t_MultiParalelLineDialog.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/values/e_ListElements.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TMultiParalelLineDialog_Form, TLineDialog_Form, "t_MultiParalelLineDialog")
PLUVO_DEFINE_CLASS(TMultiParalelLineDialog, TLineDialog, "t_MultiParalelLineDialog")

void TMultiParalelLineDialog_Form::PickAxisKind(int index)
{
    Axis.SelectKind(index);
    PairSidesWithAxis();
    // A window rereads the model here, so both lists must already stand on the new position.
    ModelChanged();
}

void TMultiParalelLineDialog_Form::PickSideKind(int index)
{
    Sides.SelectKind(index);
    // Here the side list leads, so PairSidesWithAxis, which copies the other way, would undo the
    // pick.
    if (Axis.SelectedKind() != Sides.SelectedKind())
        Axis.SelectKind(Sides.SelectedKind());
    ModelChanged();
}

void TMultiParalelLineDialog_Form::PairSidesWithAxis()
{
    if (Sides.SelectedKind() != Axis.SelectedKind())
        Sides.SelectKind(Axis.SelectedKind());
}

void TMultiParalelLineDialog_Form::ClickArcStep(bool checked)
{
    m_arcStepChecked = checked;
    m_arcStepEnabled = checked;
    ModelChanged();
}

// ------------------------------------------------------------ dialog

namespace {

// The results after which the values are taken back.
bool multiParalelResultWrites(int result)
{
    switch (result) {
    case ldStore:
    case ldDeleteLine:
    case ldDeletePoint:
    case ldClose:
    case ldContinue:
        return true;
    default:
        return false;
    }
}

// The line kind of a code, none when the catalogue has none.
TTopolDruh *multiParalelLineKind(TTopolDruhy &catalogue, int code)
{
    // The search moves the catalogue's current entry, which the next call reads, so no other
    // lookup may come between the two.
    catalogue.SetFindLDruhKod(code);
    return catalogue.ActualDruh();
}

} // namespace

void TMultiParalelLineDialog::declareProperties(PropertyTable<TMultiParalelLineDialog> &t)
{
    t.add("DruhyList", &Self::DruhyList, &Self::SetDruhyList);
    t.add("Druhy1List", &Self::Druhy1List, &Self::SetDruhy1List);
    // DoIt converts Distance and ArcStep to and from text under these names, so a renamed entry
    // has to be renamed there too.
    t.add("Distance", &Self::Distance, &Self::SetDistance);
    t.add("CentralLineGroup", &Self::CentralLineGroup, &Self::SetCentralLineGroup);
    t.add("CentralLineColor", &Self::CentralLineColor, &Self::SetCentralLineColor);
    t.add("CentralLineSymbol", &Self::CentralLineSymbol, &Self::SetCentralLineSymbol);
    t.add("SatelitLineGroup", &Self::SatelitLineGroup, &Self::SetSatelitLineGroup);
    t.add("SatelitLineColor", &Self::SatelitLineColor, &Self::SetSatelitLineColor);
    t.add("SatelitLineSymbol", &Self::SatelitLineSymbol, &Self::SetSatelitLineSymbol);
    t.add("AtrPuv", &Self::AtrPuv, &Self::SetAtrPuv);
    t.add("ArcStep", &Self::ArcStep, &Self::SetArcStep);
    t.add("UseArcStep", &Self::UseArcStep, &Self::SetUseArcStep);
}

void TMultiParalelLineDialog::CreateForm()
{
    AdoptFormModel<TMultiParalelLineDialog_Form>(TMultiParalelLineDialog::staticClass());
}

TMultiParalelLineDialog_Form *TMultiParalelLineDialog::MPLForm()
{
    return dynamic_cast<TMultiParalelLineDialog_Form *>(GetForm());
}

TIntegerListElement *TMultiParalelLineDialog::Druhy()
{
    return m_druhy.getOrCreate(*this, QStringLiteral("Druhy"));
}

TIntegerListElement *TMultiParalelLineDialog::Druhy1()
{
    return m_druhy1.getOrCreate(*this, QStringLiteral("Druhy1"));
}

QString TMultiParalelLineDialog::DruhyList() const
{
    return JoinIntegerList(m_druhy.get());
}

QString TMultiParalelLineDialog::Druhy1List() const
{
    return JoinIntegerList(m_druhy1.get());
}

void TMultiParalelLineDialog::fillKinds(TopolAttributeFields &fields, const TIntegerListElement &codes)
{
    TTopolDruhy *catalogue = FindTopolDruhy();
    if (!catalogue)
        return;
    // The codes pile up over several settings, so the list is rebuilt whole: "3" followed by "7"
    // gives two entries, where adding without clearing would give 3, 3 and 7.
    fields.ClearKinds();
    // In list order; a code without a line kind is left out.
    for (int i = 0; i < codes.GetCount(); ++i)
        if (TTopolDruh *kind = multiParalelLineKind(*catalogue, codes.GetInteger(i)))
            fields.AddKind(kind->ListText(), kind);
}

void TMultiParalelLineDialog::SetDruhyList(const QString &value)
{
    Druhy()->SetValuesString(value);
    if (TMultiParalelLineDialog_Form *form = MPLForm())
        fillKinds(form->Axis, *Druhy());
}

void TMultiParalelLineDialog::SetDruhy1List(const QString &value)
{
    Druhy1()->SetValuesString(value);
    if (TMultiParalelLineDialog_Form *form = MPLForm())
        fillKinds(form->Sides, *Druhy1());
}

void TMultiParalelLineDialog::DoIt()
{
    SetOutput(Input());
    TTopolDruhy *catalogue = FindTopolDruhy();
    TMultiParalelLineDialog_Form *form = MPLForm();
    if (!form)
        return;
    if (catalogue) {
        if (TTopolDruh *axis = multiParalelLineKind(*catalogue, m_central.group)) {
            int entry = form->Axis.IndexOfKind(axis);
            if (entry < 0) {
                // An axis kind not offered yet comes with its side kind.
                entry = form->Axis.AddKind(axis->ListText(), axis);
                // The side kind is added together with its axis kind, so lists of equal length
                // stay paired.
                if (TTopolDruh *side = multiParalelLineKind(*catalogue, m_satelit.group))
                    form->Sides.AddKind(side->ListText(), side);
            }
            form->Axis.SelectKind(entry);
        }
    }
    form->SetAtrPuv(m_atrPuv);
    form->SetDistanceText(GetPropertyStringByName(QStringLiteral("Distance")));
    form->SetArcStepText(GetPropertyStringByName(QStringLiteral("ArcStep")));
    form->ClickArcStep(m_useArcStep);
    // Nothing is selected when the stored axis code has no kind and no entry was picked before;
    // the first entry then serves.
    if (form->Axis.SelectedKind() < 0)
        form->Axis.SelectKind(0);
    // The side kind follows from the axis position; the stored side code is not searched for in
    // the list.
    form->PairSidesWithAxis();
    form->SetButtonVisible(ldContinue, true);

    WeakRef<TMultiParalelLineDialog> self(this);
    TLineDialog::DoIt();
    // The run can end with this dialog destroyed, so the weak reference is tested before Result()
    // touches the object.
    if (!self.get() || !catalogue || !multiParalelResultWrites(Result()))
        return;
    // The form is fetched anew, since the pointer from before the run may no longer hold.
    if ((form = MPLForm()) == nullptr)
        return;
    const auto take = [](const TopolAttributeFields &fields, LineKind &into) {
        if (const TTopolDruh *kind = fields.KindAt(fields.SelectedKind()))
            into = {kind->KOD(), kind->Barva(), kind->Znacka()};
    };
    take(form->Axis, m_central);
    take(form->Sides, m_satelit);
    m_atrPuv = form->AtrPuv();
    SetPropertyStringByName(QStringLiteral("Distance"), form->DistanceText());
    SetPropertyStringByName(QStringLiteral("ArcStep"), form->ArcStepText());
    m_useArcStep = form->ArcStepChecked();
}

} // namespace pluvo
