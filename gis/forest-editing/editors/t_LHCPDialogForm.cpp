// The area dialog's behaviour while its form is shown: the hierarchy pick
// lists following the forest model, the category list, the age-class and
// non-forest rule, the three colourings with the preview area, the user
// colouring scripts and the cursor schemes that decide where Enter moves
// the focus.

#include "gis/forest-editing/editors/t_LHCPDialog.h"

#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/e_World.h"
#include "platform/display/Colors.h"
#include "platform/exchange/e_TopoLElement.h"

#include <QFileInfo>

namespace pluvo {

namespace {

// A whole number in a hierarchy combo; -1 (finds no unit) for any other text.
int lhcfNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}

// The decimal digits after the leading blanks of a stand-group designation
// (0 without any); `first` the first of them (0 without any).
int lhcfLeadingNumber(const QString &designation, int *first = nullptr)
{
    qsizetype i = 0;
    while (i < designation.size() && designation.at(i) == QLatin1Char(' '))
        ++i;
    qint64 n = 0;
    if (first)
        *first = 0;
    const qsizetype start = i;
    // Only ASCII digits count, as isDigit alone would also accept the digits of other scripts. The
    // designation "12a" gives 12 with 1 as `first`, and "a12" gives 0 for both.
    for (; i < designation.size() && designation.at(i).isDigit() && designation.at(i).unicode() < 128; ++i) {
        if (i == start && first)
            *first = designation.at(i).digitValue();
        // Saturates at the largest int. Since n never exceeds that before the multiplication, n *
        // 10 + 9 fits in 64 bits however long the run of digits is.
        n = std::min<qint64>(n * 10 + designation.at(i).digitValue(), std::numeric_limits<int>::max());
    }
    return int(n);
}

// The codes of a category list: split at "," and trimmed.
QStringList lhcfCodes(const QString &kats)
{
    // Empty parts are kept, so an empty text gives one empty code and not an empty list;
    // ed_KATSChange and ed_KATDropDown therefore test for empty text before calling.
    QStringList codes = kats.split(QLatin1Char(','));
    for (QString &code : codes)
        code = code.trimmed();
    return codes;
}

QStringList lhcfChildNames(Tgis_ForestUnit *unit)
{
    QStringList names;
    if (auto *items = ElementAs<Tgis_ItemsForestUnit>(unit))
        for (Tgis_ForestUnit *child : items->Units())
            names << child->GetName();
    return names;
}

// The five levels from the top down. chainClick takes an index here as its level and index + 1 as
// the combo to refill, and FormShow pairs the entries with the model's five actual units, so the
// order has to match both.
const char *const lhcfChain[] = {"ed_LHC", "ed_LS", "ed_Oddeleni", "ed_Dilec", "ed_Porost"};

// Each windowed control of the form in creation order with the panel that
// holds it; the panels themselves only hold.
struct LhcfControl {
    const char *name;
    const char *panel;
};
// The order matters: MoveKurzor walks forward along this table from a hidden control to the next
// shown one, and the default Tab order follows it too.
const LhcfControl lhcfControls[] = {
    {"ed_Vymera", "Panel4"},
    {"combo_PK", "Panel4"},
    {"combo_PKD", "Panel4"},
    {"ed_KU", "Panel_Porost"},
    {"ed_SkParc", "Panel_Porost"},
    {"ed_Kategorie", "Panel_Porost"},
    {"ed_Vlastnik", "Panel_Porost"},
    {"ed_LHC", "Panel_Porost"},
    {"ed_LS", "Panel_Porost"},
    {"ed_Oddeleni", "Panel_Porost"},
    {"ed_Dilec", "Panel_Porost"},
    {"ed_Porost", "Panel_Porost"},
    {"ed_KAT", "Panel_Porost"},
    {"ed_KATS", "Panel_Porost"},
    {"ed_NewKAT", "Panel_Porost"},
    {"ed_ZVL_STATUT", "Panel_Porost"},
    {"ed_KAT_Poznamka", "Panel_Porost"},
    {"combo_Taxator", "Panel_Porost"},
    {"Combo_TaxPro", "Panel_Porost"},
    {"ed_Skupina", "Panel_Skupina"},
    {"ed_VS", "Panel_Skupina"},
    {"ed_Srafa", "Panel_Skupina"},
    {"cb_Bezlesi", "Panel_Skupina"},
    {"ed_MezBezlesi", "Panel_Skupina"},
    {"ed_LVS", "Panel_Skupina"},
    {"cb_VSdleSK", "Panel_Skupina"},
    {"cb_Ifer", "Panel_Skupina"},
    {"cb_user", "Panel_Skupina"},
    {"SG", "PanelDynamic"},
    {"cb_AreaOnly", "PanelAreaOnly"},
    {"b_OK", "Panel1"},
    {"BitBtn1", "Panel1"},
    {"b_Storno", "Panel1"},
};

// The parcel-group fields show what was found under the area; they take
// no Tab.
bool lhcfTabStopByDefault(const QString &control)
{
    for (const char *name : {"ed_KU", "ed_SkParc", "ed_Kategorie", "ed_Vlastnik", "combo_PKD"})
        if (control == QLatin1String(name))
            return false;
    return true;
}

// Finds a control whatever the case of the name and returns the table's own spelling, because
// ShowsControl and the tab order compare exactly. Empty for an unknown name.
QString lhcfControlNamed(const QString &name)
{
    for (const QString &control : TLHCPDIalog_Form::WindowedControls())
        if (control.compare(name, Qt::CaseInsensitive) == 0)
            return control;
    return QString();
}

bool lhcfIsGridEntry(const QString &name)
{
    return name.startsWith(QLatin1String("SG_"), Qt::CaseInsensitive);
}

} // namespace

// ------------------------------------------------------------ the form

const QStringList &TLHCPDIalog_Form::WindowedControls()
{
    static const QStringList names = [] {
        QStringList all;
        for (const LhcfControl &c : lhcfControls)
            all << QString::fromLatin1(c.name);
        return all;
    }();
    return names;
}

// A control can be marked visible while the panel holding it is hidden, so both are asked. A name
// missing from the table, such as a panel's, is judged by its own flag alone.
bool TLHCPDIalog_Form::ShowsControl(const QString &control) const
{
    if (!ControlVisible(control))
        return false;
    for (const LhcfControl &c : lhcfControls)
        if (control == QLatin1String(c.name))
            return ControlVisible(QString::fromLatin1(c.panel));
    return true;
}

TLHCPDialog *TLHCPDIalog_Form::Dialog() const
{
    return dynamic_cast<TLHCPDialog *>(Tool());
}

TLHCPDIalog_Form::Look TLHCPDIalog_Form::LookNow() const
{
    Look look{Text(QStringLiteral("ed_VS")).trimmed(), Text(QStringLiteral("ed_Srafa")).trimmed(),
              Checked(QStringLiteral("cb_Ifer")), Checked(QStringLiteral("cb_user"))};
    if (TLHCPDialog *dialog = Dialog()) {
        look.barva = dialog->ARE()->Barva();
        look.znacka = dialog->ARE()->Znacka();
    }
    return look;
}

int TLHCPDIalog_Form::ShowModal()
{
    // The form may be destroyed while RunShown is running, so after it only the local `result` and
    // this weak reference may be used until the reference proves the form alive.
    const WeakRef<TLHCPDIalog_Form> self(this);
    SetVisible(true);
    // FormShow needs the form visible already, since MoveKurzor gives the grid the focus only
    // then. The look is taken after it, so m_shownLook includes everything FormShow filled in.
    FormShow();
    m_shownLook = LookNow();
    const int result = RunShown();
    if (self.get())
        SetVisible(false);
    return result;
}

void TLHCPDIalog_Form::clearCombo(const char *control, bool items, bool text)
{
    if (items)
        SetItems(QString::fromLatin1(control), {});
    if (text)
        SetText(QString::fromLatin1(control), QString());
}

// Leaves the combo untouched when there are no names to offer, so a stale list has to be cleared
// first, as chainClick and ed_PorostClick do.
void TLHCPDIalog_Form::fillNext(const char *control, Tgis_ForestUnit *unit)
{
    const QStringList names = lhcfChildNames(unit);
    if (!names.isEmpty())
        SetItems(QString::fromLatin1(control), names);
}

void TLHCPDIalog_Form::LookUpTypedChain()
{
    Tgis_ForestModel *model = m_model;
    if (!model)
        return;
    const auto text = [&](const char *control) { return Text(QString::fromLatin1(control)); };
    model->GetLHCCislo(lhcfNumber(text("ed_LHC")));
    model->GetLSCislo(lhcfNumber(text("ed_LS")));
    model->GetOddeleniCislo(lhcfNumber(text("ed_Oddeleni")));
    model->GetDilecName(text("ed_Dilec"));
    model->GetPorostName(text("ed_Porost"));
}

void TLHCPDIalog_Form::FormShow()
{
    Tgis_ForestModel *model = m_model;
    if (model) {
        QStringList lhcs;
        for (TElement *child : model->Children())
            if (ElementAs<Tgis_LHC>(child))
                lhcs << child->GetName();
        SetItems(QStringLiteral("ed_LHC"), lhcs);
        if (Tgis_Taxator_Collection *taxators = m_taxators) {
            QStringList names;
            for (TElement *child : taxators->Children())
                names << child->GetName();
            SetItems(QStringLiteral("combo_Taxator"), names);
        }
        // With bySender false the handlers refill each list from the model's actual units and
        // leave the chain's texts alone; with true, the first one would blank every level below
        // it.
        const auto runHandlers = [this] {
            ed_LHCClick(false);
            ed_LSClick(false);
            ed_OddeleniClick(false);
            ed_DilecClick(false);
            ed_PorostClick(false);
        };
        // The management units stay offered.
        const auto clearChain = [this] {
            for (const char *control : lhcfChain)
                clearCombo(control, control != lhcfChain[0], true);
        };
        if (model->ActualLHC()) {
            Tgis_ForestUnit *chain[] = {model->ActualLHC(), model->ActualLS(), model->ActualOddeleni(),
                                        model->ActualDilec(), model->ActualPorost()};
            for (int i = 0; i < 5; ++i)
                SetText(QString::fromLatin1(lhcfChain[i]), chain[i] ? chain[i]->GetName() : QString());
            runHandlers();
        } else if (m_newObject) {
            // The previous run's designation is only looked up: a unit is
            // made on OK, never by showing the form.
            LookUpTypedChain();
            if (model->ActualLHC())
                runHandlers();
            else
                clearChain();
        } else {
            clearChain();
        }
    }
    // MoveKurzor fails when combo_PKD lists no scheme or its first entry leads to no shown
    // control; the focus then goes to ed_Skupina, or to ed_LHC where that combo or its panel is
    // hidden.
    if (!MoveKurzor())
        SetFocusedControl(ShowsControl(QStringLiteral("ed_Skupina")) ? QStringLiteral("ed_Skupina")
                                                                      : QStringLiteral("ed_LHC"));
}

// Shared by the four upper levels; `level` runs from 0 to 3, as the combo at level + 1 must exist.
// `bySender` means the value was picked in the combo: the model then looks it up, and the levels
// below lose their old texts. A pick in ed_LS (level 1) refills the ed_Oddeleni list and blanks
// its text, then empties list and text of ed_Dilec and ed_Porost.
void TLHCPDIalog_Form::chainClick(int level, bool bySender)
{
    const char *next = lhcfChain[level + 1];
    clearCombo(next, true, false);
    Tgis_ForestModel *model = m_model;
    if (!model)
        return;
    const QString text = Text(QString::fromLatin1(lhcfChain[level]));
    Tgis_ForestUnit *actual = nullptr;
    switch (level) {
    case 0:
        if (bySender)
            model->GetLHCCislo(lhcfNumber(text));
        actual = model->ActualLHC();
        break;
    case 1:
        if (bySender)
            model->GetLSCislo(lhcfNumber(text));
        actual = model->ActualLS();
        break;
    case 2:
        if (bySender)
            model->GetOddeleniCislo(lhcfNumber(text));
        actual = model->ActualOddeleni();
        break;
    default:
        if (bySender)
            model->GetDilecName(text);
        actual = model->ActualDilec();
        break;
    }
    fillNext(next, actual);
    if (!bySender)
        return;
    clearCombo(next, false, true);
    for (int below = level + 2; below < 5; ++below)
        clearCombo(lhcfChain[below], true, true);
}

void TLHCPDIalog_Form::ed_LHCClick(bool bySender)
{
    chainClick(0, bySender);
}

void TLHCPDIalog_Form::ed_LSClick(bool bySender)
{
    chainClick(1, bySender);
}

void TLHCPDIalog_Form::ed_OddeleniClick(bool bySender)
{
    chainClick(2, bySender);
}

void TLHCPDIalog_Form::ed_DilecClick(bool bySender)
{
    chainClick(3, bySender);
}

// The lowest level has its own handler because it also loads the stand's categories and related
// fields. The group list and ed_KATS are emptied first, so they keep nothing of the previous stand
// when the model has no actual one.
void TLHCPDIalog_Form::ed_PorostClick(bool bySender)
{
    clearCombo("ed_Skupina", true, false);
    SetText(QStringLiteral("ed_KATS"), QString());
    ed_KATSChange();
    if (Tgis_ForestModel *model = m_model) {
        if (bySender)
            model->GetPorostName(Text(QStringLiteral("ed_Porost")));
        if (Tgis_Porost *stand = model->ActualPorost()) {
            SetText(QStringLiteral("ed_KATS"), stand->KATS());
            ed_KATSChange();
            SetText(QStringLiteral("ed_ZVL_STATUT"), stand->ZVL_STATUT());
            SetText(QStringLiteral("ed_KAT_Poznamka"), stand->KAT_Poznamka());
            fillNext("ed_Skupina", stand);
        }
    }
    TLHCPDialog *dialog = Dialog();
    if (!dialog)
        return;
    if (Checked(QStringLiteral("cb_user")))
        dialog->UserChange();
    if (Checked(QStringLiteral("cb_Ifer")))
        dialog->IferChange();
}

// Chooses the colouring for a new designation: cb_user goes before cb_Ifer, and the age-class rule
// below applies when neither is checked or there is no dialog.
void TLHCPDIalog_Form::ed_SkupinaChange()
{
    TLHCPDialog *dialog = Dialog();
    if (dialog && Checked(QStringLiteral("cb_user"))) {
        dialog->UserChange();
        return;
    }
    if (dialog && Checked(QStringLiteral("cb_Ifer"))) {
        dialog->IferChange();
        return;
    }
    SetText(QStringLiteral("ed_Srafa"), QStringLiteral("1"));
    const QString designation = Text(QStringLiteral("ed_Skupina"));
    int ageClass = 0;
    if (!designation.isEmpty()) {
        const int n = lhcfLeadingNumber(designation);
        // A leading number equal to the limit still counts as forest. With a limit of 100, "45b"
        // unchecks cb_Bezlesi and gives age class 45, while "101" checks it and gives 0. An empty
        // designation gives 0 too but leaves the box as it was.
        const bool nonForest = n > MezBezlesi();
        SetChecked(QStringLiteral("cb_Bezlesi"), nonForest);
        ageClass = nonForest ? 0 : n;
    }
    SetText(QStringLiteral("ed_VS"), QString::number(ageClass));
    ed_VSChange();
}

// Does nothing while cb_Ifer or cb_user is checked, as SetShowColor would overwrite the swatch and
// the area's colour with the result of Color().
void TLHCPDIalog_Form::ed_VSChange()
{
    if (Checked(QStringLiteral("cb_Ifer")) || Checked(QStringLiteral("cb_user")))
        return;
    if (TLHCPDialog *dialog = Dialog())
        dialog->SetShowColor(true);
}

void TLHCPDIalog_Form::ed_NewKATClick()
{
    const QString code = Text(QStringLiteral("ed_NewKAT")).trimmed();
    const QString kats = Text(QStringLiteral("ed_KATS"));
    // Codes are compared whole: code 1 is not already in "10".
    if (code.isEmpty() || lhcfCodes(kats).contains(code))
        return;
    SetText(QStringLiteral("ed_KATS"), kats.isEmpty() ? code : kats + QLatin1Char(',') + code);
    ed_KATSChange();
}

void TLHCPDIalog_Form::ed_KATSChange()
{
    // The guard turns away calls that arrive while this method writes ed_KAT, and while
    // ed_KATClick rewrites ed_KATS.
    if (m_katsGuard)
        return;
    m_katsGuard = true;
    const QString kats = Text(QStringLiteral("ed_KATS"));
    if (kats.isEmpty()) {
        SetText(QStringLiteral("ed_KAT"), QString());
        m_katsRed = false;
    } else {
        const QStringList codes = lhcfCodes(kats);
        if (Text(QStringLiteral("ed_KAT")) != codes.first())
            SetText(QStringLiteral("ed_KAT"), codes.first());
        const QStringList offered = Items(QStringLiteral("ed_NewKAT"));
        // One code missing from the ed_NewKAT list is enough to turn the whole text red. An empty
        // code, as after the comma in "10,", is tested like any other.
        m_katsRed = std::any_of(codes.begin(), codes.end(),
                                [&](const QString &code) { return !offered.contains(code); });
    }
    SetFontColor(QStringLiteral("ed_KATS"), m_katsRed ? fcRed : fcBlack);
    m_katsGuard = false;
}

void TLHCPDIalog_Form::ed_KATDropDown()
{
    const QString kats = Text(QStringLiteral("ed_KATS"));
    SetItems(QStringLiteral("ed_KAT"), kats.isEmpty() ? QStringList() : lhcfCodes(kats));
}

void TLHCPDIalog_Form::ed_KATClick()
{
    QStringList codes = lhcfCodes(Text(QStringLiteral("ed_KATS")));
    const qsizetype at = codes.indexOf(Text(QStringLiteral("ed_KAT")));
    if (codes.size() < 2 || at <= 0)
        return;
    codes.move(at, 0);
    // Picking "32" from "10,21,32" gives "32,10,21". Only the order changes, so the red mark needs
    // no new check and the guard keeps ed_KATSChange from running.
    m_katsGuard = true;
    SetText(QStringLiteral("ed_KATS"), codes.join(QLatin1Char(',')));
    m_katsGuard = false;
}

void TLHCPDIalog_Form::combo_PKChange()
{
    if (TLHCPDialog *dialog = Dialog())
        dialog->SetCursorMovingName(Text(QStringLiteral("combo_PK")));
    ProcessPendingMessages();
}

void TLHCPDIalog_Form::l_UserClick()
{
    if (TLHCPDialog *dialog = Dialog())
        dialog->PostScript(QString::fromLatin1(LHCPSetupUserScript));
}

// Turns a scheme into the order of Tab stops. Unknown names are skipped and each control enters
// once, so "SG_A,SG_B" yields a single stop at SG.
void TLHCPDIalog_Form::ApplyCursorScheme(const QStringList &scheme)
{
    m_tabOrder.clear();
    if (scheme.isEmpty()) {
        for (const QString &control : WindowedControls())
            if (lhcfTabStopByDefault(control))
                m_tabOrder << control;
        return;
    }
    for (const QString &name : scheme) {
        const QString control = lhcfIsGridEntry(name) ? QStringLiteral("SG") : lhcfControlNamed(name);
        if (!control.isEmpty() && !m_tabOrder.contains(control))
            m_tabOrder << control;
    }
}

// Moves the focus to the entry after `control` in combo_PKD, or to the first entry when `control`
// is empty. After the last entry it starts again: in a list of three, index 2 leads to 3 and so to
// 0. False means that no move was made, because there is no list, `control` is not in it, the
// entry is unknown, or no shown control follows.
bool TLHCPDIalog_Form::MoveKurzor(const QString &control)
{
    const QStringList items = Items(QStringLiteral("combo_PKD"));
    if (items.isEmpty())
        return false;
    qsizetype next = 0;
    if (!control.isEmpty()) {
        const qsizetype at = items.indexOf(control, 0);
        if (at < 0)
            return false;
        next = at + 1;
    }
    if (next >= items.size())
        next = 0;
    const QString &item = items.at(next);
    if (lhcfIsGridEntry(item)) {
        const QStringList rows = DynamicPropNames();
        // mid(3) drops the "SG_". The entry counts as handled even when no row has that name, and
        // a hidden form only keeps the row for later.
        const qsizetype row = rows.indexOf(item.mid(3));
        if (row >= 0) {
            m_sgRow = int(row);
            if (Visible())
                SetFocusedControl(QStringLiteral("SG"));
        }
        return true;
    }
    const QStringList &controls = WindowedControls();
    const QString from = lhcfControlNamed(item);
    if (from.isEmpty())
        return false;
    // `from` comes out of this same list, so the walk starts at a valid index. With ed_KAT hidden,
    // for instance, the focus goes to ed_KATS if that is shown. The walk does not wrap round.
    for (qsizetype i = controls.indexOf(from); i < controls.size(); ++i)
        if (ShowsControl(controls.at(i))) {
            SetFocusedControl(controls.at(i));
            return true;
        }
    return false;
}

void TLHCPDIalog_Form::Control_KeyPress(const QString &control, int key)
{
    if (key != 13)
        return;
    if (control == QLatin1String("SG")) {
        // The grid is one control with possibly several scheme entries, so the current row decides
        // which entry to go on from. The row index is checked because the property names are read
        // anew here. If the row has no entry, plain "SG" is tried.
        const QStringList rows = DynamicPropNames();
        if (m_sgRow >= 0 && m_sgRow < rows.size() && MoveKurzor(QStringLiteral("SG_") + rows.at(m_sgRow)))
            return;
    }
    MoveKurzor(control);
}

// ------------------------------------------------------ the dialog's part

void TLHCPDialog::PostScript(const QString &script)
{
    TWorld *world = World();
    if (TTechnology *main = world ? world->MainToolIfAny() : nullptr)
        PostTextMsg(tm_Run, ExpandProgramPath(script), main);
}

void TLHCPDialog::UserChange()
{
    // The script run is the one whose file was found: both use the name
    // made absolute against the program's folder.
    const QString own = m_userScript.isEmpty() ? QString() : DiskPath(ExpandProgramPath(m_userScript));
    PostScript(!own.isEmpty() && QFileInfo(own).isFile() ? own : QString::fromLatin1(LHCPSetupUserScript));
}

void TLHCPDialog::SetUserText(const QString &v)
{
    m_userText = v;
    if (TLHCPDIalog_Form *form = LHCForm())
        form->SetText(QStringLiteral("l_User"), v);
}

void TLHCPDialog::SetEdBarva(int v)
{
    ARE()->SetBarva(qint16(v));
    RedrawPreview();
}

// A trigger and not a stored state: false does nothing. The area gets its colour and hatch before
// the preview is redrawn, so the redraw can use the new values.
void TLHCPDialog::SetShowColor(bool on)
{
    TLHCPDIalog_Form *form = LHCForm();
    if (!on || !form)
        return;
    const int code = Color();
    form->SetSwatchRgb(int(ColorCodeToColor(code)));
    ARE()->SetBarva(qint16(code));
    ARE()->SetZnacka(qint16(EdSrafa()));
    form->PreviewChanged();
    RedrawPreview();
}

// The colour follows the stand and the hatch follows the age class, here the first digit of the
// group and not its whole number. Group "45" within the limit gives class 4: pattern BDiagonal and
// the hatch at index 2 of Ifer_Srafy. A stand at position 1 of m_iferPorostList takes the colour
// at index 2 of Ifer_Colors. Class 0 and classes above 5 keep colour 15 and hatch 1, with Sh_Ifer
// hidden.
void TLHCPDialog::IferChange()
{
    TLHCPDIalog_Form *form = LHCForm();
    if (!form)
        return;
    const QString stand = form->Text(QStringLiteral("ed_Porost"));
    const QString group = form->Text(QStringLiteral("ed_Skupina"));
    int hatch = 1, colour = 15, ageClass = 0;
    bool hatched = false;
    QString pattern;
    const auto item = [](TIntegerListElement *list, int index, int fallback) {
        return index >= 0 && index < list->GetCount() ? list->GetInteger(index) : fallback;
    };
    if (!group.isEmpty()) {
        int first = 0;
        const int n = lhcfLeadingNumber(group, &first);
        if (n <= form->MezBezlesi())
            ageClass = first;
        if (ageClass >= 1 && ageClass <= 5) {
            colour = 13;
            const qsizetype p = stand.isEmpty() ? -1 : m_iferPorostList.indexOf(stand);
            if (p >= 0)
                colour = item(Ifer_Colors(), int(p) + 1, colour);
            static const char *const patterns[] = {"", "", "DiagCross", "FDiagonal", "BDiagonal", "Cross"};
            if (ageClass >= 2) {
                hatched = true;
                pattern = QString::fromLatin1(patterns[ageClass]);
                hatch = item(Ifer_Srafy(), ageClass - 2, hatch);
            }
        }
    }
    form->SetControlVisible(QStringLiteral("Sh_Ifer"), hatched);
    form->SetText(QStringLiteral("Sh_Ifer"), pattern);
    form->SetText(QStringLiteral("ed_VS"), QString::number(ageClass));
    // Has to come before the lines below: when neither cb_Ifer nor cb_user is checked this runs
    // SetShowColor, which writes the swatch, colour and hatch itself, and the values set here must
    // win.
    form->ed_VSChange();
    form->SetText(QStringLiteral("ed_Srafa"), QString::number(hatch));
    form->SetSwatchRgb(int(ColorCodeToColor(colour)));
    form->SetIferColor(colour);
    ARE()->SetBarva(qint16(colour));
    ARE()->SetZnacka(qint16(hatch));
    form->PreviewChanged();
    RedrawPreview();
}

void TLHCPDialog::SetCursorMovingName(const QString &name)
{
    if (!m_det || name == m_cursorMovingName)
        return;
    m_cursorMovingName = name;
    const IniFile schemes(ExpandProgramPath(QString::fromLatin1(LHCPSchemesFile)));
    TLHCPDIalog_Form *form = LHCForm();
    if (!schemes.exists() || !form)
        return;
    const QString value = schemes.ReadString(QStringLiteral("PK"), name);
    QStringList scheme;
    for (const QString &control : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!control.trimmed().isEmpty())
            scheme << control.trimmed();
    form->SetItems(QStringLiteral("combo_PKD"), scheme);
    // A name that is no scheme (or an empty one) keeps the default order:
    // a form without a single tab stop could only be left by the mouse.
    form->ApplyCursorScheme(scheme);
    form->SetHint(QStringLiteral("combo_PK"), QStringLiteral("Pohyb ") + value);
    // While the form is hidden the first move is left to FormShow.
    if (form->Visible())
        form->MoveKurzor();
}

} // namespace pluvo
