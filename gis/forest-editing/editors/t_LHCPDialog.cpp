/*
 * Files a drawn area in the forest model as a stand, or with DET on as a group within a stand,
 * from what a person enters in the dialog. DoIt takes the area from Input and the unit to edit
 * from Output; prepareForm fills the form, the dialog runs, readEntries turns the texts into
 * Entries, and fileGroup or fileStand finds, makes, merges or moves the unit. Surveyor and dynamic
 * properties follow, written to the filed unit. The forest model's current levels are shared
 * state: both the form's filling and the filing set them from the top level down.
 */
#include "gis/forest-editing/editors/t_LHCPDialog.h"

#include "gis/models/forest/t_ForestModelSelector.h"
#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/e_World.h"
#include "platform/editing/dialogs/TopolAttributeFields.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"

#include "platform/port/ui/Host.h"
#include <QFileInfo>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TLHCPDIalog_Form, TPLUVOForm, "t_LHCPDialog")
PLUVO_DEFINE_CLASS(TLHCPDialog, TPluvoDialog, "t_LHCPDialog")

namespace {

const QString lhcpUnknown = QStringLiteral("---");

// A whole number typed into a field: blanks around it are allowed.
bool lhcpInteger(const QString &text, int &value)
{
    bool ok = false;
    // toInt writes 0 on failure, so value is overwritten even when the text is refused. " 12 "
    // gives 12; an empty text, "12a", "1.5" and a number too large for int all return false.
    value = text.trimmed().toInt(&ok);
    return ok;
}

// An area in hectares: blank reads 0; a decimal comma is taken as a point.
bool lhcpHectares(const QString &text, double &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    value = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

QString lhcpRefusal(const char *field)
{
    // The field name is passed as UTF-8 bytes, because names such as "Oddělení" have letters
    // outside ASCII.
    return QStringLiteral("Pole „%1“ musí obsahovat celé číslo.").arg(QString::fromUtf8(field));
}

// The part of the unit's geometry that is the area, removed from it.
void lhcpTakeAreaOut(Tgis_ForestUnit *unit, TAreaElement *area)
{
    // Two shapes are handled: the area is the unit's whole geometry, which is then cleared, or one
    // part of a multi-area, which is updated after the removal. With other geometry the unit stays
    // as it is.
    TGeometry *geometry = unit->Geometry();
    if (geometry == area)
        unit->SetGeometry(nullptr);
    else if (auto *multi = ElementAs<TMultiAreaElement>(geometry)) {
        multi->RemoveElement(area);
        multi->Update();
    }
}

// Moves the whole geometry of one unit to another; the first keeps none.
void lhcpMergeGeometry(Tgis_ForestUnit *from, Tgis_ForestUnit *into)
{
    TGeometry *geometry = from->Geometry();
    // A unit without geometry has nothing to hand over, so neither unit is touched.
    if (!geometry)
        return;
    into->AddGeometry(geometry);
    from->SetGeometry(nullptr);
}

} // namespace

// ----------------------------------------------------------------- form

TLHCPDIalog_Form::TLHCPDIalog_Form()
{
    SetWidth(250);
    SetAutoSize(true);
    // These texts stand until prepareForm runs; it rewrites the parcel labels, the area count and
    // l_Kval for the area at hand, so a form used again starts from them and not from the previous
    // unit.
    SetText(QStringLiteral("l_AreaCount"), QStringLiteral("1"));
    SetText(QStringLiteral("l_Kval"), QStringLiteral("-"));
    SetText(QStringLiteral("l_Svym"), lhcpUnknown);
    for (const char *label : {"l_ku", "l_SKP", "l_katparkod", "l_vlastnik"})
        SetText(QString::fromLatin1(label), lhcpUnknown);
    // Without a file of schemes its only item: the dialog's own order.
    SetText(QStringLiteral("combo_PK"), QStringLiteral("Výchozí"));
    SetItems(QStringLiteral("combo_PK"), {QStringLiteral("Výchozí")});
    SetControlVisible(QStringLiteral("combo_PKD"), false);
    SetControlVisible(QStringLiteral("p_Achtung"), false);
    SetText(QStringLiteral("p_Achtung"), QStringLiteral("! ! ! SKP nenalezena ! ! !"));
    SetItems(QStringLiteral("Combo_TaxPro"),
             {QStringLiteral("ODD"), QStringLiteral("DIL"), QStringLiteral("POR")});
    SetText(QStringLiteral("Combo_TaxPro"), QStringLiteral("ODD"));
    SetText(QStringLiteral("l_User"), QStringLiteral("..."));
    SetText(QStringLiteral("ed_VS"), QStringLiteral("1"));
    SetText(QStringLiteral("ed_LVS"), QStringLiteral("0"));
    SetControlVisible(QStringLiteral("Sh_Ifer"), false);
    SetControlVisible(QStringLiteral("PanelDynamic"), false);
    SetHint(QStringLiteral("combo_PK"), QStringLiteral("Pohyb kurzoru v dialogu"));
    ApplyCursorScheme({});
}

int TLHCPDIalog_Form::MezBezlesi() const
{
    // A blank or unreadable box gives 100. DoIt copies the result into the dialog's m_mezBezlesi
    // after each run, so clearing the box sets the remembered value to 100 as well.
    int value = 0;
    return lhcpInteger(Text(QStringLiteral("ed_MezBezlesi")), value) ? value : 100;
}

void TLHCPDIalog_Form::SetDynamicProps(const QStringList &names)
{
    // The rows are rebuilt with empty values, so values must be set after the names. prepareForm
    // keeps this order; for a new unit the values stay empty until typed.
    m_grid.clear();
    for (const QString &name : names)
        m_grid.append({name, QString()});
    SetControlVisible(QStringLiteral("PanelDynamic"), !names.isEmpty());
}

QStringList TLHCPDIalog_Form::DynamicPropNames() const
{
    QStringList names;
    for (const auto &row : m_grid)
        names << row.first;
    return names;
}

QString TLHCPDIalog_Form::GetDynamicProp(const QString &name) const
{
    // The first row of that name answers, and an unknown name reads as an empty text.
    // SetDynamicProp searches the same way, so with a duplicate name both reach the first row
    // only.
    for (const auto &row : m_grid)
        if (row.first == name)
            return row.second;
    return QString();
}

void TLHCPDIalog_Form::SetDynamicProp(const QString &name, const QString &value)
{
    // A name without a row is dropped silently: rows are made by SetDynamicProps alone.
    for (auto &row : m_grid)
        if (row.first == name) {
            row.second = value;
            return;
        }
}

// --------------------------------------------------------------- dialog

void TLHCPDialog::declareProperties(PropertyTable<TLHCPDialog> &t)
{
    t.add("DET", &Self::DET, &Self::SetDET);
    t.add("Frame", &Self::Frame, &Self::SetFrame);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("NewObjectText", &Self::NewObjectText, &Self::SetNewObjectText);
    t.add("OldObjectText", &Self::OldObjectText, &Self::SetOldObjectText);
    t.add("KATSList", &Self::KATSList, &Self::SetKATSList);
    t.add("DynamicProps", &Self::DynamicProps, &Self::SetDynamicProps);
    t.add("MezBezlesi", &Self::MezBezlesi, &Self::SetMezBezlesi);
    t.add("ZAKColor", &Self::ZAKColor, &Self::SetZAKColor);
    t.add("ColorList", &Self::ColorList, &Self::SetColorList);
    t.add("Ifer_ColorList", &Self::Ifer_ColorList, &Self::SetIfer_ColorList);
    t.add("Ifer_SrafaList", &Self::Ifer_SrafaList, &Self::SetIfer_SrafaList);
    t.add("Ifer_PorostList", &Self::Ifer_PorostList, &Self::SetIfer_PorostList);
    t.add("Ifer", &Self::Ifer, &Self::SetIfer);
    t.add("User", &Self::User, &Self::SetUser);
    t.add("UserScript", &Self::UserScript, &Self::SetUserScript);
    t.writeOnly("UserText", &Self::SetUserText);
    // Read-only because Color() computes it from the mode, the typed number and the lists; there
    // is no field of its own to set.
    t.readOnly("Color", &Self::Color);
    t.add("EdBarva", &Self::EdBarva, &Self::SetEdBarva).stored(false);
    t.add("EdSrafa", &Self::EdSrafa, &Self::SetEdSrafa).stored(false);
    t.add("EdVs", &Self::EdVs, &Self::SetEdVs).stored(false);
    t.readOnly("Porost", &Self::Porost);
    t.readOnly("Skupina", &Self::Skupina);
    t.add("CursorMovingName", &Self::CursorMovingName, &Self::SetCursorMovingName);
    t.add("CursorMoving", &Self::CursorMoving, &Self::SetCursorMoving);
    t.add("txLHC", &Self::txLHC, &Self::SettxLHC);
    t.add("txLS", &Self::txLS, &Self::SettxLS);
    t.add("txOddeleni", &Self::txOddeleni, &Self::SettxOddeleni);
    t.add("txDilec", &Self::txDilec, &Self::SettxDilec);
    t.add("txPorost", &Self::txPorost, &Self::SettxPorost);
    t.add("txTaxator", &Self::txTaxator, &Self::SettxTaxator);
    t.add("txTaxPro", &Self::txTaxPro, &Self::SettxTaxPro);
    t.writeOnly("IferChange", &Self::setIferChange);
    t.writeOnly("UserChange", &Self::setUserChange);
    t.writeOnly("ShowColor", &Self::SetShowColor);
    t.add("ARE", &Self::ARE, &Self::SetARE).stored(false);
    t.add("GFrame", &Self::GFrame, &Self::SetGFrame).stored(false);
}

void TLHCPDialog::setIferChange(bool)
{
    // The value written is ignored: setting IferChange to false runs the handler just as true
    // does. UserChange works the same way.
    IferChange();
}

void TLHCPDialog::setUserChange(bool)
{
    UserChange();
}

namespace {

TLHCPDialog::PreviewFrameFactory &lhcpPreviewFactory()
{
    // One factory serves every dialog. Being local to the function, it is constructed at the first
    // call, so it can be set from another file's static initialisation whatever the order.
    static TLHCPDialog::PreviewFrameFactory factory;
    return factory;
}

} // namespace

void TLHCPDialog::CreateForm()
{
    auto *form = AdoptFormModel<TLHCPDIalog_Form>(TLHCPDialog::staticClass());
    form->SetIsPossibleToClose(false);
    // The cursor schemes are the keys of section PK, in file order.
    const IniFile schemes(ExpandProgramPath(QString::fromLatin1(LHCPSchemesFile)));
    // The constructor's single item "Výchozí" is replaced only when the section has at least one
    // key; with a missing file or an empty section the box keeps it.
    if (schemes.exists()) {
        const QStringList names = schemes.ReadSection(QStringLiteral("PK"));
        if (!names.isEmpty())
            form->SetItems(QStringLiteral("combo_PK"), names);
    }
    // Called for its effect: the sample area exists before the preview frame is made, so the
    // factory can already draw it. With no factory set the dialog works without a preview.
    ARE();
    if (const PreviewFrameFactory &make = lhcpPreviewFactory())
        SetGFrame(make(*this));
}

void TLHCPDialog::SetPreviewFrameFactory(PreviewFrameFactory factory)
{
    lhcpPreviewFactory() = std::move(factory);
}

void TLHCPDialog::SetGFrame(TTool *frame)
{
    // Setting the frame already held does nothing, so replace is not called with its own current
    // child.
    if (frame != m_gframe.get())
        m_gframe.replace(*this, frame);
}

void TLHCPDialog::RedrawPreview()
{
    if (TTool *frame = GFrame())
        frame->DoIt();
}

TTopolAreaElement *TLHCPDialog::ARE()
{
    // Made at the first request and then reused, so callers may change its colour and hatch in
    // place. Color() reads m_are directly instead, since a const getter must not create it.
    if (!m_are.get()) {
        // A square of 1 km round the origin, drawn in the swatch.
        auto *line = new TPolyLineElement;
        // The first point comes again as the fifth, which closes the ring: the sides run from -500
        // to 500, 1000 units each.
        for (const auto &[x, y] : {std::pair{-500, -500}, {-500, 500}, {500, 500}, {500, -500}, {-500, -500}})
            line->AddXY(x, y);
        // The boxes are computed from the inside out: the line's first, once its points are in,
        // then that of the border built on it.
        line->RecalculateRect();
        auto *border = new TPolyLineAreaElement;
        border->AddPolyLine(line, true);
        // Its box too: a renderer skips an area whose box is empty.
        border->RecalculateRect();
        auto *area = new TTopolAreaElement;
        area->SetName(QStringLiteral("ARE"));
        area->SetZnacka(1);
        area->SetBarva(15);
        area->AddGeometry(border);
        m_are.replace(*this, area);
    }
    return m_are.get();
}

void TLHCPDialog::SetARE(TTopolAreaElement *area)
{
    m_are.replace(*this, area);
}

TLHCPDIalog_Form *TLHCPDialog::LHCForm()
{
    return dynamic_cast<TLHCPDIalog_Form *>(GetForm());
}

TIntegerListElement *TLHCPDialog::Colors()
{
    return m_colors.getOrCreate(*this, QStringLiteral("COLORS"));
}

TIntegerListElement *TLHCPDialog::Ifer_Colors()
{
    return m_iferColors.getOrCreate(*this, QStringLiteral("IFER_COLORS"));
}

TIntegerListElement *TLHCPDialog::Ifer_Srafy()
{
    return m_iferSrafy.getOrCreate(*this, QStringLiteral("IFER_SRAFY"));
}

namespace {

void lhcpSetList(TIntegerListElement *list, const QString &text)
{
    // The old values go first, so the list holds only what the text gives and setting the same
    // text twice does not double it.
    list->FreeAll();
    list->SetValuesString(text);
}

} // namespace

QString TLHCPDialog::ColorList() const
{
    return JoinIntegerList(m_colors.get());
}
void TLHCPDialog::SetColorList(const QString &list)
{
    lhcpSetList(Colors(), list);
}
QString TLHCPDialog::Ifer_ColorList() const
{
    return JoinIntegerList(m_iferColors.get());
}
void TLHCPDialog::SetIfer_ColorList(const QString &list)
{
    lhcpSetList(Ifer_Colors(), list);
}
QString TLHCPDialog::Ifer_SrafaList() const
{
    return JoinIntegerList(m_iferSrafy.get());
}
void TLHCPDialog::SetIfer_SrafaList(const QString &list)
{
    lhcpSetList(Ifer_Srafy(), list);
}

TForestModelSelector *TLHCPDialog::FMSelector()
{
    return m_fmSelector.getOrCreate(*this);
}

TParcelModelSelector *TLHCPDialog::PMSelector()
{
    return m_pmSelector.getOrCreate(*this);
}

Tgis_Taxator_Collection *TLHCPDialog::Taxators() const
{
    return ElementAs<Tgis_Taxator_Collection>(FindModelInProjectData(Tgis_Taxator_Collection::staticClass()));
}

bool TLHCPDialog::ChangeAreaOnly()
{
    // Without a form the answer is false, and the setter below then has no effect: the state lives
    // in the check box alone.
    TLHCPDIalog_Form *form = LHCForm();
    return form && form->Checked(QStringLiteral("cb_AreaOnly"));
}

void TLHCPDialog::SetChangeAreaOnly(bool on)
{
    if (TLHCPDIalog_Form *form = LHCForm())
        form->SetChecked(QStringLiteral("cb_AreaOnly"), on);
}

// The modes are tried in order: user colour from the sample area, then the form's IferColor, then
// the colour list indexed by ed_VS. With colours 5, 7, 9 a typed 2 gives 9, while 3 or -1 is out
// of range and gives 0. So does a missing list, sample area or form in its branch, and 0 alone
// does not tell a colour from a failure.
int TLHCPDialog::Color() const
{
    if (m_user)
        return m_are.get() ? m_are->Barva() : 0;
    if (m_ifer) {
        auto *form = dynamic_cast<TLHCPDIalog_Form *>(const_cast<TLHCPDialog *>(this)->GetForm());
        return form ? form->IferColor() : 0;
    }
    const TIntegerListElement *colors = m_colors.get();
    const int vs = EdVs();
    if (!colors || vs < 0 || vs >= colors->GetCount())
        return 0;
    return colors->GetInteger(vs);
}

namespace {

QString lhcpFormText(const TLHCPDialog &dialog, const char *control)
{
    // The form is fetched through GetForm, which needs a non-const dialog; the cast serves this
    // call, and the control is only read. With no form the text is empty, which the integer
    // getters turn into their fallbacks.
    auto *form = dynamic_cast<TLHCPDIalog_Form *>(const_cast<TLHCPDialog &>(dialog).GetForm());
    return form ? form->Text(QString::fromLatin1(control)) : QString();
}

bool lhcpColorName(const QString &name)
{
    return name.compare(QLatin1String("Color"), Qt::CaseInsensitive) == 0;
}

} // namespace

int TLHCPDialog::EdVs() const
{
    int value = 0;
    // An unreadable text counts as 0, so Color() then takes the first entry of the colour list.
    return lhcpInteger(lhcpFormText(*this, "ed_VS"), value) ? value : 0;
}

void TLHCPDialog::SetEdVs(int v)
{
    if (TLHCPDIalog_Form *form = LHCForm())
        form->SetText(QStringLiteral("ed_VS"), QString::number(v));
}

int TLHCPDialog::EdSrafa() const
{
    int value = 0;
    // The fallback here is 1, unlike EdVs; readEntries does not use this getter and reads a blank
    // hatch as 0.
    return lhcpInteger(lhcpFormText(*this, "ed_Srafa"), value) ? value : 1;
}

void TLHCPDialog::SetEdSrafa(int v)
{
    if (TLHCPDIalog_Form *form = LHCForm())
        form->SetText(QStringLiteral("ed_Srafa"), QString::number(v));
    // The sample area is changed even when there is no form. The redraw has to come after it, or
    // the preview would still show the old hatch.
    ARE()->SetZnacka(qint16(v));
    RedrawPreview();
}

QString TLHCPDialog::Porost() const
{
    return lhcpFormText(*this, "ed_Porost");
}
QString TLHCPDialog::Skupina() const
{
    return lhcpFormText(*this, "ed_Skupina");
}

QString TLHCPDialog::GetPropertyStringByName(const QString &name) const
{
    // "Color" is matched in any letter case and answered here; other names go to the base class.
    // The three typed getters share this rule, so a script gets the same number whichever type it
    // asks for.
    return lhcpColorName(name) ? QString::number(Color()) : TPluvoDialog::GetPropertyStringByName(name);
}

qint64 TLHCPDialog::GetPropertyLongIntByName(const QString &name) const
{
    return lhcpColorName(name) ? Color() : TPluvoDialog::GetPropertyLongIntByName(name);
}

int TLHCPDialog::GetPropertyIntByName(const QString &name) const
{
    return lhcpColorName(name) ? Color() : TPluvoDialog::GetPropertyIntByName(name);
}

// ------------------------------------------------------------- the run

struct TLHCPDialog::Entries {
    // Numbers stay 0 where the box was blank. The levels from LHC down to the stand are used for
    // filing only when allLevels is set, so a 0 from a blank box does not become a designation.
    int lhc = 0, ls = 0, oddeleni = 0;
    QString dilec, porost, skupina;
    QString taxator, taxPro;
    double vymera = 0;
    int vs = 0, lvs = 0, srafa = 0;
    QString kats, zvlStatut, katPoznamka;
    bool allLevels = false;
    bool areaOnly = false;
};

// Fills the form in a fixed order: models and item lists, the parcel group under the area, the
// data of the new or edited unit, then ModelChanged. The model's current units have to be set
// before that last call, because it is how the form learns of them. Without a forest model the
// parts that need one are skipped.
void TLHCPDialog::prepareForm(TLHCPDIalog_Form &form, TAreaElement *area, Tgis_ForestUnit *unit)
{
    TForestModelSelector *fms = FMSelector();
    TParcelModelSelector *pms = PMSelector();
    // Each selector looks for its input first; the models read from them just below depend on it.
    fms->FindInput();
    pms->FindInput();
    Tgis_ForestModel *model = fms->ForestModel();
    if (Tgis_ParcelModel *parcels = pms->ParcelModel())
        parcels->SetUpdateAll(true);
    // A group lies within a stand, so in this mode the selector is told to look for the stand
    // under the area.
    if (m_det)
        fms->SetFrameClassName(QStringLiteral("Tgis_Porost"));

    form.SetItems(QStringLiteral("ed_NewKAT"), m_katsList.split(QLatin1Char(','), Qt::SkipEmptyParts));
    // Empty parts are skipped: "A,,B" gives two rows, and an empty list hides the panel.
    form.SetDynamicProps(m_dynamicProps.split(QLatin1Char(','), Qt::SkipEmptyParts));
    form.SetFModel(model);
    form.SetTaxators(Taxators());
    form.SetNewObject(NewObject());
    form.SetControlVisible(QStringLiteral("Panel_Skupina"), m_det);
    form.SetText(QStringLiteral("ed_MezBezlesi"), QString::number(m_mezBezlesi));
    form.SetChecked(QStringLiteral("cb_user"), m_user);
    if (m_user)
        PostScript(QString::fromLatin1(LHCPGetUserScript));
    form.SetChecked(QStringLiteral("cb_Ifer"), m_ifer);

    // The parcel group under the area.
    pms->SetX(area->GetX());
    pms->SetY(area->GetY());
    // The position and the mode of selection must be set before DoIt, which does the search that
    // ActualSkupinaParcel then reports.
    pms->SetSelectByParcely(true);
    pms->DoIt();
    Tgis_SkupinaParcel *group = pms->ActualSkupinaParcel();
    // Kept for the filing after the dialog closes: fileGroup and fileStand link the unit to this
    // parcel group. Null shows the warning panel p_Achtung and leaves the unit's link alone.
    m_parcelGroup = group;
    for (const char *label : {"l_ku", "l_SKP", "l_katparkod", "l_vlastnik"}) {
        form.SetText(QString::fromLatin1(label), lhcpUnknown);
        form.SetFontColor(QString::fromLatin1(label), fcBlue);
    }
    form.SetText(QStringLiteral("l_Kval"), QStringLiteral("-"));
    form.SetText(QStringLiteral("l_Svym"), lhcpUnknown);
    form.SetControlVisible(QStringLiteral("p_Achtung"), !group);
    const char *parcelFields[] = {"ed_KU", "ed_SkParc", "ed_Kategorie", "ed_Vlastnik"};
    // The second entry is empty because that box takes the group's own name, not a property; the
    // loop never asks for it. Without a group the four boxes are cleared, so nothing from an
    // earlier area remains.
    const char *parcelValues[] = {"KU_KOD", "", "KATPAR_KOD", "VLASTNIK"};
    for (int i = 0; i < 4; ++i) {
        QString value;
        if (group)
            value = i == 1 ? group->GetName()
                           : group->GetPropertyStringByName(QString::fromLatin1(parcelValues[i]));
        form.SetText(QString::fromLatin1(parcelFields[i]), value);
    }

    if (!unit) {
        form.SetCaption(m_newObjectText + m_comment);
        // A blank is a valid entry here: lhcpHectares trims it and reads 0.
        form.SetText(QStringLiteral("ed_Vymera"), QStringLiteral(" "));
        if (m_det && model) {
            fms->SetX(area->GetX());
            fms->SetY(area->GetY());
            fms->DoIt();
            // The stand found gives the whole chain above it, set from the top down, so the new
            // group starts with its designation. Where no stand lies there, the management unit is
            // cleared instead, and the form does not offer the levels of an earlier run.
            if (auto *stand = ElementAs<Tgis_Porost>(fms->ActualFrame())) {
                model->SetActualLHC(stand->Get_LHC());
                model->SetActualLS(stand->Get_LS());
                model->SetActualOddeleni(stand->Get_Oddeleni());
                model->SetActualDilec(stand->Get_Dilec());
                model->SetActualPorost(stand);
            } else {
                model->SetActualLHC(nullptr);
            }
        }
    } else {
        form.SetCaption(m_oldObjectText + m_comment);
        form.SetText(QStringLiteral("ed_Vymera"), QString::number(area->FixedArea()));
    }
    form.SetText(QStringLiteral("l_Area"), FormatUpTo4Decimals(area->GetArea()));
    form.SetText(QStringLiteral("l_AreaCount"), QStringLiteral("1"));
    // On by default, but it lasts only for an edited unit of several areas; further down the box
    // is hidden and cleared otherwise. A unit of three areas therefore starts with "only this
    // area" checked, a unit of one never does.
    form.SetChecked(QStringLiteral("cb_AreaOnly"), true);

    bool areaOnlyVisible = false;
    if (unit) {
        auto *multi = ElementAs<TMultiAreaElement>(unit->Geometry());
        areaOnlyVisible = multi && multi->GetCount() > 1;
        // Sets the levels common to stands and groups; each branch below adds its own stand, and
        // the group where there is one.
        const auto chainTo = [&](Tgis_ForestUnit *u) {
            if (!model)
                return;
            model->SetActualLHC(u->Get_LHC());
            model->SetActualLS(u->Get_LS());
            model->SetActualOddeleni(u->Get_Oddeleni());
            model->SetActualDilec(u->Get_Dilec());
        };
        const auto showParcelLink = [&](Tgis_ForestUnit *u) {
            const char *labels[] = {"l_ku", "l_SKP", "l_katparkod", "l_vlastnik"};
            const char *values[] = {"KU_KOD", "SK_PARC", "KATPAR_KOD", "VLASTNIK"};
            Tgis_SkupinaParcel *own = nullptr;
            if (auto *g = ElementAs<Tgis_PorostniSkupina>(u))
                own = g->SkupinaParcel();
            else if (auto *s = ElementAs<Tgis_Porost>(u))
                own = s->SkupinaParcel();
            for (int i = 0; i < 4; ++i) {
                form.SetText(QString::fromLatin1(labels[i]),
                             u->GetPropertyStringByName(QString::fromLatin1(values[i])));
                // Red means the unit is linked to another parcel group than the one under the
                // area, or that just one of the two is missing. If both are missing they compare
                // equal and the labels stay blue.
                if (own != group)
                    form.SetFontColor(QString::fromLatin1(labels[i]), fcRed);
            }
            form.SetText(QStringLiteral("ed_KATS"), u->GetPropertyStringByName(QStringLiteral("KATS")));
            // Called by hand after the text is set, so that the form's handler works with the new
            // value.
            form.ed_KATSChange();
            form.SetText(QStringLiteral("ed_ZVL_STATUT"),
                         u->GetPropertyStringByName(QStringLiteral("ZVL_STATUT")));
            form.SetText(QStringLiteral("ed_KAT_Poznamka"),
                         u->GetPropertyStringByName(QStringLiteral("KAT_Poznamka")));
            form.SetText(QStringLiteral("combo_Taxator"), u->Taxator());
            // "?" is no choice of the box, whose items are ODD, DIL and POR, so it is shown as
            // ODD; readEntries makes the same replacement.
            const QString taxPro = u->TaxPro();
            form.SetText(QStringLiteral("Combo_TaxPro"),
                         taxPro == QLatin1String("?") ? QStringLiteral("ODD") : taxPro);
        };
        // The kind of unit must match the mode. A stand in DET mode, or a group without it, gets
        // neither chain nor parcel link; only the area count and the dynamic properties are filled
        // for it.
        if (auto *g = ElementAs<Tgis_PorostniSkupina>(unit); m_det && g) {
            chainTo(g);
            if (model) {
                model->SetActualPorost(g->Get_Porost());
                model->SetActualSkupina(g);
            }
            form.SetText(QStringLiteral("ed_Skupina"), g->Skupina());
            form.SetText(QStringLiteral("ed_Srafa"), QString::number(g->Znacka()));
            showParcelLink(g);
            const int kval = g->KVAL_P();
            form.SetText(QStringLiteral("l_Kval"), QString::number(kval));
            form.SetFontColor(QStringLiteral("l_Kval"), kval == 1 ? fcBlue : fcRed);
            form.SetText(QStringLiteral("l_Svym"),
                         QStringLiteral("(") + QString::number(g->Vymera()) + QStringLiteral(")"));
            form.SetText(QStringLiteral("ed_VS"), QString::number(g->VEK_ST()));
            form.SetText(QStringLiteral("ed_LVS"), QString::number(g->LVS()));
        } else if (auto *s = ElementAs<Tgis_Porost>(unit); !m_det && s) {
            chainTo(s);
            if (model)
                model->SetActualPorost(s);
            showParcelLink(s);
        }
        if (multi)
            form.SetText(QStringLiteral("l_AreaCount"), QString::number(multi->GetCount()));
        for (const QString &name : form.DynamicPropNames())
            form.SetDynamicProp(name, unit->GetPropertyStringByName(name));
    }
    form.SetControlVisible(QStringLiteral("cb_AreaOnly"), areaOnlyVisible);
    if (!areaOnlyVisible)
        form.SetChecked(QStringLiteral("cb_AreaOnly"), false);
    // Comes last, after the current units and the texts are set, so the form updates from the
    // finished state.
    form.ModelChanged();
}

// Checks the entries before anything is stored and stops at the first bad one, with its message
// shown and kept in m_refusal. On false the entries may be partly filled and must not be used.
bool TLHCPDialog::readEntries(TLHCPDIalog_Form &form, Entries &e)
{
    m_refusal.clear();
    const auto text = [&](const char *control) { return form.Text(QString::fromLatin1(control)); };
    const QString lhc = text("ed_LHC"), ls = text("ed_LS"), odd = text("ed_Oddeleni");
    e.dilec = text("ed_Dilec");
    e.porost = text("ed_Porost");
    e.skupina = text("ed_Skupina");
    // One empty level is enough to make it false: with LHC, LS, Oddělení and Dílec typed but no
    // stand, nothing is looked up or created in the model. The group's own name does not count
    // here.
    e.allLevels =
        !lhc.isEmpty() && !ls.isEmpty() && !odd.isEmpty() && !e.dilec.isEmpty() && !e.porost.isEmpty();
    const auto refuse = [&](const QString &message) {
        m_refusal = message;
        port::showError(message);
        return false;
    };
    // A number is required wherever something is typed: a designation of
    // letters is never a management unit, district or compartment.
    struct Whole {
        // The members are references, so the loop writes straight into the entries. Blank texts
        // are skipped and leave the 0 set at the start.
        const QString &text;
        int &value;
        const char *field;
    } wholes[] = {{lhc, e.lhc, "LHC"}, {ls, e.ls, "LS"}, {odd, e.oddeleni, "Oddělení"}};
    for (const Whole &w : wholes)
        if (!w.text.trimmed().isEmpty() && !lhcpInteger(w.text, w.value))
            return refuse(lhcpRefusal(w.field));
    if (!lhcpHectares(text("ed_Vymera"), e.vymera))
        return refuse(QStringLiteral("Pole „Výměra“ musí obsahovat číslo (hektary)."));
    // These three boxes matter for groups only; in stand mode their texts are not checked and
    // cannot stop the filing.
    if (m_det) {
        struct Field {
            const char *control;
            int &value;
            const char *field;
        } fields[] = {
            {"ed_VS", e.vs, "Věk. stupeň"}, {"ed_LVS", e.lvs, "LVS"}, {"ed_Srafa", e.srafa, "Šrafa"}};
        for (const Field &f : fields) {
            const QString t = text(f.control);
            if (t.trimmed().isEmpty()) {
                f.value = 0;
                continue;
            }
            if (!lhcpInteger(t, f.value))
                return refuse(lhcpRefusal(f.field));
        }
    }
    e.taxator = text("combo_Taxator");
    e.taxPro = text("Combo_TaxPro");
    if (e.taxPro == QLatin1String("?"))
        e.taxPro = QStringLiteral("ODD");
    e.kats = text("ed_KATS");
    e.zvlStatut = text("ed_ZVL_STATUT");
    e.katPoznamka = text("ed_KAT_Poznamka");
    e.areaOnly = form.Checked(QStringLiteral("cb_AreaOnly"));
    return true;
}

namespace {

// Files the area under the unit of the typed designation, whose levels
// above are current in the model: a new area joins the found or created
// unit; with "only this area" the area alone moves there; otherwise the
// edited unit merges into another unit of the designation, or else is
// moved under the current level (`move`). `made` is set when the unit
// holding the area was made for it.
template <class Unit, class Create, class Get, class Move>
Unit *lhcpFileArea(bool areaOnly, TAreaElement *area, Unit *edited, Create create, Get get, Move move, bool &made)
{
    // The typed designation is looked up before anything is created, which is what lets made tell
    // a new unit from a found one. If the lookup gives the edited unit itself, the area is already
    // in its place and no geometry moves.
    if (!edited || areaOnly) {
        Unit *found = get();
        Unit *unit = found ? found : create();
        made = made || (unit && !found);
        if (unit && unit != edited) {
            unit->AddGeometry(area);
            // Only an area that came from an edited unit has to be taken out of it; a new area
            // belongs to no unit yet.
            if (edited)
                lhcpTakeAreaOut(edited, area);
        }
        return unit;
    }
    Unit *other = get();
    if (other && other != edited) {
        // The other unit is returned and gets the entries from then on. The edited one stays where
        // it is, without geometry; it is not removed here.
        lhcpMergeGeometry(edited, other);
        return other;
    }
    move(edited);
    return edited;
}

void lhcpCreateLevelsToDilec(Tgis_ForestModel &model, int lhc, int ls, int oddeleni, const QString &dilec)
{
    // The order matters: each level is made under the one current above it. Afterwards the callers
    // rely on the model's current compartment and create or look up the stand there.
    model.CreateLHCCislo(lhc);
    model.CreateLSCislo(ls);
    model.CreateOddeleniCislo(oddeleni);
    model.CreateDilecName(dilec);
}

} // namespace

template <class Unit> Unit *TLHCPDialog::newOutside(TAreaElement *area)
{
    auto *unit = new Unit;
    // The dialog holds the unit, since it joins no collection of the model. The field has room for
    // one: the next unit made this way takes its place.
    m_created.replace(*this, unit);
    unit->AddGeometry(area);
    return unit;
}

Tgis_ForestUnit *TLHCPDialog::fileGroup(const Entries &e, TAreaElement *area, Tgis_ForestUnit *unit, bool lookChanged)
{
    Tgis_ForestModel *model = FMSelector()->ForestModel();
    auto *edited = ElementAs<Tgis_PorostniSkupina>(unit);
    Tgis_PorostniSkupina *group = edited;
    // True from the start for a new area, so its hatch and colour are written even when it joins a
    // unit that already existed. For an edited unit it turns true only if lhcpFileArea creates
    // another.
    bool made = !edited;
    // With a level missing, an edited group stays under its stand and only its values change; a
    // new area becomes a group outside the model.
    if (e.allLevels && model) {
        lhcpCreateLevelsToDilec(*model, e.lhc, e.ls, e.oddeleni, e.dilec);
        model->CreatePorostName(e.porost);
        group = lhcpFileArea(
            e.areaOnly, area, edited, [&] { return model->CreateSkupinaName(e.skupina); },
            [&] { return model->GetSkupinaName(e.skupina); },
            [&](Tgis_PorostniSkupina *g) {
                // Reached only when no other group has the typed name. The stand is changed only
                // if it differs, so saving without a new designation leaves the group in place.
                if (Tgis_Porost *stand = model->ActualPorost(); stand && g->Get_Porost() != stand)
                    g->Set_Porost(stand);
            },
            made);
    } else if (!edited) {
        group = newOutside<Tgis_PorostniSkupina>(area);
    }
    if (!group)
        return nullptr;
    // The filed unit becomes the output, which may be another than the one edited. A later DoIt
    // with this output edits it instead of making a new one.
    SetOutput(group);
    group->SetSkupina(e.skupina);
    group->SetVEK_ST(quint8(e.vs));
    group->SetLVS(quint8(e.lvs));
    group->SetKATS(e.kats);
    group->SetZVL_STATUT(e.zvlStatut);
    group->SetKAT_Poznamka(e.katPoznamka);
    // An existing group keeps its hatch and colour unless the look was changed in the form, so
    // editing other values does not recolour it.
    if (made || lookChanged) {
        // A number below 999 is stored as 1: a blank hatch, read as 0, and a typed 5 both give 1,
        // while 1000 stays 1000.
        group->SetZnacka(e.srafa < 999 ? 1 : e.srafa);
        group->SetBarva(Color());
    }
    // The link is replaced only when a parcel group was found under the area; otherwise the unit
    // keeps its earlier one.
    if (Tgis_SkupinaParcel *parcels = m_parcelGroup)
        group->SetSkupinaParcel(parcels);
    return group;
}

Tgis_ForestUnit *TLHCPDialog::fileStand(const Entries &e, TAreaElement *area, Tgis_ForestUnit *unit, bool lookChanged)
{
    Tgis_ForestModel *model = FMSelector()->ForestModel();
    auto *edited = ElementAs<Tgis_Porost>(unit);
    Tgis_Porost *stand = edited;
    bool made = !edited;
    // Works like fileGroup one level higher: the stand is now the unit looked up or created, so
    // only the levels down to the compartment are prepared beforehand.
    if (e.allLevels && model) {
        lhcpCreateLevelsToDilec(*model, e.lhc, e.ls, e.oddeleni, e.dilec);
        stand = lhcpFileArea(
            e.areaOnly, area, edited, [&] { return model->CreatePorostName(e.porost); },
            [&] { return model->GetPorostName(e.porost); },
            [&](Tgis_Porost *s) {
                Tgis_Dilec *dilec = model->ActualDilec();
                if (!dilec || s->Get_Dilec() == dilec)
                    return;
                // The stand leaves its old collection before it joins the new compartment, so it
                // is not listed in both. One that has no such collection is simply added.
                if (auto *from = ElementAs<TEntity>(s->FindOwnerClass(Tgis_PorostCollection::staticClass())))
                    from->RemoveElement(s);
                dilec->AddItem(s);
            },
            made);
    } else if (!edited) {
        stand = newOutside<Tgis_Porost>(area);
    }
    if (!stand)
        return nullptr;
    SetOutput(stand);
    // A stand without a typed letter keeps the designation it has.
    if (!e.porost.isEmpty())
        stand->SetPorost(e.porost.at(0));
    if (made || lookChanged) {
        stand->SetZnacka(1);
        // Stands take the dialog's ZAKColor, not Color(), which serves the groups.
        stand->SetBarva(m_zakColor);
    }
    stand->SetKATS(e.kats);
    stand->SetZVL_STATUT(e.zvlStatut);
    stand->SetKAT_Poznamka(e.katPoznamka);
    if (Tgis_SkupinaParcel *parcels = m_parcelGroup)
        stand->SetSkupinaParcel(parcels);
    return stand;
}

void TLHCPDialog::assignSurveyor(const Entries &e, Tgis_ForestUnit *unit)
{
    // Blank and "-" both mean that no surveyor was chosen; the levels keep the one they have.
    const QString name = e.taxator.trimmed();
    if (name.isEmpty() || name == QLatin1String("-"))
        return;
    // Without a surveyor list in the project there is nowhere to keep one:
    // the unit keeps its surveyor.
    Tgis_Taxator_Collection *taxators = Taxators();
    if (!taxators)
        return;
    // The name is looked up first, so a surveyor already listed is reused; one with a new name is
    // added to the project's list.
    auto *surveyor = ElementAs<Tgis_Taxator>(taxators->FindElementName(name));
    if (!surveyor) {
        surveyor = new Tgis_Taxator;
        surveyor->SetFullName(name);
        taxators->AddElement(surveyor);
    }
    // The surveyor goes to the level chosen in Combo_TaxPro, not always to the filed unit: with
    // "ODD" the whole district gets it. Another text, or a level the unit does not have, assigns
    // none.
    Tgis_ForestUnit *level = nullptr;
    if (e.taxPro == QLatin1String("ODD"))
        level = unit->Get_Oddeleni();
    else if (e.taxPro == QLatin1String("DIL"))
        level = unit->Get_Dilec();
    else if (e.taxPro == QLatin1String("POR"))
        level = unit->Get_Porost();
    if (level)
        level->Set_Taxator(surveyor);
}

void TLHCPDialog::DoIt()
{
    auto *area = ElementAs<TAreaElement>(Input());
    if (!area)
        return;
    if (!GetForm())
        CreateForm();
    TLHCPDIalog_Form *form = LHCForm();
    if (!form)
        return;
    // The output decides the mode: a forest unit there is edited, anything else means a new one.
    Tgis_ForestUnit *unit = ElementAs<Tgis_ForestUnit>(Output());
    SetNewObject(!unit);
    prepareForm(*form, area, unit);
    // While the dialog is open, the dialog object, the area or the unit may be destroyed. Weak
    // references show this afterwards, where the plain pointers would dangle.
    const WeakRef<TLHCPDialog> self(this);
    const WeakRef<TAreaElement> areaRef(area);
    const WeakRef<Tgis_ForestUnit> unitRef(unit);
    TPluvoDialog::DoIt();
    // self must be tested first, since LHCForm() uses this object. The form is fetched again
    // because the one from before the run may be gone.
    if (!self.get() || !(form = LHCForm()))
        return;
    // These three are remembered whatever way the dialog was closed, as the result is checked only
    // below.
    m_mezBezlesi = form->MezBezlesi();
    m_user = form->Checked(QStringLiteral("cb_user"));
    m_ifer = form->Checked(QStringLiteral("cb_Ifer"));
    if (m_ifer)
        SetUserText(QStringLiteral("IFER"));
    area = areaRef.get();
    // unit is compared only with null here, to tell an edited unit that has vanished from a new
    // area that never had one. Nothing is stored in the first case.
    if (Result() != lhcStore || !area || (unit && !unitRef.get()))
        return;

    Entries entries;
    if (!readEntries(*form, entries)) {
        // A refused entry ends the run as a cancel, before the area or the model has been changed.
        SetResult(lhcCancel);
        return;
    }
    const auto text = [&](const char *control) { return form->Text(QString::fromLatin1(control)); };
    // The designation is kept as typed, the surveyor and its level as readEntries left them. This
    // happens only once the entries have passed, so a refused text does not replace the earlier
    // ones.
    SettxLHC(text("ed_LHC"));
    SettxLS(text("ed_LS"));
    SettxOddeleni(text("ed_Oddeleni"));
    SettxDilec(text("ed_Dilec"));
    SettxPorost(text("ed_Porost"));
    SettxTaxator(entries.taxator);
    SettxTaxPro(entries.taxPro);
    area->SetFixedArea(entries.vymera);

    const bool lookChanged = form->LookChanged();
    // Both return null when the model gives no unit; the surveyor and the dynamic properties are
    // then left out, though the area already has its new fixed size.
    Tgis_ForestUnit *filed =
        m_det ? fileGroup(entries, area, unit, lookChanged) : fileStand(entries, area, unit, lookChanged);
    if (!filed)
        return;
    assignSurveyor(entries, filed);
    const QStringList names = form->DynamicPropNames();
    if (names.isEmpty())
        return;
    // The container is made only when there are names to store and the unit has none, so existing
    // properties are kept and a plain unit gets no empty container.
    if (!filed->Properties())
        filed->SetProperties(new TDynamicProperties);
    // Every listed name is written, also with an empty value, so clearing a row in the form clears
    // the property in the unit.
    for (const QString &name : names)
        filed->SetPropertyStringByName(name, form->GetDynamicProp(name));
}

} // namespace pluvo
