/*
 * Gives a point its kind, colour, symbol and an optional named number, with or without a form.
 * DoIt takes a bare point, which it wraps in a new element, or an existing element, makes it the
 * output, runs the form and writes the attributes by property name. The simple dialog writes after
 * the run; the TopoL one also previews, since a chosen kind goes through NewDruh straight to the
 * output, and it puts an existing element's old attributes back when the run does not end in
 * store. Weak references guard what the modal run may destroy.
 */
#include "platform/editing/dialogs/t_PointDialogs.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TSimplePointDialog_Form, TPLUVOForm, "t_PointDialogs")
PLUVO_DEFINE_CLASS(TSimplePointDialog, TPluvoDialog, "t_PointDialogs")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolPointDialog_Form, TSimplePointDialog_Form, "t_PointDialogs")
PLUVO_DEFINE_CLASS(TTopolPointDialog, TSimplePointDialog, "t_PointDialogs")

void TSimplePointDialog_Form::SetBounds(int min, int max)
{
    m_min = min;
    // The upper bound is lifted to the lower one, as qBound needs an ordered pair: bounds 5 and 2
    // become 5 to 5, and a value of 3 moves to 5.
    m_max = std::max(min, max);
    m_value = qBound(m_min, m_value, m_max);
}

// ------------------------------------------------------------ simple

void TSimplePointDialog::declareProperties(PropertyTable<TSimplePointDialog> &t)
{
    t.add("Druh", &Self::Druh, &Self::SetDruh);
    t.add("Symbol", &Self::Symbol, &Self::SetSymbol);
    t.readOnly("Color", &Self::Color);
    t.add("Value_", &Self::Value_, &Self::SetValue_);
    t.add("MinValue", &Self::MinValue, &Self::SetMinValue);
    t.add("MaxValue", &Self::MaxValue, &Self::SetMaxValue);
    t.add("ValueName", &Self::ValueName, &Self::SetValueName);
    t.add("ValueCaption", &Self::ValueCaption, &Self::SetValueCaption);
    t.add("ColorList", &Self::ColorList, &Self::SetColorList);
    t.add("ElementClassName", &Self::ElementClassName, &Self::SetElementClassName);
    t.add("AllowAngleChange", &Self::AllowAngleChange, &Self::SetAllowAngleChange);
    t.add("AngleCHange", &Self::AngleCHange, &Self::SetAngleCHange);
}

void TSimplePointDialog::CreateForm()
{
    auto *form = AdoptFormModel<TSimplePointDialog_Form>(TSimplePointDialog::staticClass());
    // A new model knows none of the settings made so far, so the dialog hands them over; later
    // changes come through the setters.
    form->SetBounds(m_minValue, m_maxValue);
    form->SetValueCaption(m_valueCaption);
    form->SetAngleEnabled(m_allowAngleChange);
}

TSimplePointDialog_Form *TSimplePointDialog::PointForm()
{
    return dynamic_cast<TSimplePointDialog_Form *>(GetForm());
}

TIntegerListElement *TSimplePointDialog::Colors()
{
    return m_colors.getOrCreate(*this, QStringLiteral("COLORS"));
}

int TSimplePointDialog::Color() const
{
    const TIntegerListElement *colors = m_colors.get();
    // The value is a position in the colour list: with 7, 9, 12 a value of 1 gives 9, while -1, 3
    // or a missing list gives 0.
    if (!colors || m_value < 0 || m_value >= colors->GetCount())
        return 0;
    return colors->GetInteger(m_value);
}

namespace {

bool pointDialogColorName(const QString &name)
{
    return name.compare(QLatin1String("Color"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString TSimplePointDialog::GetPropertyStringByName(const QString &name) const
{
    // Color is answered from the calculation in the string, long and int getters alike, whatever
    // the letter case; other names go to the base.
    return pointDialogColorName(name) ? QString::number(Color()) : TPluvoDialog::GetPropertyStringByName(name);
}

qint64 TSimplePointDialog::GetPropertyLongIntByName(const QString &name) const
{
    return pointDialogColorName(name) ? Color() : TPluvoDialog::GetPropertyLongIntByName(name);
}

int TSimplePointDialog::GetPropertyIntByName(const QString &name) const
{
    return pointDialogColorName(name) ? Color() : TPluvoDialog::GetPropertyIntByName(name);
}

void TSimplePointDialog::SetMinValue(int v)
{
    m_minValue = v;
    // The form lifts a maximum below the minimum, but the dialog keeps both numbers as given: with
    // a maximum of 5, setting 10 here shows 10 to 10, and a later maximum of 20 shows 10 to 20.
    if (TSimplePointDialog_Form *form = PointForm())
        form->SetBounds(m_minValue, m_maxValue);
}

void TSimplePointDialog::SetMaxValue(int v)
{
    m_maxValue = v;
    if (TSimplePointDialog_Form *form = PointForm())
        form->SetBounds(m_minValue, m_maxValue);
}

void TSimplePointDialog::SetValueCaption(const QString &caption)
{
    m_valueCaption = caption;
    if (TSimplePointDialog_Form *form = PointForm())
        form->SetValueCaption(caption);
}

QString TSimplePointDialog::ColorList() const
{
    return JoinIntegerList(m_colors.get());
}

void TSimplePointDialog::SetColorList(const QString &list)
{
    TIntegerListElement *colors = Colors();
    // SetValuesString appends, so without this the old colours would stay in front and shift the
    // positions of the new ones.
    colors->FreeAll();
    colors->SetValuesString(list);
}

QString TSimplePointDialog::ElementClassName() const
{
    return m_elementClass ? m_elementClass->name : QString();
}

void TSimplePointDialog::SetElementClassName(const QString &name)
{
    // An unknown name also drops the class set before, and DoIt then leaves a bare point alone.
    m_elementClass = GetRegisteredClass(name);
    if (!m_elementClass)
        TPluvoTextMessage::CreateText(tm_AddToProtocol, this, nullptr,
                                      GetName() + QStringLiteral(": ElementClass ") + name + QStringLiteral(" not found"))
            ->Post();
}

void TSimplePointDialog::SetAllowAngleChange(bool on)
{
    m_allowAngleChange = on;
    if (TSimplePointDialog_Form *form = PointForm())
        form->SetAngleEnabled(on);
}

TGeometryElement *TSimplePointDialog::wrapPoint(TElement *point, const ClassInfo *elementClass)
{
    if (!elementClass || !elementClass->create)
        return nullptr;
    TElement *made = elementClass->create();
    auto *element = ElementAs<TGeometryElement>(made);
    if (!element) {
        // Nothing owns the object yet, so one that turns out not to be a geometry element is freed
        // here.
        delete made;
        return nullptr;
    }
    element->SetGeometry(ElementAs<TGeometry>(point));
    // The dialog holds on to the element it made until another bare point brings the next.
    m_created.replace(*this, element);
    return element;
}

void TSimplePointDialog::DoIt()
{
    TElement *input = Input();
    if (!input)
        return;
    TGeometryElement *element = nullptr;
    if (ElementAs<TPointElement>(input)) {
        element = wrapPoint(input, m_elementClass);
        if (!element)
            return;
    } else if ((element = ElementAs<TGeometryElement>(input))) {
        // An existing element supplies the starting value; a bare point starts from the one the
        // dialog holds.
        m_value = element->GetPropertyIntByName(m_valueName);
    } else {
        return;
    }
    SetOutput(element);
    // The run may destroy the element or the dialog, so both are checked through weak references
    // before further use.
    WeakRef<TGeometryElement> elementRef(element);
    if (!DontShowForm()) {
        TSimplePointDialog_Form *form = PointForm();
        if (form)
            form->SetValue(m_value);
        WeakRef<TSimplePointDialog> self(this);
        DialogDoIt();
        if (!self.get())
            return;
        if (Result() == pdStore && (form = PointForm()))
            m_value = form->Value();
    }
    element = elementRef.get();
    // Without a form there is no result to wait for and the held values are written at once; with
    // one, a result other than store leaves the attributes unwritten.
    if (!element || (!DontShowForm() && Result() != pdStore))
        return;
    element->SetPropertyIntByName(QStringLiteral("DRUH"), m_druh);
    element->SetPropertyIntByName(QStringLiteral("Znacka"), m_symbol);
    // Comes after m_value was taken from the form, so the colour matches the new value.
    element->SetPropertyIntByName(QStringLiteral("Barva"), Color());
    if (!m_valueName.isEmpty())
        element->SetPropertyIntByName(m_valueName, m_value);
}

// -------------------------------------------------------------- TopoL

void TTopolPointDialog::declareProperties(PropertyTable<TTopolPointDialog> &t)
{
    t.add("DruhyList", &Self::DruhyList, &Self::SetDruhyList);
    t.add("DruhyListAngle", &Self::DruhyListAngle, &Self::SetDruhyListAngle);
    t.add("ActiveDruhIndex", &Self::ActiveDruhIndex, &Self::SetActiveDruhIndex);
    t.writeOnly("NewDruh", &Self::SetNewDruh);
    t.add("DynamicProps", &Self::DynamicProps, &Self::SetDynamicProps);
}

void TTopolPointDialog::CreateForm()
{
    auto *form = AdoptFormModel<TTopolPointDialog_Form>(TTopolPointDialog::staticClass());
    // The base CreateForm is not called, as it would adopt its own form class, so its three
    // settings are repeated here.
    form->SetBounds(MinValue(), MaxValue());
    form->SetValueCaption(ValueCaption());
    form->SetAngleEnabled(AllowAngleChange());
    form->Topol.BindTo(this);
}

TTopolPointDialog_Form *TTopolPointDialog::TPForm()
{
    return dynamic_cast<TTopolPointDialog_Form *>(GetForm());
}

TIntegerListElement *TTopolPointDialog::Druhy()
{
    return m_druhy.getOrCreate(*this, QStringLiteral("Druhy"));
}

TIntegerListElement *TTopolPointDialog::DruhyAngle()
{
    return m_druhyAngle.getOrCreate(*this, QStringLiteral("DruhyAngle"));
}

QString TTopolPointDialog::DruhyList() const
{
    return JoinIntegerList(m_druhy.get());
}

void TTopolPointDialog::SetDruhyList(const QString &value)
{
    // Spaces around the word and its letter case do not matter, and the codes kept so far then
    // stay untouched.
    const bool all = value.trimmed().toUpper() == QLatin1String("ALL");
    if (!all)
        Druhy()->SetValuesString(value);
    TTopolDruhy *catalogue = FindTopolDruhy();
    TTopolPointDialog_Form *form = TPForm();
    if (!catalogue || !form)
        return;
    form->Topol.FillKinds(catalogue->B(), all, *Druhy());
    // The position asked for is kept apart from the list, so ActiveDruhIndex may be set before the
    // kinds arrive.
    form->Topol.SelectKind(m_activeDruhIndex);
    KindChanged();
}

QString TTopolPointDialog::DruhyListAngle() const
{
    return JoinIntegerList(m_druhyAngle.get());
}

void TTopolPointDialog::SetDruhyListAngle(const QString &value)
{
    DruhyAngle()->SetValuesString(value);
}

int TTopolPointDialog::ActiveDruhIndex() const
{
    // Answers with the form's selection, not the position last asked for, and with -1 when there
    // is no such form.
    auto *form = dynamic_cast<TTopolPointDialog_Form *>(Form());
    return form ? form->Topol.SelectedKind() : -1;
}

void TTopolPointDialog::SetActiveDruhIndex(int index)
{
    m_activeDruhIndex = index;
    if (auto *form = dynamic_cast<TTopolPointDialog_Form *>(Form())) {
        form->Topol.SelectKind(index);
        KindChanged();
    }
}

void TTopolPointDialog::KindChanged()
{
    TTopolPointDialog_Form *form = TPForm();
    if (!form || form->Topol.Kinds().isEmpty())
        return;
    const TTopolDruh *kind = form->Topol.KindAt(form->Topol.SelectedKind());
    if (!kind)
        return;
    // The form has to show the kind first, because SetNewDruh reads the colour and symbol from it
    // when it writes to the point.
    form->Topol.ShowKind(kind);
    SetPropertyStringByName(QStringLiteral("NewDruh"), QString::number(kind->KOD()));
}

void TTopolPointDialog::ColorPanelClicked()
{
    TTopolPointDialog_Form *form = TPForm();
    if (form)
        form->Topol.PickColor(form);
}

void TTopolPointDialog::applyToPoint(TElement *point, int druh, int barva, int znacka)
{
    // The point editor toggles its picture of the point on each 50: the
    // first erases it, the second draws it with the new attributes.
    WeakRef<TElement> pointRef(point);
    PostMsgToOwners(tm_Resize, nullptr, false);
    // The queue is worked off before the attributes change, so that the erasing still sees the old
    // ones; a handler may free the point meanwhile.
    ProcessPendingMessages();
    if ((point = pointRef.get())) {
        point->SetPropertyIntByName(QStringLiteral("DRUH"), druh);
        point->SetPropertyIntByName(QStringLiteral("Barva"), barva);
        point->SetPropertyIntByName(QStringLiteral("Znacka"), znacka);
    }
    PostMsgToOwners(tm_Resize, nullptr, false);
    ProcessPendingMessages();
}

void TTopolPointDialog::SetNewDruh(int code)
{
    TElement *point = Output();
    TTopolPointDialog_Form *form = TPForm();
    if (!point || !form)
        return;
    // A caption holding no number shows colour 0.
    applyToPoint(point, code, form->Topol.ColorCode().value_or(0), form->Topol.Znacka());
}

void TTopolPointDialog::DoIt()
{
    TElement *input = Input();
    if (!input)
        return;
    TTopolDruhy *catalogue = FindTopolDruhy();
    TTopolPointDialog_Form *form = TPForm();
    if (!form)
        return;
    // Empty parts are dropped, so "A,,B" gives two names; they have to be set before ReadGrid
    // runs.
    form->Topol.SetDynamicNames(m_dynamicProps.split(QLatin1Char(','), Qt::SkipEmptyParts));

    TTopolPointElement *point = nullptr;
    if (ElementAs<TPointElement>(input)) {
        auto *created = new TTopolPointElement;
        created->SetGeometry(ElementAs<TGeometry>(input));
        m_createdTopol.replace(*this, created);
        point = created;
    } else if ((point = ElementAs<TTopolPointElement>(input))) {
        if (catalogue) {
            catalogue->SetFindBDruhKod(point->Druh());
            // The element's own code goes along with the kind found, as the catalogue may have
            // none for it.
            form->Topol.SelectElementKind(catalogue->ActualDruh(), point->Druh());
        }
        form->Topol.SetColorText(point->GetPropertyStringByName(QStringLiteral("Barva")));
        form->Topol.SetZnacka(point->Znacka());
        form->Topol.ReadGrid(point);
    } else {
        return;
    }
    // Has to come before the KindChanged below, whose preview goes to the output.
    SetOutput(point);
    // What the point had before any preview.
    const int oldDruh = point->Druh(), oldBarva = point->Barva(), oldZnacka = point->Znacka();
    // False for an element made above, which is then not restored after Storno.
    const bool existing = point == input;
    if (form->Topol.SelectedKind() < 0) {
        form->Topol.SelectKind(0);
        KindChanged();
    }
    WeakRef<TTopolPointElement> pointRef(point);
    if (!DontShowForm()) {
        WeakRef<TTopolPointDialog> self(this);
        DialogDoIt();
        if (!self.get())
            return;
        point = pointRef.get();
        if (Result() != pdStore) {
            // Storno (and the other buttons) after a preview: the point
            // gets its own attributes back.
            if (point && existing &&
                (point->Druh() != oldDruh || point->Barva() != oldBarva || point->Znacka() != oldZnacka))
                applyToPoint(point, oldDruh, oldBarva, oldZnacka);
            return;
        }
    }
    if (!(point = pointRef.get()) || !(form = TPForm()))
        return;
    const TopolAttributeFields &fields = form->Topol;
    if (catalogue && fields.SelectedKind() >= 0) {
        const TTopolDruh *kind = fields.KindAt(fields.SelectedKind());
        // An entry without a kind is stored by its text: "12" stores 12, and text that is no
        // number stores 0.
        point->SetPropertyIntByName(QStringLiteral("DRUH"), kind ? kind->KOD() : fields.SelectedText().trimmed().toInt());
    }
    // Without a storable symbol the point keeps the one it has.
    if (const std::optional<qint16> znacka = fields.StorableZnacka(point->Znacka()))
        point->SetPropertyIntByName(QStringLiteral("Znacka"), *znacka);
    point->SetPropertyIntByName(QStringLiteral("Barva"), fields.ColorCode().value_or(0));
    // Needs the kind just stored: with DruhyListAngle "4,8" a point of kind 8 turns AngleCHange on
    // and one of kind 5 turns it off.
    SetAngleCHange(DruhyAngle()->ValueExists(point->Druh()));
    fields.WriteGrid(point);
}

} // namespace pluvo
