/*
 * Edits either a part of a parcel or a group of parcels, depending on the PAR property. DoIt finds
 * the parcel model, prepare loads Output or the input's surroundings into the form, the base
 * dialog runs, and on mrOk writeParcel or writeGroup stores the fields before writeDynamicProps
 * adds the extra properties. The model's current area, group and parcel are shared state: prepare
 * and the combo handlers set them, while FormShow and the write methods read them. The form is
 * reused between runs, so prepare sets visibility and enabled states anew each time.
 */
#include "gis/models/parcels/ui/t_KatastrPDialog.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/port/ui/Host.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vorem::shell {

using namespace pluvo;

PLUVO_DEFINE_CLASS_NOPROPS(TKatastrPDialog_Form, TPluvoDialog_Form, "t_KatastrPDialog")
PLUVO_DEFINE_CLASS(TKatastrPDialog, TParcelAreaDialog, "t_KatastrPDialog")

namespace {

// An official area typed in hectares, with either decimal separator; 0
// for an empty text, none for one that is no number.
std::optional<double> kpdAreaOfText(const QString &typed)
{
    QString text = typed.trimmed();
    if (text.isEmpty())
        return 0.0;
    // Both "1,25" and "1.25" give 1.25. A text with two separators, such as "1,234.5", turns into
    // "1.234.5" and gives no value.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Makes empty and unreadable text both 0. That suits the handlers, which meet half-typed text, and
// the write methods, which run after SetModalResult has turned unreadable numbers away.
int kpdNumber(const QString &text)
{
    return NumberOfText(text).value_or(0);
}

// Builds the tooltip of the owner combo: a fixed text without an owner, name and address for an
// owner without a deed, otherwise lines for each share of the deed.
QString kpdOwnerHint(const Tgis_ParcelaCast &part)
{
    const Tgis_Majitel *owner = part.GetMajitel();
    if (!owner)
        return QStringLiteral("Bez majitele!");
    const tgis_Tel *deed = owner->Tel();
    if (!deed)
        return owner->FullName() + QStringLiteral("\r\n") + owner->Adresa();
    QStringList lines;
    for (int i = 0; i < deed->GetOwnersCount(); ++i) {
        auto *share = ElementAs<Tgis_Vlastnictvi>(deed->GetOwnerEntity(i));
        auto *person = share ? ElementAs<Tgis_Person>(share->FindOwnerClass(Tgis_Person::staticClass())) : nullptr;
        // Shares whose owner is not a Tgis_Person get no line, so a deed without such persons
        // gives an empty hint.
        if (!person)
            continue;
        // A share with right code 5, type "BSM" and fraction 1/2 starts its line with "5 BSM 1/2",
        // followed by two spaces and the full name.
        lines << QString::number(share->TYPRAV_KOD()) + QLatin1Char(' ') + person->OPSUB_TYPE() + QLatin1Char(' ') +
                     QString::number(share->PODIL_CITATEL()) + QLatin1Char('/') +
                     QString::number(share->PODIL_JMENOVATEL()) + QStringLiteral("  ") + person->Jmeno_Full();
        // Every type but "BSM" is followed by the person's own address. For "BSM" the names and
        // addresses of the partners follow instead, and either partner may be null.
        if (person->OPSUB_TYPE() != QLatin1String("BSM")) {
            lines << QStringLiteral("  .....") + person->Adresa_Full();
            continue;
        }
        for (const Tgis_Person *partner : {person->Partner1(), person->Partner2()})
            if (partner)
                lines << QStringLiteral("  .....") + partner->Jmeno_Full() + QLatin1Char(' ') + partner->Adresa_Full();
    }
    return lines.join(QStringLiteral("\r\n"));
}

// Moves every area of `from`'s geometry into `to`; `from` keeps none.
void kpdMoveGeometry(TGeometryElement &from, TGeometryElement &to)
{
    // The two elements must differ, because the last step clears the source; given the same
    // element twice, it would lose its geometry. Callers test for this first.
    for (TAreaElement *a : AreaPartsOf(from.Geometry()))
        to.AddGeometry(a);
    from.SetGeometry(nullptr);
}

// Takes the area out of the element's multi-area; the element's box is
// recomputed, or the element loses its geometry when none is left.
void kpdTakeOut(TGeometryElement &from, TElement *area)
{
    auto *multi = ElementAs<TMultiAreaElement>(from.Geometry());
    // A geometry that is not a multi-area can be taken out only as a whole, and only if it is the
    // very area asked for; otherwise the element stays as it is.
    if (!multi) {
        if (from.Geometry() == area)
            from.SetGeometry(nullptr);
        return;
    }
    multi->RemoveElement(area);
    if (multi->GetCount() == 0) {
        from.SetGeometry(nullptr);
        return;
    }
    multi->RecalculateRect();
    from.Update();
}

// An edit of a number: as wide as ten digits however wide the form, so
// that the dialog is small enough to open beside the parcel it shows.
class KpdNumberEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QSize sizeHint() const override
    {
        QSize hint = QLineEdit::sizeHint();
        // Only the preferred width is limited, and a base hint that is already narrower is kept.
        // The layout may still stretch the edit.
        hint.setWidth(
            std::min(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12));
        return hint;
    }
};

} // namespace

// ---------------------------------------------------------------- form

TKatastrPDialog_Form::TKatastrPDialog_Form()
{
    QWidget *client = ClientArea();
    auto *column = new QVBoxLayout(client);
    auto named = [](auto *widget, const char *name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    // The captions are narrow strings with Czech letters, so they are decoded as UTF-8.
    auto label = [](QWidget *parent, const char *text) { return new QLabel(QString::fromUtf8(text), parent); };
    auto edit = [&](QWidget *parent, const char *name) { return named(new QLineEdit(parent), name); };
    auto number = [&](QWidget *parent, const char *name) -> QLineEdit * {
        return named(new KpdNumberEdit(parent), name);
    };
    auto combo = [&](QWidget *parent, const char *name) {
        QComboBox *c = named(new QComboBox(parent), name);
        // Editable, so that codes missing from the list can be typed; the write methods read the
        // combo's text, not its index.
        c->setEditable(true);
        return c;
    };

    auto *areas = new QWidget(client);
    auto *a = new QGridLayout(areas);
    a->addWidget(label(areas, "Plocha:"), 0, 0);
    l_Plocha = named(new QLabel(areas), "l_Plocha");
    a->addWidget(l_Plocha, 0, 1);
    a->addWidget(label(areas, "ha"), 0, 2);
    a->addWidget(label(areas, "Výměra:"), 0, 3);
    ed_Vymera = number(areas, "ed_Vymera");
    a->addWidget(ed_Vymera, 0, 4);
    a->addWidget(label(areas, "ha"), 0, 5);
    // This caption and those of the second row are kept in fields because prepare changes or hides
    // them according to the mode.
    l_PocetCaption = label(areas, "Počet částí parcely:");
    a->addWidget(l_PocetCaption, 0, 6);
    l_Pocet = named(new QLabel(areas), "l_Pocet");
    a->addWidget(l_Pocet, 0, 7);
    l_PlochaCastiCaption = label(areas, "Plocha části:");
    a->addWidget(l_PlochaCastiCaption, 1, 0);
    l_PlochaCasti = named(new QLabel(areas), "l_PlochaCasti");
    a->addWidget(l_PlochaCasti, 1, 1);
    l_VymeraCastiCaption = label(areas, "Výměra části:");
    a->addWidget(l_VymeraCastiCaption, 1, 3);
    ed_VymeraCasti = number(areas, "ed_VymeraCasti");
    a->addWidget(ed_VymeraCasti, 1, 4);
    l_CisloCastiCaption = label(areas, "Číslo části parcely :");
    a->addWidget(l_CisloCastiCaption, 1, 6);
    l_CisloCasti = named(new QLabel(areas), "l_CisloCasti");
    a->addWidget(l_CisloCasti, 1, 7);
    column->addWidget(areas);

    auto *group = new QWidget(client);
    auto *g = new QGridLayout(group);
    g->addWidget(label(group, "Katastr"), 0, 0);
    c_KU = combo(group, "c_KU");
    g->addWidget(c_KU, 0, 1);
    l_KUNazev = named(new QLabel(QStringLiteral("....."), group), "l_KUNazev");
    g->addWidget(l_KUNazev, 0, 2, 1, 2);
    g->addWidget(label(group, "Sk.parcel"), 1, 0);
    c_SkParc = combo(group, "c_SkParc");
    g->addWidget(c_SkParc, 1, 1);
    g->addWidget(label(group, "Katpar_kod"), 1, 2);
    c_KatparKod = combo(group, "c_KatparKod");
    g->addWidget(c_KatparKod, 1, 3);
    g->addWidget(label(group, "Vlastník"), 2, 0);
    c_Vlastnik = combo(group, "c_Vlastnik");
    g->addWidget(c_Vlastnik, 2, 1);
    cb_CeleKU = named(new QCheckBox(QStringLiteral("(Celé KU)"), group), "cb_CeleKU");
    g->addWidget(cb_CeleKU, 2, 2);
    l_Majitel = named(new QLabel(QStringLiteral("....."), group), "l_Majitel");
    g->addWidget(l_Majitel, 2, 3);
    g->addWidget(label(group, "OLH_ID"), 3, 0);
    c_OLH = combo(group, "c_OLH");
    g->addWidget(c_OLH, 3, 1);
    g->addWidget(label(group, "OLH_PR_TIT"), 3, 2);
    ed_OLH_PR_TIT = edit(group, "ed_OLH_PR_TIT");
    g->addWidget(ed_OLH_PR_TIT, 3, 3);
    column->addWidget(group);

    ParcelPanel = named(new QWidget(client), "ParcelPanel");
    auto *p = new QGridLayout(ParcelPanel);
    // Not editable, unlike the combos above: it only picks an existing parcel, whose numbers are
    // then copied into the edits.
    c_Parcely = named(new QComboBox(ParcelPanel), "c_Parcely");
    p->addWidget(c_Parcely, 0, 0, 1, 2);
    p->addWidget(label(ParcelPanel, "Číslo"), 0, 2);
    ed_Cislo = number(ParcelPanel, "ed_Cislo");
    p->addWidget(ed_Cislo, 0, 3);
    p->addWidget(label(ParcelPanel, "Podlomení"), 0, 4);
    ed_Podlomeni = number(ParcelPanel, "ed_Podlomeni");
    p->addWidget(ed_Podlomeni, 0, 5);
    const struct {
        QCheckBox **box;
        const char *caption, *name;
    } boxes[] = {{&cb_Stavebni, "Stavební", "cb_Stavebni"}, {&cb_PUPFL, "PUPFL", "cb_PUPFL"},
                 {&cb_PARZAR, "PARZAR", "cb_PARZAR"},       {&cb_PUPFLc, "PUPFLc", "cb_PUPFLc"},
                 {&cb_GP, "Grafický příděl", "cb_GP"},      {&cb_NEP, "NEP", "cb_NEP"}};
    // Three boxes a row, each over a caption and its edit.
    int box = 0;
    // Each box spans two columns, for a caption column and its edit column below. Box 4, cb_GP,
    // lands in row 1 + 4 / 3 = 2 and starts at column (4 % 3) * 2 = 2.
    for (const auto &b : boxes) {
        *b.box = named(new QCheckBox(QString::fromUtf8(b.caption), ParcelPanel), b.name);
        p->addWidget(*b.box, 1 + box / 3, (box % 3) * 2, 1, 2);
        ++box;
    }
    const struct {
        QLineEdit **field;
        const char *caption, *name;
    } fields[] = {{&ed_LV, "LV", "ed_LV"},
                  {&ed_LVc, "LVc", "ed_LVc"},
                  {&ed_PKCislo, "PK Číslo", "ed_PKCislo"},
                  {&ed_PKPodlomeni, "- Podlomení", "ed_PKPodlomeni"},
                  {&ed_PKDil, "PK_Dil", "ed_PKDil"},
                  {&ed_Kultura, "Kultura", "ed_Kultura"},
                  {&ed_SuperID, "Super ID", "ed_SuperID"},
                  {&ed_KATUZE_KOD_PUV, "KATUZE_KOD_PUV", "ed_KATUZE_KOD_PUV"},
                  {&ed_ATR_PUV, "ATR_PUV:", "ed_ATR_PUV"},
                  {&ed_Poznamka, "Poznámka:", "ed_Poznamka"}};
    // The numbers three a row; the note, the last, over the rest of its row.
    int at = 0;
    // The grid place follows from the index, so the order of the table is the order on screen.
    // Index 4, ed_PKDil, has its caption in row 3 + 4 / 3 = 4, column 2, and its edit in column 3.
    for (const auto &f : fields) {
        // The last entry is a plain edit instead of a narrow number edit. With index 9 it sits in
        // row 6, column 1, and spans the remaining 5 columns.
        const bool last = at + 1 == int(std::size(fields));
        p->addWidget(label(ParcelPanel, f.caption), 3 + at / 3, (at % 3) * 2);
        *f.field = last ? edit(ParcelPanel, f.name) : number(ParcelPanel, f.name);
        p->addWidget(*f.field, 3 + at / 3, (at % 3) * 2 + 1, 1, last ? 5 - (at % 3) * 2 : 1);
        ++at;
    }
    // The ten fields end in row 6. The fixed row 7 stays free for up to twelve fields; a
    // thirteenth would land on this label.
    p->addWidget(label(ParcelPanel, "PAR_SKU_KN:"), 7, 0);
    l_ParSkuKn = named(new QLabel(ParcelPanel), "l_ParSkuKn");
    p->addWidget(l_ParSkuKn, 7, 1);
    column->addWidget(ParcelPanel);

    cb_AreaOnly = named(new QCheckBox(QStringLiteral("Změny jen pro aktuální geometrickou plochu"), client), "cb_AreaOnly");
    cb_AreaOnly->setToolTip(AreaOnlyHint());
    column->addWidget(cb_AreaOnly);
    // Column 0 holds the property names and column 1 their values; GetDynamicProp and
    // SetDynamicProp find rows by the name.
    DynamicGrid = named(new QTableWidget(0, 2, client), "DynamicGrid");
    DynamicGrid->horizontalHeader()->hide();
    DynamicGrid->verticalHeader()->hide();
    column->addWidget(DynamicGrid);
    b_ZrusitPlochu = addPanelButton(QStringLiteral("b_ZrusitPlochu"), QStringLiteral("Z&rušit plochu"), mrDropArea);

    WeakRef<TKatastrPDialog_Form> self(this);
    // Wraps a handler without parameters so that it fits any of the signals: their arguments are
    // dropped, and nothing happens once the form is gone.
    auto on = [self](auto handler) {
        return [self, handler](auto &&...) {
            if (TKatastrPDialog_Form *f = self.get())
                (f->*handler)();
        };
    };
    QObject::connect(c_KU, &QComboBox::activated, c_KU, on(&TKatastrPDialog_Form::ed_KUClick));
    QObject::connect(c_SkParc, &QComboBox::activated, c_SkParc, on(&TKatastrPDialog_Form::ed_SkParcClick));
    QObject::connect(c_Parcely, &QComboBox::activated, c_Parcely, on(&TKatastrPDialog_Form::ed_ParcelaClick));
    // textEdited is sent for typing only. The setText calls in prepare, ed_ParcelaClick and
    // cb_StavebniClick therefore do not come back through ed_CisloChange.
    QObject::connect(ed_Cislo, &QLineEdit::textEdited, ed_Cislo, on(&TKatastrPDialog_Form::ed_CisloChange));
    QObject::connect(ed_PKCislo, &QLineEdit::textEdited, ed_PKCislo, on(&TKatastrPDialog_Form::ed_CisloChange));
    // clicked is not sent by setChecked, so ed_CisloChange can set this box without starting
    // cb_StavebniClick, which would look at the sign again.
    QObject::connect(cb_Stavebni, &QCheckBox::clicked, cb_Stavebni, on(&TKatastrPDialog_Form::cb_StavebniClick));
    QObject::connect(cb_GP, &QCheckBox::clicked, cb_GP, on(&TKatastrPDialog_Form::RefreshCode));
    QObject::connect(cb_NEP, &QCheckBox::clicked, cb_NEP, on(&TKatastrPDialog_Form::RefreshCode));
    // This signal also follows changes made by code, so loading an element colours the text and
    // fills the owner label without a separate call.
    QObject::connect(c_Vlastnik, &QComboBox::currentTextChanged, c_Vlastnik,
                     on(&TKatastrPDialog_Form::ed_VlastnikChange));
    QObject::connect(c_OLH, &QComboBox::currentTextChanged, c_OLH, on(&TKatastrPDialog_Form::ed_OLHChange));
}

void TKatastrPDialog_Form::SetMajitele(Tgis_Majitele *owners)
{
    // Stored before filling, because the combo's text changes while it is filled and
    // ed_VlastnikChange then searches this list.
    m_owners = owners;
    FillOwnerCombo(*c_Vlastnik, owners);
}

void TKatastrPDialog_Form::SetOLHs(TGis_OLHs *managers)
{
    // Stored first for the same reason: ed_OLHChange runs during the filling and must see the new
    // managers.
    m_managers = managers;
    FillOwnerCombo(*c_OLH, managers);
}

// Fills the area, group and parcel combos from the model's current elements. prepare must have set
// those, and the visibility of ParcelPanel, before it calls this.
void TKatastrPDialog_Form::FormShow()
{
    DynamicGrid->horizontalHeader()->resizeSection(1, 250);
    // The grid is made just high enough for its rows: three rows of 30 pixels give 4 + 3 * 31 =
    // 97.
    int height = 4;
    for (int r = 0; r < DynamicGrid->rowCount(); ++r)
        height += DynamicGrid->rowHeight(r) + 1;
    DynamicGrid->setFixedHeight(height);
    Tgis_ParcelModel *model = m_model.get();
    c_KU->clear();
    if (!model)
        return;
    for (TElement *e : model->Children())
        if (auto *k = ElementAs<Tgis_Katastr>(e))
            c_KU->addItem(k->GetName(), k->Cislo());
    // Read from the model and not from the old combo text, which was cleared above. Either may be
    // null, and its combo then shows an empty text.
    Tgis_Katastr *area = model->ActualKatastr();
    Tgis_SkupinaParcel *group = model->ActualSkupinaParcel();
    c_KU->setCurrentText(area ? area->GetName() : QString());
    l_KUNazev->setText(area ? area->Nazev() : QStringLiteral("....."));
    c_SkParc->clear();
    if (area)
        if (Tgis_SkupinyParcel *groups = area->SkupinyParcel())
            for (TElement *e : groups->Children())
                c_SkParc->addItem(e->GetName());
    // Filling the combo selects its first entry, so the current group's name, or nothing, is put
    // in afterwards.
    c_SkParc->setCurrentText(group ? group->GetName() : QString());
    fillParcelList(area);
}

void TKatastrPDialog_Form::fillParcelList(Tgis_Katastr *area)
{
    c_Parcely->clear();
    // A hidden panel means that groups are being edited, where no parcel can be chosen. isHidden
    // gives this answer even before the window is shown.
    if (!area || ParcelPanel->isHidden())
        return;
    // As the cadastre lists them and writes them: st. 12 before st. 45,
    // building parcels before land parcels. Each entry holds its parcel.
    Tgis_ParcelModel *model = m_model.get();
    Tgis_Parcela *current = model ? model->ActualParcela() : nullptr;
    // -1 selects no entry, which stays so when the current parcel is null or does not belong to
    // this area.
    int shown = -1;
    for (Tgis_Parcela *parcel : Tgis_Parcela::AsListed(area->Parcely())) {
        if (parcel == current)
            shown = c_Parcely->count();
        c_Parcely->addItem(parcel->Designation(), QVariant::fromValue<void *>(parcel));
    }
    // The edited part's parcel shows; otherwise no parcel is chosen yet.
    c_Parcely->setCurrentIndex(shown);
}

// Works out the code shown in l_ParSkuKn from the number's sign, two boxes and the PK number. It
// is display only: the write methods do not read the label.
void TKatastrPDialog_Form::RefreshCode()
{
    // This box overrides everything else and gives 3, whatever the numbers are.
    if (cb_NEP->isChecked()) {
        l_ParSkuKn->setText(QStringLiteral("3"));
        return;
    }
    // The base is 1 for a negative number and 2 otherwise, including an empty field. cb_GP raises
    // it to 6 or 7; without it a positive PK number raises it to 4 or 5. So -12 with PK number 8
    // gives 1 + 3 = 4.
    int code = kpdNumber(ed_Cislo->text()) < 0 ? 1 : 2;
    if (cb_GP->isChecked())
        code += 5;
    else if (kpdNumber(ed_PKCislo->text()) > 0)
        code += 3;
    l_ParSkuKn->setText(QString::number(code));
}

QString TKatastrPDialog_Form::GetDynamicProp(const QString &name) const
{
    // The first row with the name decides. An unknown name and a row without a value item both
    // give an empty text.
    for (int r = 0; r < DynamicGrid->rowCount(); ++r)
        if (DynamicGrid->item(r, 0) && DynamicGrid->item(r, 0)->text() == name)
            return DynamicGrid->item(r, 1) ? DynamicGrid->item(r, 1)->text() : QString();
    return QString();
}

void TKatastrPDialog_Form::SetDynamicProp(const QString &name, const QString &value)
{
    // A name that is not in the grid is ignored, as no row is added here. The table takes
    // ownership of the new item and deletes the one it replaces.
    for (int r = 0; r < DynamicGrid->rowCount(); ++r)
        if (DynamicGrid->item(r, 0) && DynamicGrid->item(r, 0)->text() == name)
            DynamicGrid->setItem(r, 1, new QTableWidgetItem(value));
}

void TKatastrPDialog_Form::ed_KUClick()
{
    Tgis_ParcelModel *model = m_model.get();
    if (!model)
        return;
    // Makes the typed or chosen code the model's current area first; everything below is filled
    // from what the model then reports, which may be null.
    model->SetKatastr_Cislo(kpdNumber(c_KU->currentText()));
    Tgis_Katastr *area = model->ActualKatastr();
    c_SkParc->clear();
    if (area) {
        const QString owner = c_Vlastnik->currentText();
        if (Tgis_SkupinyParcel *groups = area->SkupinyParcel())
            for (TElement *e : groups->Children())
                if (!OnlyPSKManipulate || e->GetPropertyStringByName(QStringLiteral("Vlastnik")) == owner)
                    c_SkParc->addItem(e->GetName());
    }
    fillParcelList(area);
    // Adding entries selected the first group; clearing the text leaves the choice of a group to
    // the person.
    c_SkParc->setCurrentText(QString());
    l_KUNazev->setText(area ? area->Nazev() : QStringLiteral("....."));
}

void TKatastrPDialog_Form::ed_SkParcClick()
{
    if (Tgis_ParcelModel *model = m_model.get())
        model->SetSkupinaParcel_Cislo(kpdNumber(c_SkParc->currentText()));
    c_SkParc->setCurrentText(QString());
}

void TKatastrPDialog_Form::ed_ParcelaClick()
{
    Tgis_ParcelModel *model = m_model.get();
    Tgis_Katastr *area = model ? model->ActualKatastr() : nullptr;
    Tgis_KParcely *parcels = area ? area->Parcely() : nullptr;
    // The entry's parcel, while the area still lists it.
    auto *held = static_cast<TElement *>(c_Parcely->currentData().value<void *>());
    // The entry's pointer is looked up in the area's present list before it is used as a parcel,
    // so an entry whose parcel has left the list does nothing.
    auto *parcel = parcels && held && parcels->IndexOf(held) >= 0 ? ElementAs<Tgis_Parcela>(held) : nullptr;
    if (!parcel)
        return;
    ed_Cislo->setText(QString::number(parcel->PARCIS()));
    ed_Podlomeni->setText(QString::number(parcel->PARPOD()));
    c_SkParc->setCurrentText(QString::number(parcel->GetSKUPAR_CIS()));
}

void TKatastrPDialog_Form::ed_CisloChange()
{
    // The sign of the number and the box say the same thing: negative is a building parcel. A 0,
    // an empty field or a lone "-" tells nothing yet, so the box keeps its state.
    if (const int n = kpdNumber(ed_Cislo->text()); n != 0)
        cb_Stavebni->setChecked(n < 0);
    RefreshCode();
}

void TKatastrPDialog_Form::cb_StavebniClick()
{
    const int n = kpdNumber(ed_Cislo->text());
    // Checking the box turns 12 into -12, and unchecking turns it back. A 0 has no sign to change
    // and stays.
    if (n != 0 && (n < 0) != cb_Stavebni->isChecked())
        ed_Cislo->setText(QString::number(-n));
    RefreshCode();
}

// Shows whether the typed owner is known: red for none, the usual text colour for one in the list,
// dark green for a number the list does not have. writeParcel hands such a number to
// CreateMajitelCislo.
void TKatastrPDialog_Form::ed_VlastnikChange()
{
    const QString number = c_Vlastnik->currentText();
    QPalette palette = c_Vlastnik->palette();
    Tgis_Majitel *owner = nullptr;
    if (Tgis_Majitele *owners = m_owners.get(); owners && !number.isEmpty() && number != QLatin1String("0"))
        for (TElement *e : owners->Children())
            if (auto *m = ElementAs<Tgis_Majitel>(e); m && m->Cislo() == number)
                owner = m;
    if (number.isEmpty() || number == QLatin1String("0")) {
        palette.setColor(QPalette::Text, Qt::red);
        l_Majitel->setText(QStringLiteral("....."));
    } else if (owner) {
        palette.setColor(QPalette::Text, c_Vlastnik->style() ? QPalette().color(QPalette::Text) : Qt::black);
        l_Majitel->setText(owner->FullName() + QLatin1Char(' ') + owner->Adresa());
    } else {
        palette.setColor(QPalette::Text, Qt::darkGreen);
        l_Majitel->setText(QStringLiteral("....."));
    }
    // palette is a copy, so the chosen colour takes effect only when it is set back on the combo.
    c_Vlastnik->setPalette(palette);
}

// Uses the same colours as the owner combo and also fills ed_OLH_PR_TIT from the manager found.
void TKatastrPDialog_Form::ed_OLHChange()
{
    const QString id = c_OLH->currentText();
    QPalette palette = c_OLH->palette();
    TGis_OLH *manager = nullptr;
    if (TGis_OLHs *managers = m_managers.get(); managers && !id.isEmpty() && id != QLatin1String("0"))
        for (TElement *e : managers->Children())
            if (auto *m = ElementAs<TGis_OLH>(e); m && m->OLH_ID() == id)
                manager = m;
    if (id.isEmpty() || id == QLatin1String("0")) {
        palette.setColor(QPalette::Text, Qt::red);
        ed_OLH_PR_TIT->clear();
    } else if (manager) {
        palette.setColor(QPalette::Text, QPalette().color(QPalette::Text));
        ed_OLH_PR_TIT->setText(manager->OLH_PR_TIT());
    } else {
        // The OLH_PR_TIT field is left alone here, so a value typed for a manager not yet in the
        // list survives and is written with it.
        palette.setColor(QPalette::Text, Qt::darkGreen);
    }
    c_OLH->setPalette(palette);
}

void TKatastrPDialog_Form::SetModalResult(int result)
{
    // Only mrOk is checked, so the dialog can be left by any other result with unreadable text in
    // its fields.
    if (result == mrOk) {
        const struct {
            QString text;
            const char *what;
            bool whole;
        } fields[] = {{c_KU->currentText(), "Kód katastru", true},
                      {c_SkParc->currentText(), "Číslo skupiny parcel", true},
                      {c_KatparKod->currentText(), "Katpar_kod", true},
                      {ed_Vymera->text(), "Výměra", false},
                      {ed_VymeraCasti->text(), "Výměra části", false},
                      {ed_Cislo->text(), "Číslo parcely", true},
                      {ed_Podlomeni->text(), "Podlomení", true},
                      {ed_KATUZE_KOD_PUV->text(), "KATUZE_KOD_PUV", true},
                      {ed_LV->text(), "LV", true},
                      {ed_LVc->text(), "LVc", true},
                      {ed_Kultura->text(), "Kultura", true},
                      {ed_ATR_PUV->text(), "ATR_PUV", true},
                      {ed_PKCislo->text(), "PK číslo", true},
                      {ed_PKPodlomeni->text(), "PK podlomení", true},
                      {ed_PKDil->text(), "PK_Dil", true},
                      {ed_SuperID->text(), "Super ID", true}};
        for (const auto &f : fields)
            if (f.whole ? !NumberOfText(f.text) : !kpdAreaOfText(f.text)) {
                port::showMessage(QString::fromUtf8(f.what) + QStringLiteral(" musí být číslo: \"") + f.text +
                                  QLatin1Char('"'));
                return;
            }
    }
    TPluvoDialog_Form::SetModalResult(result);
}

// ---------------------------------------------------------------- tool

void TKatastrPDialog::declareProperties(PropertyTable<TKatastrPDialog> &t)
{
    t.add("PAR", &Self::PAR, &Self::SetPAR);
    t.add("OnlyPSKManipulate", &Self::OnlyPSKManipulate, &Self::SetOnlyPSKManipulate);
    t.add("DynamicProps", &Self::DynamicProps, &Self::SetDynamicProps);
    t.add("IniFile", &Self::IniFile, &Self::SetIniFile);
    t.readOnly("Form", &Self::formProp);
    t.readOnly("PMSelector", &Self::selectorProp);
    t.readOnly("ChangeAreaOnly", &Self::ChangeAreaOnly);
}

TKatastrPDialog_Form *TKatastrPDialog::KatastrPForm()
{
    if (!GetForm())
        CreateForm();
    // Null when only the plain form could be made, as that is of another type.
    return ElementAs<TKatastrPDialog_Form>(GetForm());
}

TParcelModelSelector *TKatastrPDialog::PMSelector()
{
    // Made on first use and then kept, so the same selector serves each later run.
    if (!m_selector.get())
        m_selector.replace(*this, new TParcelModelSelector);
    return m_selector.get();
}

bool TKatastrPDialog::ChangeAreaOnly() const
{
    TKatastrPDialog_Form *form = formProp();
    // isHidden reads the box's own flag and not that of the window, so the answer is still right
    // after the dialog has closed, when writeGroup asks.
    return form && !form->cb_AreaOnly->isHidden() && form->cb_AreaOnly->isChecked();
}

void TKatastrPDialog::SetMajitele()
{
    Tgis_Majitele *owners = sortedOwnersOfProject();
    if (TKatastrPDialog_Form *form = KatastrPForm())
        form->SetMajitele(owners);
}

void TKatastrPDialog::SetOLHs()
{
    if (TKatastrPDialog_Form *form = KatastrPForm())
        form->SetOLHs(ElementAs<TGis_OLHs>(FindModelInProjectData(TGis_OLHs::staticClass())));
}

void TKatastrPDialog::DoIt()
{
    // Cleared first, so a result left from an earlier run cannot be taken for a confirmation.
    SetResult(0);
    Tgis_ParcelModel *model = ParcelModelOfProject();
    // Passed on even when null, so the selector does not keep the model of an earlier run.
    PMSelector()->SetParcelModel(model);
    if (!model) {
        port::showMessage(QStringLiteral("V datech projektu (DATA) není model parcel: parcelu nelze zapsat."));
        return;
    }
    TKatastrPDialog_Form *form = KatastrPForm();
    if (!form)
        return; // no window can be shown: nothing is asked, nothing written
    prepare(*form, *model);
    TPluvoDialog::DoIt();
    if (Result() != mrOk)
        return;
    // The mode is decided by PAR alone, not by the type of Output.
    if (m_par)
        writeParcel(*form, *model);
    else
        writeGroup(*form, *model);
    // Must come last: the write methods put a newly made element into Output, and the properties
    // are written to that.
    writeDynamicProps(*form);
}

void TKatastrPDialog::prepare(TKatastrPDialog_Form &form, Tgis_ParcelModel &model)
{
    // "A, B,,C" gives the three names A, B and C: empty pieces are skipped and the spaces around
    // the others are trimmed.
    form.DynamicProps = m_dynamicProps.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &name : form.DynamicProps)
        name = name.trimmed();
    form.DynamicGrid->setRowCount(int(form.DynamicProps.size()));
    for (int r = 0; r < form.DynamicProps.size(); ++r) {
        form.DynamicGrid->setItem(r, 0, new QTableWidgetItem(form.DynamicProps[r]));
        form.DynamicGrid->setItem(r, 1, new QTableWidgetItem(QString()));
    }
    form.DynamicGrid->setVisible(!form.DynamicProps.isEmpty());
    form.SetPModel(&model);
    SetMajitele();
    SetOLHs();
    form.NewObject = IsNewObject();
    form.OnlyPSKManipulate = m_onlyPsk;
    // Set before FormShow, because fillParcelList lists nothing while this panel is hidden.
    form.ParcelPanel->setVisible(m_par);
    form.l_PocetCaption->setText(m_par ? QStringLiteral("Počet částí parcely:") : QStringLiteral("Počet Geom.ploch"));
    for (QWidget *w : std::initializer_list<QWidget *>{form.l_PlochaCastiCaption, form.l_PlochaCasti,
                                                       form.l_VymeraCastiCaption, form.ed_VymeraCasti,
                                                       form.l_CisloCastiCaption, form.l_CisloCasti})
        w->setVisible(m_par);
    // Owner and manager can be changed only for a parcel part; for a group they are shown but
    // locked, and writeGroup does not write them.
    for (QWidget *w : std::initializer_list<QWidget *>{form.c_Vlastnik, form.c_OLH, form.ed_OLH_PR_TIT, form.cb_CeleKU})
        w->setEnabled(m_par);
    // With OnlyPSKManipulate the cadastral area is fixed, and the map area cannot be dropped from
    // here.
    for (QWidget *w : std::initializer_list<QWidget *>{form.c_KU, form.c_KatparKod, form.b_ZrusitPlochu})
        w->setEnabled(!m_onlyPsk);
    form.SetCaption(CaptionText());
    auto *inputArea = ElementAs<TAreaElement>(Input());
    // The form may come from an earlier run, so the box and the owner hint start from a known
    // state before the cases below change them.
    form.cb_AreaOnly->setVisible(true);
    form.c_Vlastnik->setToolTip(QString());

    if (IsNewObject()) {
        if (m_par) {
            // A new part has no parcel to tell its place, so the selector is given the input's
            // coordinates, or 0 and 0 without a suitable input.
            TParcelModelSelector *selector = PMSelector();
            auto *input = ElementAs<TRectEntity>(Input());
            selector->SetX(input ? input->GetX() : 0.0);
            selector->SetY(input ? input->GetY() : 0.0);
            selector->DoIt();
            // A group brings its own cadastral area along; without one, only the area found by the
            // selector becomes current, and it may be null.
            if (Tgis_SkupinaParcel *group = selector->ActualSkupinaParcel()) {
                model.SetActualKatastr(group->GetKatastr());
                model.SetActualSkupinaParcel(group);
            } else {
                model.SetActualKatastr(selector->ActualKatastr());
            }
        }
        form.l_PlochaCasti->setText(HectaresText(inputArea ? inputArea->Area() : 0.0));
        form.l_Plocha->setText(HectaresText(inputArea ? inputArea->Area() : 0.0));
        form.l_Pocet->setText(QStringLiteral("1"));
        // For a new part the area of the whole parcel is not known yet, so "?" replaces the value
        // set above. A new group keeps the hectares of its input.
        form.l_Plocha->setText(m_par ? QStringLiteral("?") : form.l_Plocha->text());
        form.cb_AreaOnly->setChecked(m_par);
    } else if (auto *part = ElementAs<Tgis_ParcelaCast>(Output()); part && m_par) {
        // A part is edited as a single piece, so the choice between one area and all of them does
        // not arise.
        form.cb_AreaOnly->setVisible(false);
        // May be null; the parcel's values are then shown as 0 while those of the part are still
        // loaded.
        Tgis_Parcela *parcel = part->Parcela();
        form.l_Plocha->setText(HectaresText(parcel ? parcel->Plocha() : 0.0));
        form.l_PlochaCasti->setText(HectaresText(part->Plocha()));
        form.ed_Vymera->setText(QString::number(parcel ? parcel->Vymera() : 0.0));
        form.ed_VymeraCasti->setText(QString::number(part->Vymera()));
        form.l_CisloCasti->setText(QString::number(part->PARCAST()));
        form.c_KatparKod->setCurrentText(QString::number(part->KATPAR_KOD()));
        form.ed_Cislo->setText(QString::number(part->PARCIS()));
        form.ed_Podlomeni->setText(QString::number(part->PARPOD()));
        form.ed_KATUZE_KOD_PUV->setText(QString::number(part->KATUZE_KOD_PUV()));
        form.ed_LV->setText(QString::number(part->LV()));
        form.ed_Kultura->setText(QString::number(part->Kultura()));
        form.ed_ATR_PUV->setText(QString::number(part->ATR_PUV()));
        form.ed_LVc->setText(QString::number(part->LVC()));
        form.ed_PKCislo->setText(QString::number(part->PKCIS()));
        form.ed_PKPodlomeni->setText(QString::number(part->PKPOD()));
        form.ed_PKDil->setText(QString::number(part->PK_Dil()));
        form.ed_SuperID->setText(QString::number(part->SuperID()));
        form.ed_Poznamka->setText(part->Poznamka());
        form.c_Vlastnik->setCurrentText(part->Vlastnik());
        form.c_OLH->setCurrentText(part->OLH_ID());
        // Must follow the manager combo: changing that text runs ed_OLHChange, which clears this
        // field or fills it from the managers list.
        form.ed_OLH_PR_TIT->setText(part->OLH_PR_TIT());
        form.cb_Stavebni->setChecked(part->PARCIS() <= 0);
        form.cb_GP->setChecked(part->GP());
        form.cb_NEP->setChecked(part->NEP());
        form.cb_PUPFL->setChecked(part->PUPFL());
        form.cb_PUPFLc->setChecked(part->PUPFLc());
        form.cb_PARZAR->setChecked(part->ParZar());
        form.cb_CeleKU->setChecked(part->IsKUMajitel());
        // FormShow fills the combos from these current elements, so without them it would show no
        // area or group for the edited part.
        model.SetActualKatastr(part->GetKatastr());
        model.SetActualSkupinaParcel(part->SkupinaParcel());
        model.SetActualParcela(parcel);
        model.SetActualParCast(part);
        form.l_Pocet->setText(QString::number(parcel ? parcel->PartCount() : 0));
        form.c_Vlastnik->setToolTip(kpdOwnerHint(*part));
        // Called directly, since setText and setChecked send neither textEdited nor clicked and
        // the code would stay that of the element shown before.
        form.RefreshCode();
    } else if (auto *group = ElementAs<Tgis_SkupinaParcel>(Output())) {
        const std::vector<TAreaElement *> areas = AreaPartsOf(group->Geometry());
        // Only a multi-area with at least two areas lets the person move a single one; a group
        // with one area counts as 1 and gets no box.
        const bool several = ElementAs<TMultiAreaElement>(group->Geometry()) && areas.size() > 1;
        form.cb_AreaOnly->setVisible(several);
        form.ed_Vymera->setText(QString::number(group->Vymera()));
        form.c_KatparKod->setCurrentText(QString::number(group->KATPAR_KOD()));
        form.l_Plocha->setText(HectaresText(group->Plocha()));
        form.l_Pocet->setText(QString::number(several ? areas.size() : 1));
        form.c_Vlastnik->setCurrentText(group->Vlastnik());
        form.c_OLH->setCurrentText(group->OLH_ID());
        form.cb_CeleKU->setChecked(group->IsKUMajitel());
        model.SetActualKatastr(group->GetKatastr());
        model.SetActualSkupinaParcel(group);
    }
    // A new element has no values to read, so its grid rows stay empty.
    if (TElement *edited = Output())
        for (const QString &name : form.DynamicProps)
            form.SetDynamicProp(name, edited->GetPropertyStringByName(name));
    // A hidden box must not stay checked from an earlier run.
    if (form.cb_AreaOnly->isHidden())
        form.cb_AreaOnly->setChecked(false);
    // Comes last, because it reads the model's current elements and the panel's visibility, both
    // settled above.
    form.FormShow();
}

void TKatastrPDialog::writeParcel(TKatastrPDialog_Form &form, Tgis_ParcelModel &model)
{
    // The form took "&OK" only with numbers in its number fields.
    Tgis_Katastr *area = model.CreateKatastrCislo(kpdNumber(form.c_KU->currentText()));
    // An empty text makes no group; the part then goes into whichever group the model has as
    // current, if any.
    if (!form.c_SkParc->currentText().trimmed().isEmpty())
        model.CreateSkupinaParcelCislo(kpdNumber(form.c_SkParc->currentText()));
    const int number = kpdNumber(form.ed_Cislo->text()), sub = kpdNumber(form.ed_Podlomeni->text());
    const int former = kpdNumber(form.ed_KATUZE_KOD_PUV->text());
    Tgis_SkupinaParcel *group = model.ActualSkupinaParcel();
    // The number, the sub-number and the former area code together identify the parcel. Changing
    // one of them can thus lead to another parcel, and the part then moves there.
    Tgis_Parcela *parcel = model.CreateParcelaCislo(number, sub, former);
    auto *part = ElementAs<Tgis_ParcelaCast>(Output());
    const bool made = !part;
    if (!part) {
        // A new part takes the whole input geometry, and the parcel is updated once the part has
        // it.
        part = parcel->CreateParCast();
        part->SetGeometry(ElementAs<TGeometry>(Input()));
        parcel->Update();
    } else if (Tgis_Parcela *old = part->Parcela(); old != parcel) {
        // The part moves before the old parcel's parts are counted, so a parcel that had only this
        // one counts 0 and is deleted.
        part->SetParcela(parcel);
        // A parcel left without parts goes.
        if (old && old->PartCount() == 0)
            delete old;
        parcel->Update();
    }
    if (group)
        part->SetSkupinaParcel(group);
    SetOutput(part);
    // Values set on the parcel, such as its area, LV, Kultura and PUPFL, are shared by all its
    // parts. Those set on the part concern only the piece being edited.
    parcel->SetVymera(kpdAreaOfText(form.ed_Vymera->text()).value_or(0));
    part->SetVymera(kpdAreaOfText(form.ed_VymeraCasti->text()).value_or(0));
    parcel->SetCislo(number);
    parcel->SetPARPOD(sub);
    parcel->SetKATUZE_KOD_PUV(former);
    parcel->SetLV(kpdNumber(form.ed_LV->text()));
    parcel->SetKultura(kpdNumber(form.ed_Kultura->text()));
    parcel->SetPUPFL(form.cb_PUPFL->isChecked());
    part->SetATR_PUV(kpdNumber(form.ed_ATR_PUV->text()));
    part->SetPKCIS(kpdNumber(form.ed_PKCislo->text()));
    part->SetPKPOD(kpdNumber(form.ed_PKPodlomeni->text()));
    part->SetPK_Dil(kpdNumber(form.ed_PKDil->text()));
    part->SetGP(form.cb_GP->isChecked());
    part->SetNEP(form.cb_NEP->isChecked());
    part->SetPoznamka(form.ed_Poznamka->text());
    part->SetKATPAR_KOD(kpdNumber(form.c_KatparKod->currentText()));
    part->SetLVC(kpdNumber(form.ed_LVc->text()));
    part->SetPUPFLc(form.cb_PUPFLc->isChecked());
    part->SetParZar(form.cb_PARZAR->isChecked());
    part->SetSuperID(kpdNumber(form.ed_SuperID->text()));
    // The form has no colour or hatch: a new part takes the dialog's, an
    // existing one keeps what it is drawn with.
    if (made) {
        part->SetZnacka(1);
        part->SetBarva(Color());
    }

    const QString ownerText = form.c_Vlastnik->currentText();
    // Stays null for an empty text or "0", and is then set like any other owner, so clearing the
    // field removes the owner.
    Tgis_Majitel *owner = nullptr;
    if (Tgis_Majitele *owners = form.Majitele(); owners && !ownerText.isEmpty() && ownerText != QLatin1String("0"))
        owner = owners->CreateMajitelCislo(ownerText);
    // A checked box gives the owner to the whole cadastral area, which reaches beyond this part.
    // An unchecked one takes the area's owner away and sets the owner on the part alone.
    if (form.cb_CeleKU->isChecked()) {
        area->SetMajitel(owner);
    } else {
        area->SetMajitel(nullptr);
        // The qualified name calls the version of Tgis_KatastralElement directly, passing by any
        // override or hiding one in the part's own class.
        part->Tgis_KatastralElement::SetMajitel(owner);
    }
    const QString managerText = form.c_OLH->currentText();
    // Unlike the owner, an empty text or "0" leaves the part's manager as it was.
    if (TGis_OLHs *managers = form.OLHs(); managers && !managerText.isEmpty() && managerText != QLatin1String("0")) {
        TGis_OLH *manager = managers->CreateOLH_ID(managerText);
        // Written to the manager itself, so it changes for everything else that refers to the same
        // manager.
        manager->SetOLH_PR_TIT(form.ed_OLH_PR_TIT->text());
        part->SetOLH(manager);
    }
}

// Finds the group to write, moves geometry into it where needed and then sets its values. The
// cases are groups only, missing numbers, a new group, one area of a group, and a whole group.
void TKatastrPDialog::writeGroup(TKatastrPDialog_Form &form, Tgis_ParcelModel &model)
{
    auto *edited = ElementAs<Tgis_SkupinaParcel>(Output());
    auto *input = ElementAs<TGeometry>(Input());
    const QString areaText = form.c_KU->currentText().trimmed(), groupText = form.c_SkParc->currentText().trimmed();
    const int number = kpdNumber(groupText);
    Tgis_SkupinaParcel *result = edited;
    // Whether the group holding the area was made for it.
    bool made = !edited;
    // Here nothing is created: the number is only looked up in the current cadastral area. An
    // edited group with no other group of that number stays the result.
    if (m_onlyPsk) {
        Tgis_Katastr *area = model.ActualKatastr();
        Tgis_SkupinaParcel *found = area ? area->GetSkupinaParcelCislo(number) : nullptr;
        if (found && edited && found != edited) {
            kpdMoveGeometry(*edited, *found);
            // Parcels and parts go over to the group found. The loops walk a copy of the children,
            // because giving an element another group may change the list being walked.
            if (Tgis_Parcely *parcels = edited->Parcely())
                for (TElement *e : std::vector<TElement *>(parcels->Children()))
                    if (auto *p = ElementAs<Tgis_Parcela>(e))
                        p->SetSkupinaParcel(found);
            // The lists are detached only after their members have been given to the other group.
            edited->SetParcely(nullptr);
            if (Tgis_ParCasti *parts = edited->ParCasti())
                for (TElement *e : std::vector<TElement *>(parts->Children()))
                    if (auto *c = ElementAs<Tgis_ParcelaCast>(e))
                        c->SetPCSkupinaParcel(found);
            edited->SetParCasti(nullptr);
            result = found;
        }
    } else if (areaText.isEmpty() || groupText.isEmpty()) {
        // An edited group with a missing number stays where it is and only gets its values written
        // below.
        if (!edited) {
            // A group of no cadastral area yet: the dialog holds it until
            // the caller takes it from Output.
            result = new Tgis_SkupinaParcel;
            result->SetGeometry(input);
            AddElement(result);
        }
    } else {
        Tgis_Katastr *area = model.CreateKatastrCislo(kpdNumber(areaText));
        if (!edited) {
            result = model.CreateSkupinaParcelCislo(number);
            result->AddGeometry(input);
        } else if (ChangeAreaOnly()) {
            // Asked before the group is created, since afterwards the number is found in either
            // case. The answer decides whether colour and hatch are set.
            made = !area->GetSkupinaParcelCislo(number);
            result = model.CreateSkupinaParcelCislo(number);
            // With an unchanged number, the area is already in the right group and must not be
            // taken out.
            if (result != edited && input) {
                kpdTakeOut(*edited, input);
                result->AddGeometry(input);
            }
        } else if (Tgis_SkupinaParcel *found = area->GetSkupinaParcelCislo(number); found && found != edited) {
            // Another group already has this number, so the edited one is merged into it and that
            // one becomes the result.
            kpdMoveGeometry(*edited, *found);
            result = found;
        } else if (Tgis_Katastr *old = edited->GetKatastr(); old != area) {
            // No other group has the number, but the cadastral area was changed: the group leaves
            // the list of the old area, if it had one, before it is added to the new one.
            if (old && old->SkupinyParcel())
                old->SkupinyParcel()->RemoveElement(edited);
            area->SetNextSkupinaParcel(edited);
        }
    }
    // Null for a new group when only existing ones may be handled, as that case creates nothing.
    // Output then stays null.
    if (!result)
        return;
    // After a merge or a move of one area this is the receiving group, so the caller must read
    // Output again.
    SetOutput(result);
    result->SetVymera(kpdAreaOfText(form.ed_Vymera->text()).value_or(0));
    result->SetKATPAR_KOD(kpdNumber(form.c_KatparKod->currentText()));
    if (made) {
        result->SetZnacka(1);
        result->SetBarva(Color());
    }
    result->Update();
}

void TKatastrPDialog::writeDynamicProps(TKatastrPDialog_Form &form)
{
    auto *element = ElementAs<TPropertyGeometryElement>(Output());
    if (!element || form.DynamicProps.isEmpty())
        return;
    // The element needs a property set before values can be stored by name, so one is added when
    // it has none.
    if (!element->Properties())
        element->SetProperties(new TDynamicProperties);
    // All the listed names are written, also those with an empty value, so clearing a cell clears
    // the property.
    for (const QString &name : form.DynamicProps)
        element->SetPropertyStringByName(name, form.GetDynamicProp(name));
}

} // namespace vorem::shell
