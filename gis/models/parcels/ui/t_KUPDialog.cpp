/*
 * Lets a cadastral area of the parcel model be filled in and written back, and holds the number,
 * hectare, owner-list and project lookups that the parcel dialog uses too. DoIt finds the model,
 * hands model and owners to the form, loads the element in Output and runs the base dialog; mrOk
 * alone leads on to writeBack. Form and tool share the model's current area, which changes as soon
 * as a combo entry is chosen, while Output stays as it was until writeBack replaces it. The typed
 * code then decides which element is written: the edited one, another existing one or a new one.
 */
#include "gis/models/parcels/ui/t_KUPDialog.h"

#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/port/ui/Host.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <algorithm>
#include <optional>

namespace vorem::shell {

using namespace pluvo;

PLUVO_DEFINE_CLASS_NOPROPS(TKUPDialog_Form, TPluvoDialog_Form, "t_KUPDialog")
PLUVO_DEFINE_CLASS(TParcelAreaDialog, TPluvoDialog, "t_KUPDialog")
PLUVO_DEFINE_CLASS(TKUPDialog, TParcelAreaDialog, "t_KUPDialog")

QString AreaOnlyHint()
{
    return QStringLiteral("Zaškrtnutí znamená, že potvrzené změny se týkají jediné geometrické plochy, v opačném "
                          "případě zahrnují celý objekt");
}

std::optional<int> NumberOfText(const QString &typed)
{
    // Spaces around the number are dropped, so " 12 " gives 12 and a text of spaces counts as
    // empty.
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int n = text.toInt(&ok);
    // Text such as "12a" or "1.5" gives no value, and neither does a number too large for an int,
    // such as 3000000000. Callers can thus tell a bad entry from a real 0.
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString HectaresText(double squareMetres)
{
    // Four decimals of a hectare are whole square metres: 12345 gives "1.2345", 15000 gives
    // "1.5000" and then "1.5".
    QString text = QString::number(squareMetres / 10000.0, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    // The loop above stops at the decimal point, so zeros of the whole part stay: 100000 goes from
    // "10.0000" through "10." to "10", and 0 ends as "0".
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

namespace {

QLabel *kupLabel(QWidget *parent, const QString &text)
{
    return new QLabel(text, parent);
}

} // namespace

// Serves both the owners and the managers list: each child is listed by the identifier of its own
// type, and children of other types are skipped. A null list leaves the combo with no entries but
// with its text.
void FillOwnerCombo(QComboBox &combo, const TEntity *list)
{
    // Read before clearing, because clear() empties the text of an editable combo and the first
    // addItem puts its own text there. The text goes back at the end even when no entry matches
    // it.
    const QString typed = combo.currentText();
    combo.clear();
    if (list)
        for (TElement *e : list->Children()) {
            if (auto *m = ElementAs<Tgis_Majitel>(e))
                combo.addItem(m->Cislo());
            else if (auto *o = ElementAs<TGis_OLH>(e))
                combo.addItem(o->OLH_ID());
        }
    combo.setCurrentText(typed);
}

void TParcelAreaDialog::declareProperties(PropertyTable<TParcelAreaDialog> &t)
{
    t.add("Frame", &Self::Frame, &Self::SetFrame).stored(false);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("NewObjectText", &Self::NewObjectText, &Self::SetNewObjectText);
    t.add("OldObjectText", &Self::OldObjectText, &Self::SetOldObjectText);
    t.add("Color", &Self::Color, &Self::SetColor);
    // Read-only because it is worked out from Output: the object is new while Output is null.
    t.readOnly("NewObject", &Self::IsNewObject);
}

Tgis_Majitele *TParcelAreaDialog::sortedOwnersOfProject()
{
    Tgis_Majitele *owners = OwnersOfProject();
    // The sort is set on the very list that is returned, so it must come before a form reads the
    // children to fill its combo.
    if (owners)
        owners->SetSortByCislo(true);
    return owners;
}

Tgis_ParcelModel *ParcelModelOfProject()
{
    return ElementAs<Tgis_ParcelModel>(FindModelInProjectData(Tgis_ParcelModel::staticClass()));
}

Tgis_Majitele *OwnersOfProject()
{
    return ElementAs<Tgis_Majitele>(FindModelInProjectData(Tgis_Majitele::staticClass()));
}

// ---------------------------------------------------------------- form

TKUPDialog_Form::TKUPDialog_Form()
{
    QWidget *client = ClientArea();
    auto *grid = new QGridLayout(client);
    // Gives the widget its object name and returns it with its own type, so one expression can
    // create, name and store a field.
    auto named = [](auto *widget, const char *name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    int row = 0;
    grid->addWidget(kupLabel(client, QStringLiteral("Plocha:")), row, 0);
    l_Plocha = named(new QLabel(client), "l_Plocha");
    grid->addWidget(l_Plocha, row, 1);
    grid->addWidget(kupLabel(client, QStringLiteral("ha")), row, 2);
    grid->addWidget(kupLabel(client, QStringLiteral("Počet geom.ploch :")), row, 3);
    l_Pocet = named(new QLabel(client), "l_Pocet");
    grid->addWidget(l_Pocet, row, 4);
    grid->addWidget(kupLabel(client, QStringLiteral("celkem:")), row, 5);
    l_Celkem = named(new QLabel(client), "l_Celkem");
    grid->addWidget(l_Celkem, row, 6);
    grid->addWidget(kupLabel(client, QStringLiteral("ha")), row, 7);
    ++row;
    grid->addWidget(kupLabel(client, QStringLiteral("Katastr")), row, 0);
    // This combo and c_Nazev are not editable: they only pick an existing area. The code and name
    // to be written are typed in the edits beside them.
    c_KU = named(new QComboBox(client), "c_KU");
    grid->addWidget(c_KU, row, 1, 1, 3);
    ed_KU = named(new QLineEdit(client), "ed_KU");
    grid->addWidget(ed_KU, row, 4, 1, 4);
    ++row;
    grid->addWidget(kupLabel(client, QStringLiteral("Název")), row, 0);
    c_Nazev = named(new QComboBox(client), "c_Nazev");
    grid->addWidget(c_Nazev, row, 1, 1, 3);
    ed_Nazev = named(new QLineEdit(client), "ed_Nazev");
    grid->addWidget(ed_Nazev, row, 4, 1, 4);
    ++row;
    grid->addWidget(kupLabel(client, QStringLiteral("Jiný kód katastru")), row, 0, 1, 2);
    ed_Cislo2 = named(new QLineEdit(client), "ed_Cislo2");
    grid->addWidget(ed_Cislo2, row, 2, 1, 2);
    ++row;
    grid->addWidget(kupLabel(client, QStringLiteral("ORP.................Název")), row, 0, 1, 2);
    ed_ORP = named(new QLineEdit(client), "ed_ORP");
    grid->addWidget(ed_ORP, row, 2, 1, 2);
    ed_ORPNazev = named(new QLineEdit(client), "ed_ORPNazev");
    grid->addWidget(ed_ORPNazev, row, 4, 1, 4);
    ++row;
    grid->addWidget(kupLabel(client, QStringLiteral("Kraj...................Název")), row, 0, 1, 2);
    ed_Kraj = named(new QLineEdit(client), "ed_Kraj");
    grid->addWidget(ed_Kraj, row, 2, 1, 2);
    ed_KrajNazev = named(new QLineEdit(client), "ed_KrajNazev");
    grid->addWidget(ed_KrajNazev, row, 4, 1, 4);
    ++row;
    grid->addWidget(kupLabel(client, QStringLiteral("Vlastník")), row, 0);
    c_Vlastnik = named(new QComboBox(client), "c_Vlastnik");
    // Editable, so that an owner number missing from the list can be typed; writeBack passes it to
    // CreateMajitelCislo.
    c_Vlastnik->setEditable(true);
    grid->addWidget(c_Vlastnik, row, 1, 1, 2);
    cb_CeleKU = named(new QCheckBox(QStringLiteral("(Celé KU)"), client), "cb_CeleKU");
    // Fixed as checked, since the owner entered here is set on the whole cadastral area. writeBack
    // does not read this box.
    cb_CeleKU->setChecked(true);
    cb_CeleKU->setEnabled(false);
    grid->addWidget(cb_CeleKU, row, 3);
    l_Majitel = named(new QLabel(QStringLiteral("....."), client), "l_Majitel");
    grid->addWidget(l_Majitel, row, 4, 1, 4);
    ++row;
    cb_AreaOnly = named(new QCheckBox(QStringLiteral("Změny jen pro aktuální geometrickou plochu"), client), "cb_AreaOnly");
    cb_AreaOnly->setToolTip(AreaOnlyHint());
    grid->addWidget(cb_AreaOnly, row, 0, 1, 8);
    b_ZrusitPlochu = addPanelButton(QStringLiteral("b_ZrusitPlochu"), QStringLiteral("Z&rušit plochu"), mrDropArea);

    // The handlers hold the form weakly and do nothing once it is gone.
    WeakRef<TKUPDialog_Form> self(this);
    // activated is sent for a choice by the person only, so refilling the combo or resetting its
    // index does not load an area.
    QObject::connect(c_KU, &QComboBox::activated, c_KU, [self](int) {
        if (TKUPDialog_Form *f = self.get())
            f->c_KUClick();
    });
    QObject::connect(c_Nazev, &QComboBox::activated, c_Nazev, [self](int) {
        if (TKUPDialog_Form *f = self.get())
            f->c_NazevClick();
    });
    // Unlike activated, this signal also follows setCurrentText and typing, so the owner's name
    // and address keep up with each change.
    QObject::connect(c_Vlastnik, &QComboBox::currentTextChanged, c_Vlastnik, [self](const QString &) {
        if (TKUPDialog_Form *f = self.get())
            f->showOwner();
    });
}

void TKUPDialog_Form::SetPModel(Tgis_ParcelModel *model)
{
    m_model = model;
    fillCombos();
}

void TKUPDialog_Form::SetMajitele(Tgis_Majitele *owners)
{
    // Stored before the combo is filled: filling changes the combo's text, which runs showOwner,
    // and that must search the new list.
    m_owners = owners;
    FillOwnerCombo(*c_Vlastnik, owners);
}

void TKUPDialog_Form::fillCombos()
{
    const QString code = ed_KU->text(), name = ed_Nazev->text();
    c_KU->clear();
    c_Nazev->clear();
    Tgis_ParcelModel *model = m_model.get();
    if (!model)
        return;
    // Pairs sort by text first and by number among equal texts. The order is that of strings, so
    // "100" comes before "99".
    std::vector<std::pair<QString, int>> codes, names;
    for (TElement *e : model->Children())
        if (auto *k = ElementAs<Tgis_Katastr>(e)) {
            // The number travels with each entry as its data. showChosenArea looks areas up by it,
            // because a shown name can be "?" for several areas at once.
            codes.emplace_back(k->GetName(), k->Cislo());
            names.emplace_back(k->Nazev().isEmpty() ? QStringLiteral("?") : k->Nazev(), k->Cislo());
        }
    std::stable_sort(codes.begin(), codes.end());
    std::stable_sort(names.begin(), names.end());
    for (const auto &[text, cislo] : codes)
        c_KU->addItem(text, cislo);
    for (const auto &[text, cislo] : names)
        c_Nazev->addItem(text, cislo);
    // Adding the first entry to an empty combo selects it; -1 undoes that, so no area looks chosen
    // before the person picks one.
    c_KU->setCurrentIndex(-1);
    c_Nazev->setCurrentIndex(-1);
    ed_KU->setText(code);
    ed_Nazev->setText(name);
}

Tgis_Katastr *TKUPDialog_Form::areaOfCode(int code) const
{
    Tgis_ParcelModel *model = m_model.get();
    if (!model)
        return nullptr;
    // The first area with the code wins; null means that no child of the model has it.
    for (TElement *e : model->Children())
        if (auto *k = ElementAs<Tgis_Katastr>(e); k && k->Cislo() == code)
            return k;
    return nullptr;
}

void TKUPDialog_Form::SetForKU(Tgis_Katastr *area)
{
    Tgis_ParcelModel *model = m_model.get();
    if (!model || !area)
        return;
    // While set, showChosenArea returns at once, so filling the fields cannot start loading
    // another area.
    KUSetting = true;
    model->SetActualKatastr(area);
    ed_KU->setText(QString::number(area->Cislo()));
    ed_Cislo2->setText(QString::number(area->Cislo_()));
    ed_Nazev->setText(area->Nazev());
    ed_ORP->setText(QString::number(area->ORP()));
    ed_ORPNazev->setText(area->ORP_Nazev());
    ed_Kraj->setText(area->Kraj());
    ed_KrajNazev->setText(area->Kraj_Nazev());
    c_Vlastnik->setCurrentText(area->Vlastnik());
    // Called directly as well, because setCurrentText sends no signal when the new area has the
    // same owner text as the one shown before.
    showOwner();
    KUSetting = false;
}

// Loads the area chosen in either combo into the fields. Output is not touched, so writeBack still
// starts from the element the dialog was opened with.
void TKUPDialog_Form::showChosenArea(const QComboBox &combo)
{
    Tgis_ParcelModel *model = m_model.get();
    if (KUSetting || !model || combo.currentIndex() < 0)
        return;
    Tgis_Katastr *area = areaOfCode(combo.currentData().toInt());
    // The current area is not loaded again, since SetForKU would overwrite what has been typed
    // into its fields.
    if (area && area != model->ActualKatastr())
        SetForKU(area);
}

void TKUPDialog_Form::c_KUClick()
{
    showChosenArea(*c_KU);
}

void TKUPDialog_Form::c_NazevClick()
{
    showChosenArea(*c_Nazev);
}

void TKUPDialog_Form::showOwner()
{
    const QString number = c_Vlastnik->currentText();
    Tgis_Majitele *owners = m_owners.get();
    Tgis_Majitel *owner = nullptr;
    // An empty text and "0" both stand for no owner, here and in writeBack. Without a match the
    // label falls back to dots.
    if (owners && !number.isEmpty() && number != QLatin1String("0"))
        for (TElement *e : owners->Children())
            if (auto *m = ElementAs<Tgis_Majitel>(e); m && m->Cislo() == number) {
                owner = m;
                break;
            }
    l_Majitel->setText(owner ? owner->FullName() + QLatin1Char(' ') + owner->Adresa() : QStringLiteral("....."));
}

void TKUPDialog_Form::SetModalResult(int result)
{
    // The check applies to mrOk alone; any other result closes the dialog even with unreadable
    // numbers. The region field is not in the list because it is kept as text.
    if (result == mrOk) {
        const struct {
            QLineEdit *edit;
            const char *what;
        } fields[] = {{ed_KU, "Kód katastru"}, {ed_Cislo2, "Jiný kód katastru"}, {ed_ORP, "Kód ORP"}};
        for (const auto &f : fields)
            if (!NumberOfText(f.edit->text())) {
                port::showMessage(QString::fromUtf8(f.what) + QStringLiteral(" musí být celé číslo: \"") +
                                  f.edit->text() + QLatin1Char('"'));
                // Returning before the base call leaves the result unset, so the person can
                // correct the field. An empty field passes and is written as 0.
                return;
            }
    }
    TPluvoDialog_Form::SetModalResult(result);
}

// ---------------------------------------------------------------- tool

void TKUPDialog::declareProperties(PropertyTable<TKUPDialog> &t)
{
    t.readOnly("Form", &Self::formProp);
    t.readOnly("PModel", &Self::PModel);
    t.readOnly("ChangeAreaOnly", &Self::ChangeAreaOnly);
}

TKUPDialog_Form *TKUPDialog::KUPForm()
{
    if (!GetForm())
        CreateForm();
    // Null when CreateForm could only make the plain form, which is of another type. Callers
    // therefore test the result.
    return ElementAs<TKUPDialog_Form>(GetForm());
}

bool TKUPDialog::ChangeAreaOnly() const
{
    TKUPDialog_Form *form = formProp();
    // isVisibleTo asks whether the box would show along with its window, so the answer still holds
    // in writeBack, after the window has closed; isVisible would be false by then.
    return form && form->cb_AreaOnly->isVisibleTo(form->Window()) && form->cb_AreaOnly->isChecked();
}

void TKUPDialog::FindPModel()
{
    m_model = ParcelModelOfProject();
    if (TKUPDialog_Form *form = KUPForm())
        form->SetPModel(m_model.get());
}

void TKUPDialog::SetMajitele()
{
    Tgis_Majitele *owners = sortedOwnersOfProject();
    if (TKUPDialog_Form *form = KUPForm())
        form->SetMajitele(owners);
}

void TKUPDialog::DoIt()
{
    // Cleared first, so an mrOk left from an earlier run cannot lead to writing after an early
    // return.
    SetResult(0);
    FindPModel();
    Tgis_ParcelModel *model = m_model.get();
    if (!model) {
        port::showMessage(QStringLiteral("V datech projektu (DATA) není model parcel: katastrální území nelze zapsat."));
        return;
    }
    TKUPDialog_Form *form = KUPForm();
    if (!form)
        return; // no window can be shown: nothing is asked, nothing written
    // The owner combo is filled before SetForKU puts the edited area's owner into it and looks up
    // the name.
    SetMajitele();
    auto *edited = ElementAs<Tgis_Katastr>(Output());
    form->SetNewObject(!edited);
    form->SetCaption(CaptionText());
    auto *input = ElementAs<TGeometry>(Input());
    auto *inputArea = ElementAs<TAreaElement>(input);
    const QString inputHa = HectaresText(inputArea ? inputArea->Area() : 0.0);
    // Both labels start with the input's own area and a count of 1; they change below only when
    // the edited element has several areas.
    form->l_Plocha->setText(inputHa);
    form->l_Celkem->setText(inputHa);
    form->l_Pocet->setText(QStringLiteral("1"));
    form->cb_AreaOnly->setVisible(false);
    if (edited) {
        const std::vector<TAreaElement *> areas = AreaPartsOf(edited->Geometry());
        // With two areas of 12000 and 8000 square metres, the count becomes 2 and the total "2",
        // while l_Plocha keeps the area of the input alone.
        if (ElementAs<TMultiAreaElement>(edited->Geometry()) && areas.size() > 1) {
            form->cb_AreaOnly->setVisible(true);
            double sum = 0;
            for (TAreaElement *a : areas)
                sum += a->Area();
            form->l_Pocet->setText(QString::number(areas.size()));
            form->l_Celkem->setText(HectaresText(sum));
        }
        form->SetForKU(edited);
    }
    // The box starts checked exactly when it is offered. isHidden reads the box's own flag, so it
    // works before the window is shown.
    form->cb_AreaOnly->setChecked(!form->cb_AreaOnly->isHidden());
    TPluvoDialog::DoIt();
    if (Result() == mrOk)
        writeBack(*form);
}

// Chooses the element to write, moves geometry where needed, then copies all fields into it. A new
// area goes to the element of the typed code; an edited one either gives up the input area alone
// or is treated as a whole.
void TKUPDialog::writeBack(TKUPDialog_Form &form)
{
    Tgis_ParcelModel *model = m_model.get();
    if (!model)
        return;
    // The form took "&OK" only with numbers in its number fields.
    const int code = NumberOfText(form.ed_KU->text()).value_or(0);
    auto *edited = ElementAs<Tgis_Katastr>(Output());
    TGeometry *input = ElementAs<TGeometry>(Input());
    Tgis_Katastr *written = nullptr;
    // Whether the cadastral area holding the area was made for it.
    bool made = !edited;
    if (!edited) {
        written = model->CreateKatastrCislo(code);
        if (input)
            written->AddGeometry(input);
    } else if (ChangeAreaOnly()) {
        // Asked before CreateKatastrCislo, since afterwards an area with this code exists in
        // either case.
        made = !model->GetKatastrCislo(code);
        written = model->CreateKatastrCislo(code);
        // With an unchanged code the geometry is already in the right place and only the values
        // are written.
        if (written != edited && input) {
            written->AddGeometry(input);
            if (auto *multi = ElementAs<TMultiAreaElement>(edited->Geometry())) {
                multi->RemoveElement(input);
                // An element whose last area was taken out keeps no empty multi-area; otherwise
                // its box is recomputed from the areas that remain.
                if (multi->GetCount() == 0) {
                    edited->SetGeometry(nullptr);
                } else {
                    multi->RecalculateRect();
                    edited->Update();
                }
            }
        }
    } else {
        // Changing code 600 to 700 renumbers the edited area when 700 is free. When another area
        // has 700, that one receives every geometry and the edited area is left without any.
        written = model->GetKatastrCislo(code);
        if (!written) {
            written = edited;
        } else if (written != edited) {
            for (TAreaElement *a : AreaPartsOf(edited->Geometry()))
                written->AddGeometry(a);
            edited->SetGeometry(nullptr);
        }
    }
    model->SetActualKatastr(written);
    // The caller finds the written element in Output, which may differ from the one it passed in.
    SetOutput(written);
    written->SetCislo(code);
    written->SetCislo_(NumberOfText(form.ed_Cislo2->text()).value_or(0));
    written->SetNazev(form.ed_Nazev->text());
    written->SetORP(NumberOfText(form.ed_ORP->text()).value_or(0));
    written->SetORP_Nazev(form.ed_ORPNazev->text());
    written->SetKraj(form.ed_Kraj->text());
    written->SetKraj_Nazev(form.ed_KrajNazev->text());
    const QString owner = form.c_Vlastnik->currentText();
    // An empty text or "0" leaves the owner that the element already has; it does not remove it.
    if (Tgis_Majitele *owners = form.Majitele(); owners && !owner.isEmpty() && owner != QLatin1String("0"))
        written->SetMajitel(owners->CreateMajitelCislo(owner));
    // The form has no colour or hatch: a new cadastral area takes the
    // dialog's, an existing one keeps what it is drawn with.
    if (made) {
        written->SetBarva(Color());
        written->SetZnacka(1);
    }
    written->Update();
}

} // namespace vorem::shell
