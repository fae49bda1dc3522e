/*
 * Runs the dialogs that describe a map area as a district, a water area or a typology unit. Each
 * DoIt takes the area from Input and an object to edit from Output, fills a form of named controls
 * and shows it through TPluvoDialog::DoIt. On result 1 the fields are written to the edited object
 * or to one found or made for the area, which becomes the Output; with another result the map
 * objects stay as they were. The common bases supply the caption and the colour. Objects are held
 * by weak references while the form is shown and checked again afterwards.
 */
#include "gis/forest-editing/editors/t_AreaPropertyDialogs.h"

#include "gis/models/forest/build/e_ForestMapElements.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"

namespace pluvo {

// The NOPROPS classes declare no property table. TColoredAreaPropertyDialog is one of them and
// still answers to Color, through its overridden accessors by name.
PLUVO_DEFINE_CLASS(TAreaPropertyDialog, TPluvoDialog, "t_AreaPropertyDialogs")
PLUVO_DEFINE_CLASS_NOPROPS(TColoredAreaPropertyDialog, TAreaPropertyDialog, "t_AreaPropertyDialogs")
PLUVO_DEFINE_CLASS_NOPROPS(TRevPDialog_Form, TPLUVOForm, "t_AreaPropertyDialogs")
PLUVO_DEFINE_CLASS(TRevPDialog, TAreaPropertyDialog, "t_AreaPropertyDialogs")
PLUVO_DEFINE_CLASS_NOPROPS(TVodPDialog_Form, TPLUVOForm, "t_AreaPropertyDialogs")
PLUVO_DEFINE_CLASS(TVodPDialog, TAreaPropertyDialog, "t_AreaPropertyDialogs")
PLUVO_DEFINE_CLASS_NOPROPS(TTypPDialog_Form, TPLUVOForm, "t_AreaPropertyDialogs")
PLUVO_DEFINE_CLASS(TTypPDialog, TAreaPropertyDialog, "t_AreaPropertyDialogs")

namespace {

bool apdColorName(const QString &name)
{
    return name.compare(QLatin1String("Color"), Qt::CaseInsensitive) == 0;
}

// A whole number typed into a field; 0 for any other text.
int apdInteger(const QString &text)
{
    // Spaces around the number are dropped, so " 12 " reads as 12. "12a", an empty field and a
    // number too large for int all give 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The typology fields and the properties they show, in the order the
// element is read.
struct ApdField {
    const char *control, *property;
    // Decides how the field is written: true goes through apdInteger and the int setter, so an
    // empty LES_OBL is stored as 0; false passes the text on as typed. Reading uses the string
    // getter for both kinds.
    bool integer;
};
// The order matters on reading: ed_LT comes after ed_SLT, and its change handler then replaces the
// SLT just read with the one derived from LT.
const ApdField apdTypFields[] = {
    {"ed_Vymera", "Vymera", false}, {"ed_SLT", "SLT", false},         {"ed_LT", "LT", false},
    {"ed_TVL", "TVL", false},       {"ed_LO", "LES_OBL", true},       {"ed_LOcast", "LO_CAST", false},
    {"ed_Udrzba", "Udrzba", true},  {"ed_Zmena", "Zmena", false},     {"ed_PLT", "PLT", false},
    {"ed_PLT_Nazev", "PLT_Nazev", false}, {"ed_CHS", "CHS", true},    {"ed_PCHS", "PCHS", false},
};
// The order the fields are written on OK.
const char *const apdTypWriteOrder[] = {"Vymera", "LT",  "SLT", "LES_OBL",   "LO_CAST", "Udrzba",
                                        "Zmena",  "TVL", "PLT", "PLT_Nazev", "CHS",     "PCHS"};

void apdButtons(FormControls &form, const char *deleteCaption)
{
    form.SetText(QStringLiteral("b_OK"), QStringLiteral("&OK"));
    form.SetText(QStringLiteral("b_Storno"), QStringLiteral("&Storno"));
    form.SetText(QStringLiteral("b_Delete"), QString::fromUtf8(deleteCaption));
}

} // namespace

// ------------------------------------------------------------- the base

void TAreaPropertyDialog::declareProperties(PropertyTable<TAreaPropertyDialog> &t)
{
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("NewObjectText", &Self::NewObjectText, &Self::SetNewObjectText);
    t.add("OldObjectText", &Self::OldObjectText, &Self::SetOldObjectText);
}

// Needs the form to exist, as GetForm is used unchecked; each DoIt fetches its form first.
// Deleting makes sense only for an object that is already there, so the button takes no input for
// a new one.
void TAreaPropertyDialog::prepareCaption(FormControls &controls, bool existing)
{
    GetForm()->SetCaption((existing ? m_oldObjectText : m_newObjectText) + m_comment);
    controls.SetControlEnabled(QStringLiteral("b_Delete"), existing);
}

// ------------------------------------------------------- coloured ones

QString TColoredAreaPropertyDialog::GetPropertyStringByName(const QString &name) const
{
    return apdColorName(name) ? QString::number(m_color) : TAreaPropertyDialog::GetPropertyStringByName(name);
}

void TColoredAreaPropertyDialog::SetPropertyStringByName(const QString &name, const QString &value)
{
    // Text that is not a number sets the colour to 0 instead of leaving the old one. Names other
    // than Color go on to the base class.
    if (apdColorName(name))
        m_color = apdInteger(value);
    else
        TAreaPropertyDialog::SetPropertyStringByName(name, value);
}

int TColoredAreaPropertyDialog::GetPropertyIntByName(const QString &name) const
{
    return apdColorName(name) ? m_color : TAreaPropertyDialog::GetPropertyIntByName(name);
}

void TColoredAreaPropertyDialog::SetPropertyIntByName(const QString &name, int value)
{
    if (apdColorName(name))
        m_color = value;
    else
        TAreaPropertyDialog::SetPropertyIntByName(name, value);
}

// ------------------------------------------------------------ districts

TRevPDialog_Form::TRevPDialog_Form()
{
    SetText(QStringLiteral("l_Cislo"), QString::fromUtf8("číslo:"));
    SetText(QStringLiteral("l_Nazev"), QString::fromUtf8("název:"));
    // A number field left untouched gives 0, which DoIt looks up like any other district number.
    SetText(QStringLiteral("ed_Cislo"), QStringLiteral("0"));
    apdButtons(*this, "Zrušit plochu");
}

void TRevPDialog::declareProperties(PropertyTable<TRevPDialog> &t)
{
    t.add("LayerName", &Self::LayerName, &Self::SetLayerName);
}

void TRevPDialog::CreateForm()
{
    RevForm();
}

namespace {

// Returns the first district with the number in child order, or null when there is none or no
// layer. `except` keeps an edited district from being found as its own duplicate.
Tgis_LS *apdDistrictNumbered(TEntity *layer, int number, const Tgis_LS *except = nullptr)
{
    if (!layer)
        return nullptr;
    for (TElement *child : layer->Children())
        if (auto *district = ElementAs<Tgis_LS>(child); district && district != except && district->Cislo() == number)
            return district;
    return nullptr;
}

} // namespace

// The number identifies a district within the layer. A new area given a number already in use
// joins that district, and an edited district given another's number is merged into it. A free
// number makes a new district or renumbers the edited one.
void TRevPDialog::DoIt()
{
    TRevPDialog_Form *form = RevForm();
    auto *edited = ElementAs<Tgis_LS>(Output());
    SetNewObject(!edited);
    prepareCaption(*form, edited);
    if (edited) {
        form->SetText(QStringLiteral("ed_Nazev"), edited->Nazev());
        form->SetText(QStringLiteral("ed_Cislo"), QString::number(edited->Cislo()));
    }
    const WeakRef<TRevPDialog> self(this);
    const WeakRef<Tgis_LS> editedRef(edited);
    const WeakRef<TElement> inputRef(Input());
    TPluvoDialog::DoIt();
    // The dialog itself is tested first, because Result and RevForm may not be called once it is
    // gone. The form is fetched again rather than trusting the pointer from before the dialog.
    if (!self.get() || Result() != 1 || (edited && !editedRef.get()) || !(form = RevForm()))
        return;
    // A name that finds no level leaves the layer set earlier in place. If there is none either,
    // no existing district can be found.
    if (TEntity *layer = LevelOfCommandLine(m_layerName))
        m_layer = layer;
    // The number is held to 0..1000: "5000" becomes 1000, "-3" and "abc" become 0.
    const int number = std::clamp(apdInteger(form->Text(QStringLiteral("ed_Cislo"))), 0, 1000);
    const QString name = form->Text(QStringLiteral("ed_Nazev"));
    TEntity *layer = m_layer.get();
    Tgis_LS *district = edited;
    if (!edited) {
        // A district found here takes the area and keeps its own name and colour; the typed name
        // is used only for one made below.
        district = apdDistrictNumbered(layer, number);
        if (!district) {
            district = new Tgis_LS;
            district->SetCislo(number);
            district->SetNazev(name);
            district->SetBarva(Color());
            district->SetZnacka(1);
            keepCreated(district);
        }
        if (auto *area = ElementAs<TGeometry>(inputRef.get()))
            district->AddGeometry(area);
    } else if (edited->Cislo() != number) {
        if (Tgis_LS *other = apdDistrictNumbered(layer, number, edited)) {
            if (TGeometry *geometry = edited->Geometry()) {
                if (auto *multi = ElementAs<TMultiAreaElement>(geometry)) {
                    // The loop walks a copy of the list, so it does not depend on the children
                    // staying in place while AddGeometry hands them to the other district.
                    const std::vector<TElement *> parts(multi->Children());
                    for (TElement *part : parts)
                        if (auto *area = ElementAs<TGeometry>(part))
                            other->AddGeometry(area);
                } else {
                    other->AddGeometry(geometry);
                }
                // The edited district lets go of its geometry before it is freed below.
                edited->SetGeometry(nullptr);
            }
            // Output still refers to the edited district, so it is cleared before that is freed.
            // The layer cannot be null here, since without one no other district would have been
            // found.
            SetOutput(nullptr);
            layer->FreeElement(edited);
            district = other;
        } else {
            edited->SetCislo(number);
        }
    }
    // After a merge this renames the district that took the areas over. `edited` may already be
    // freed at this point, so it is only tested and not dereferenced.
    if (edited)
        district->SetNazev(name);
    SetOutput(district);
}

// ---------------------------------------------------------------- water

TVodPDialog_Form::TVodPDialog_Form()
{
    SetWidth(238);
    SetHeight(99);
    SetText(QStringLiteral("l_REKA_NADRZ"), QStringLiteral("REKA_NADRZ:"));
    SetText(QStringLiteral("l_Plocha"), QStringLiteral("Plocha:"));
    apdButtons(*this, "&Zrušit plochu");
}

void TVodPDialog::declareProperties(PropertyTable<TVodPDialog> &t)
{
    t.add("BigFrame", &Self::BigFrame, &Self::SetBigFrame);
    t.add("Frame", &Self::Frame, &Self::SetFrame);
    t.add("Group", &Self::Group, &Self::SetGroup);
    t.add("Symbol", &Self::Symbol, &Self::SetSymbol);
    // Names the property that ed_Name is read from and written to.
    t.add("DynamicProp", &Self::DynamicProp, &Self::SetDynamicProp);
}

void TVodPDialog::CreateForm()
{
    VodForm();
}

void TVodPDialog::DoIt()
{
    auto *area = ElementAs<TAreaElement>(Input());
    if (!area)
        return;
    TVodPDialog_Form *form = VodForm();
    auto *existing = ElementAs<TGeometryElement>(Output());
    SetNewObject(!existing);
    // The area is divided by 10000, so 25000 shows as 2.5; the typology dialog shows its area
    // undivided.
    form->SetText(QStringLiteral("l_Area"), FormatUpTo4Decimals(area->GetArea() / 10000));
    prepareCaption(*form, existing);
    if (existing) {
        // The name is kept in the element's properties, so an edited object of another class ends
        // the run before the dialog is shown.
        auto *topol = ElementAs<TTopolAreaElement>(existing);
        if (!topol)
            return;
        TProperties *props = topol->Properties();
        form->SetText(QStringLiteral("ed_Name"), props ? props->GetPropertyStringByName(m_dynamicProp) : QString());
    }
    const WeakRef<TVodPDialog> self(this);
    const WeakRef<TAreaElement> areaRef(area);
    const WeakRef<TGeometryElement> existingRef(existing);
    TPluvoDialog::DoIt();
    if (!self.get() || Result() != 1 || !(form = VodForm()))
        return;
    auto *element = ElementAs<TTopolAreaElement>(existingRef.get());
    // An edited element that vanished while the dialog was open ends the run. Without this test
    // the code below would take it for a new area and make a second object.
    if (existing && !element)
        return;
    if (!element) {
        if (!areaRef.get())
            return;
        element = new TTopolAreaElement;
        element->AddGeometry(areaRef.get());
        // Group, colour and symbol are narrowed to 16 bits, so they have to lie within
        // -32768..32767.
        element->SetDruh(qint16(m_group));
        element->SetBarva(qint16(Color()));
        element->SetZnacka(qint16(m_symbol));
        keepCreated(element);
    }
    // An existing element may have no properties either, and the name is written through them
    // below.
    if (!element->Properties())
        element->SetProperties(new TDynamicProperties);
    SetOutput(element);
    element->Properties()->SetPropertyStringByName(m_dynamicProp, form->Text(QStringLiteral("ed_Name")));
}

// ------------------------------------------------------------- typology

TTypPDialog_Form::TTypPDialog_Form()
{
    SetWidth(233);
    SetHeight(310);
    SetText(QStringLiteral("l_Zmena"), QString::fromUtf8("Změna:"));
    apdButtons(*this, "Zrušit plochu");
}

// SLT is the first two characters of LT: "3K1" gives "3K". Any SLT typed before is overwritten,
// and a shorter LT is copied whole.
void TTypPDialog_Form::ed_LTChange()
{
    SetText(QStringLiteral("ed_SLT"), Text(QStringLiteral("ed_LT")).left(2));
}

// Keeps the text on one line and shows its length in the label. Lines are joined with nothing
// between them, so "ab\r\ncd" becomes "abcd" and the label ends in [4].
void TTypPDialog_Form::ed_ZmenaChange()
{
    // If the window answers the SetText below with another change event, that nested call ends
    // here.
    if (m_zmenaGuard)
        return;
    m_zmenaGuard = true;
    QString text = Text(QStringLiteral("ed_Zmena"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1) {
        QString joined;
        for (const QString &line : lines)
            joined += line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
        text = joined;
        SetText(QStringLiteral("ed_Zmena"), text);
    }
    SetText(QStringLiteral("l_Zmena"), QString::fromUtf8("Změna [%1]").arg(text.size()));
    m_zmenaGuard = false;
}

void TTypPDialog::declareProperties(PropertyTable<TTypPDialog> &t)
{
    t.add("BigFrame", &Self::BigFrame, &Self::SetBigFrame);
    t.add("Frame", &Self::Frame, &Self::SetFrame);
}

void TTypPDialog::CreateForm()
{
    TypForm();
}

void TTypPDialog::DoIt()
{
    auto *area = ElementAs<TAreaElement>(Input());
    if (!area)
        return;
    TTypPDialog_Form *form = TypForm();
    auto *existing = ElementAs<TGeometryElement>(Output());
    SetNewObject(!existing);
    form->SetText(QStringLiteral("l_Area"), FormatUpTo4Decimals(area->GetArea()));
    prepareCaption(*form, existing);
    if (existing) {
        for (const ApdField &f : apdTypFields) {
            form->SetText(QString::fromLatin1(f.control),
                          existing->GetPropertyStringByName(QString::fromLatin1(f.property)));
            // Setting a control's text only stores it, so the handlers that derive SLT and the
            // length label are called by hand.
            if (f.control == std::string_view("ed_LT"))
                form->ed_LTChange();
            else if (f.control == std::string_view("ed_Zmena"))
                form->ed_ZmenaChange();
        }
    } else {
        form->SetText(QStringLiteral("ed_TVL"), QStringLiteral("  -"));
    }
    const WeakRef<TTypPDialog> self(this);
    const WeakRef<TAreaElement> areaRef(area);
    const WeakRef<TGeometryElement> existingRef(existing);
    TPluvoDialog::DoIt();
    if (!self.get() || Result() != 1 || !(form = TypForm()))
        return;
    TGeometryElement *element = existingRef.get();
    // As with water, a vanished element must not be mistaken for a new area.
    if (existing && !element)
        return;
    if (!element) {
        if (!areaRef.get())
            return;
        auto *made = new Tgis_LT;
        made->AddGeometry(areaRef.get());
        keepCreated(made);
        element = made;
    }
    SetOutput(element);
    // Each property is looked up in the field table. A field added only to that table would be
    // shown but not saved, and a name added only to the write order matches nothing and is
    // skipped.
    for (const char *property : apdTypWriteOrder) {
        const QString name = QString::fromLatin1(property);
        for (const ApdField &f : apdTypFields)
            if (name == QLatin1String(f.property)) {
                const QString text = form->Text(QString::fromLatin1(f.control));
                if (f.integer)
                    element->SetPropertyIntByName(name, apdInteger(text));
                else
                    element->SetPropertyStringByName(name, text);
            }
    }
    // The form has no colour or hatch: a new area takes the typology's,
    // an existing one keeps what it is drawn with.
    if (!existing) {
        element->SetPropertyStringByName(QStringLiteral("Barva"), QStringLiteral("9"));
        element->SetPropertyStringByName(QStringLiteral("ZNACKA"), QStringLiteral("1"));
    }
}

} // namespace pluvo
