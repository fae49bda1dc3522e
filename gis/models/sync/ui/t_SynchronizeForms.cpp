// The three synchronisation forms: their controls, the mode switches of
// the parcel form, the checks that name the control to fix, and the runs
// that hand the choices to the table walks.

#include "gis/models/sync/ui/t_SynchronizeTable.h"

#include "gis/models/parcels/e_Owners.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "gis/models/sync/ForestTableSync.h"
#include "gis/models/sync/OwnersTableSync.h"
#include "gis/models/sync/ParcelTableSync.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/Host.h"

#include <QGridLayout>
#include <QGroupBox>

namespace pluvo {

namespace {

// The form's list that holds the column a check names.
QComboBox *sfListOfColumn(std::initializer_list<QComboBox *> lists, const QString &column)
{
    // The first match wins, so the order in which the caller passes the lists decides when two of
    // them hold the same column. With no match the result is null, and Refuse then shows its
    // message without moving the focus.
    for (QComboBox *list : lists)
        if (list->currentText().trimmed() == column)
            return list;
    return nullptr;
}

// These captions are constants because two places need the same text: the constructor, and
// restoreParcelLabels when a mode is left. They hold Czech letters as UTF-8 bytes, so they go
// through QString::fromUtf8.
const char *const sfParcisCaption = "Položka čísla parcely:   (PARCIS).............";
const char *const sfParpodCaption = "Položka podlomení:       (PARPOD)...........";
const char *const sfDruhCaption = "Položka druhu parcely:  (PAR_SKU_KN)...";
const char *const sfPuvCaption = "Položka pův.KU: ( KATUZE_KOD_PUV)...........";
const char *const sfPKCisCaption = "Položka PK čísla parcely:   (PKCIS).........";
const char *const sfPKPodCaption = "Položka PK podlomení:       (PKPOD)......";

} // namespace

// ---------------------------------------------------------------- parcels

TSynchronize_Table_ParcelModel_Form::TSynchronize_Table_ParcelModel_Form()
{
    // The row counter is raised as controls are added. addColumn uses two grid columns, the
    // caption in the given one and the list in the next. The mode switches later hide and rename
    // these controls but never create any, so each one must exist when the constructor ends.
    SetCaption(QStringLiteral("Synchronizace parcel s tabulkou"));
    QGridLayout *grid = Body();
    int row = 0;
    c_Katastr = addColumn(grid, row++, 0, QStringLiteral("c_Katastr"),
                          QStringLiteral("Položka čísla katastru:  (KU_KOD)..........."), true, &l_Katastr);
    c_Parcis = addColumn(grid, row++, 0, QStringLiteral("c_Parcis"), QString::fromUtf8(sfParcisCaption), true,
                         &l_Parcis);
    c_Parpod = addColumn(grid, row++, 0, QStringLiteral("c_Parpod"), QString::fromUtf8(sfParpodCaption), true,
                         &l_Parpod);
    c_Druh = addColumn(grid, row++, 0, QStringLiteral("c_Druh"), QString::fromUtf8(sfDruhCaption), true, &l_Druh);
    c_PuvKU = addColumn(grid, row++, 0, QStringLiteral("c_PuvKU"), QString::fromUtf8(sfPuvCaption), true,
                        &l_PuvKU);
    cb_Aid = addCheck(grid, row++, 0, QStringLiteral("cb_Aid"), QStringLiteral("Podle aID:"), false);
    c_Aid = addColumn(grid, row++, 0, QStringLiteral("c_Aid"), QStringLiteral("Položka aID:  ......"), true, &l_Aid);
    // cb_Aid starts unticked and its handler runs only on a change, so the matching hidden state
    // of the aID list has to be set here.
    l_Aid->setVisible(false);
    c_Aid->setVisible(false);
    cb_JenKU = addCheck(grid, row, 0, QStringLiteral("cb_JenKU"), QStringLiteral("Jen pro katastr:"), false);
    // addCheck lets a box span two grid columns. It is taken out and put back with a span of one,
    // which leaves column 1 of the same row free for the list of areas.
    grid->removeWidget(cb_JenKU);
    grid->addWidget(cb_JenKU, row, 0);
    // This list is built by hand and not by addColumn, because addColumn also enters a list among
    // those that FillFieldLists refills. Its area names would then be replaced by the table's
    // field names as soon as a table opens.
    c_JenKU = new QComboBox(ClientArea());
    c_JenKU->setObjectName(QStringLiteral("c_JenKU"));
    grid->addWidget(c_JenKU, row++, 1);

    p_PK = new QGroupBox(ClientArea());
    p_PK->setObjectName(QStringLiteral("p_PK"));
    // The grid belongs to the group box, so addColumn and addCheck make the box the parent of
    // these controls. Hiding p_PK therefore hides them too, captions included.
    auto *pk = new QGridLayout(p_PK);
    c_PKCis = addColumn(pk, 0, 0, QStringLiteral("c_PKCis"), QString::fromUtf8(sfPKCisCaption), true, &l_PKCis);
    c_PKPod = addColumn(pk, 1, 0, QStringLiteral("c_PKPod"), QString::fromUtf8(sfPKPodCaption), true, &l_PKPod);
    c_PKDil = addColumn(pk, 2, 0, QStringLiteral("c_PKDil"), QStringLiteral("Položka PK_Dil :                  (PK_DIL)......"),
                        true, &l_PKDil);
    cb_PKCis0 = addCheck(pk, 3, 0, QStringLiteral("cb_PKCis0"), QStringLiteral("Plnit i části s PKCIS=0"), true);
    cb_SectiVymery = addCheck(pk, 4, 0, QStringLiteral("cb_SectiVymery"),
                              QStringLiteral("U řešených parcel sčítat výměry částí"), true);
    grid->addWidget(p_PK, row++, 0, 1, 2);

    p_Hodnoty = new QGroupBox(ClientArea());
    p_Hodnoty->setObjectName(QStringLiteral("p_Hodnoty"));
    auto *values = new QGridLayout(p_Hodnoty);
    int v = 0;
    c_Vymera = addColumn(values, v++, 0, QStringLiteral("c_Vymera"), QStringLiteral("Položka výměra:"), false);
    c_LVC = addColumn(values, v++, 0, QStringLiteral("c_LVC"), QStringLiteral("Položka List vlastnictví části      (LVC)"),
                      false);
    c_LV = addColumn(values, v++, 0, QStringLiteral("c_LV"), QStringLiteral("Položka List vlastnictví              (LV)"),
                     false);
    c_KatparKod = addColumn(values, v++, 0, QStringLiteral("c_KatparKod"),
                            QStringLiteral("Položka potenc.vlastnictví (KATPAR_KOD)"), false);
    c_Kultura = addColumn(values, v++, 0, QStringLiteral("c_Kultura"), QStringLiteral("Položka Kultura:"), false);
    // The row is not raised here, because the PUPFLc box shares it in the third column. It is
    // raised when that box is placed.
    c_PUPFL = addColumn(values, v, 0, QStringLiteral("c_PUPFL"), QStringLiteral("Položka PUPFL:"), false);
    cb_PUPFLc = new QCheckBox(QStringLiteral("PUPFLc"), p_Hodnoty);
    cb_PUPFLc->setObjectName(QStringLiteral("cb_PUPFLc"));
    values->addWidget(cb_PUPFLc, v++, 2);
    cb_LogickeText = addCheck(values, v++, 0, QStringLiteral("cb_LogickeText"),
                              QStringLiteral("Logické položky jako text (ANO, NE)"), true);
    c_Vlastnik = addColumn(values, v++, 0, QStringLiteral("c_Vlastnik"), QStringLiteral("Položka VLASTNIK:"), false);
    addLabel(values, v++, 0, QStringLiteral("l_Ostatni"), QStringLiteral("3) Ostatní vlastnosti:"), false);
    // Each row pairs a typed property name with the column that goes with it. addColumn is given
    // column 1, so its empty caption lands there and the list in column 2, beside the edit in
    // column 0. Object names count from 1: index 0 gives ed_Vlastnost1 and c_Vlastnost1.
    for (int i = 0; i < 3; ++i) {
        ed_Vlastnost[i] = new QLineEdit(p_Hodnoty);
        ed_Vlastnost[i]->setObjectName(QStringLiteral("ed_Vlastnost%1").arg(i + 1));
        values->addWidget(ed_Vlastnost[i], v, 0);
        c_Vlastnost[i] = addColumn(values, v++, 1, QStringLiteral("c_Vlastnost%1").arg(i + 1), QString(), false);
    }
    // The value box stands to the right of everything placed so far. At this point row is 9, so it
    // covers rows 0 to 8; a control added above this line makes the span grow by itself.
    grid->addWidget(p_Hodnoty, 0, 2, row, 2);

    cb_Nevypisovat = addCheck(grid, row++, 0, QStringLiteral("cb_Nevypisovat"),
                              QStringLiteral("Nevypisovat chybějící v KYRu"), false);
    cb_DoVyberu = addCheck(grid, row++, 0, QStringLiteral("cb_DoVyberu"),
                           QStringLiteral("Zasažené parcely do vrstvy výběru"), false);
    cb_Porovnat = addCheck(grid, row++, 0, QStringLiteral("cb_Porovnat"),
                           QStringLiteral("Pouze porovnat - nic nezapisovat !"), false);
    {
        QPalette red = cb_Porovnat->palette();
        red.setColor(QPalette::WindowText, QColor(255, 0, 0));
        cb_Porovnat->setPalette(red);
    }
    // These two boxes go back up to rows that are already in use on the left. After cb_Porovnat
    // row is 12, so they land in rows 9 and 10, beside cb_Nevypisovat and cb_DoVyberu. A new check
    // added before this line would shift them.
    cb_Katastry = addCheck(grid, row - 3, 2, QStringLiteral("cb_Katastry"), QStringLiteral("Katastry"), false);
    cb_Katastry->setToolTip(QStringLiteral("Přepínač mezi synchronizací celých parcel nebo jen katastrů"));
    cb_Skupiny = addCheck(grid, row - 2, 2, QStringLiteral("cb_Skupiny"), QStringLiteral("Skupiny Parcel-Vlastnik"),
                          false);

    // The connections are made after the boxes have got their first states, so no handler runs
    // during construction. The inner lambda copies both the weak reference and the handler, as it
    // outlives bind. It ignores the state it receives, because the handlers read the boxes
    // themselves.
    WeakRef<TSynchronize_Table_ParcelModel_Form> self(this);
    auto bind = [&](QCheckBox *box, void (TSynchronize_Table_ParcelModel_Form::*handler)()) {
        QObject::connect(box, &QCheckBox::toggled, box, [self, handler](bool) {
            if (TSynchronize_Table_ParcelModel_Form *f = self.get())
                (f->*handler)();
        });
    };
    bind(cb_Katastry, &TSynchronize_Table_ParcelModel_Form::KatastryChanged);
    bind(cb_Skupiny, &TSynchronize_Table_ParcelModel_Form::SkupinyChanged);
    bind(cb_Aid, &TSynchronize_Table_ParcelModel_Form::AidChanged);
    bind(cb_Porovnat, &TSynchronize_Table_ParcelModel_Form::PorovnatChanged);
}

// Fills the list of areas from the model's direct children, with name and title as the visible
// text and the bare name as item data. Check uses that data to find the area again. A null model
// leaves the list empty.
void TSynchronize_Table_ParcelModel_Form::SetParcelModel(Tgis_ParcelModel *model)
{
    m_model = model;
    c_JenKU->clear();
    if (!model)
        return;
    for (TElement *child : model->Children())
        if (auto *area = ElementAs<Tgis_Katastr>(child))
            c_JenKU->addItem(area->GetName() + QLatin1Char(' ') + area->Nazev(), area->GetName());
    // QComboBox selects the first item by itself when an empty list gets one. Going back to -1
    // makes the user choose an area, and Check relies on a negative index to see that none was
    // chosen.
    c_JenKU->setCurrentIndex(-1);
}

// Puts back the captions and the red colour that the modes may have changed. KatastryChanged calls
// it before it applies a mode, so it has to cover each label that a mode renames or recolours.
void TSynchronize_Table_ParcelModel_Form::restoreParcelLabels()
{
    l_Parcis->setText(QString::fromUtf8(sfParcisCaption));
    l_Parpod->setText(QString::fromUtf8(sfParpodCaption));
    l_Druh->setText(QString::fromUtf8(sfDruhCaption));
    l_PuvKU->setText(QString::fromUtf8(sfPuvCaption));
    l_PKCis->setText(QString::fromUtf8(sfPKCisCaption));
    l_PKPod->setText(QString::fromUtf8(sfPKPodCaption));
    for (QLabel *label : {l_Parcis, l_Parpod, l_Druh, l_PuvKU, l_PKCis, l_PKPod})
        SetLabelColor(label, kSyncRed);
}

// Both group switches are applied together from their states, so that
// switching one off restores exactly what it changed.
void TSynchronize_Table_ParcelModel_Form::KatastryChanged()
{
    // The whole layout is worked out from the two states, not from which box was clicked, so the
    // result does not depend on the order of clicks. Ticking areas disables cb_Skupiny and ticking
    // groups hides cb_Katastry, so the user meets one of the modes at a time.
    const bool areas = cb_Katastry->isChecked();
    const bool groups = cb_Skupiny->isChecked();
    restoreParcelLabels();
    cb_Porovnat->setEnabled(!areas);
    cb_Skupiny->setEnabled(!areas);
    p_Hodnoty->setVisible(!areas && !groups);
    c_Druh->setVisible(!areas);
    l_Druh->setVisible(!areas);
    cb_PKCis0->setEnabled(!areas);
    cb_SectiVymery->setEnabled(!areas);
    l_PKDil->setVisible(!areas);
    c_PKDil->setVisible(!areas);
    cb_Katastry->setVisible(!groups);
    p_PK->setVisible(!groups);
    for (QWidget *w : std::initializer_list<QWidget *>{c_Parpod, l_Parpod, c_PuvKU, l_PuvKU})
        w->setVisible(!groups);
    // Unticking cb_Aid fires its own handler, which hides the aID list and its caption. It has to
    // be cleared as well as disabled, since a disabled box keeps its tick.
    if (areas || groups)
        cb_Aid->setChecked(false);
    cb_Aid->setEnabled(!areas && !groups);
    if (areas) {
        // The lists keep their place and change their meaning. In this mode c_Parcis holds the
        // column of the area's name, c_Parpod its new number, c_PKCis and c_PKPod the ORP columns
        // and c_PuvKU the note. sfParcelSettings still passes them as parcis, parpod, pkcis, pkpod
        // and puvodniKu, so the mode must travel with them.
        l_Parcis->setText(QStringLiteral("Položka názvu katastru"));
        l_Parpod->setText(QStringLiteral("Položka nového čísla katastru"));
        l_PKCis->setText(QStringLiteral("Položka ORP"));
        l_PKPod->setText(QStringLiteral("Položka ORP_Nazev"));
        l_PuvKU->setText(QStringLiteral("Položka poznámka: ( Poznamka)..........."));
        for (QLabel *label : {l_Parcis, l_Parpod, l_PKCis, l_PKPod, l_PuvKU})
            SetLabelColor(label, kSyncBlack);
    } else if (groups) {
        // Here the group of parcels travels in parcis and the owner in druh. These labels keep the
        // red that restoreParcelLabels has just given them.
        l_Parcis->setText(QStringLiteral("Položka Skupiny parcel"));
        l_Druh->setText(QStringLiteral("Položka Vlastník"));
    }
}

void TSynchronize_Table_ParcelModel_Form::SkupinyChanged()
{
    // The layout depends on both switches at once, so this one uses the same method and does not
    // keep rules of its own that could drift apart.
    KatastryChanged();
}

void TSynchronize_Table_ParcelModel_Form::AidChanged()
{
    l_Aid->setVisible(cb_Aid->isChecked());
    c_Aid->setVisible(cb_Aid->isChecked());
}

void TSynchronize_Table_ParcelModel_Form::PorovnatChanged()
{
    // This works one way: ticking the comparison turns the protocol on, unticking it leaves the
    // protocol as it is. The user may still switch the protocol off by hand.
    if (cb_Porovnat->isChecked())
        SetProtocol(true);
}

namespace {

// Takes a snapshot of the form's choices. Check and DoIt both build it here, so the run gets its
// settings by the same rules as the check did. Check looks up the single area before it calls
// this.
ParcelSyncSettings sfParcelSettings(const TSynchronize_Table_ParcelModel_Form &f)
{
    // The first item of a column list is blank, so an empty string here means that no column was
    // chosen.
    auto col = [](const QComboBox *list) { return list->currentText().trimmed(); };
    ParcelSyncSettings s;
    // The order of the tests is the order of precedence: areas, then groups, then aID. It agrees
    // with KatastryChanged, where the area captions also win over the group captions if both boxes
    // are ticked.
    s.mode = f.cb_Katastry->isChecked() ? ParcelSyncMode::Areas
             : f.cb_Skupiny->isChecked() ? ParcelSyncMode::Groups
             : f.cb_Aid->isChecked()     ? ParcelSyncMode::ById
                                         : ParcelSyncMode::Parcels;
    ParcelSyncColumns &c = s.columns;
    c.katastr = col(f.c_Katastr);
    c.parcis = col(f.c_Parcis);
    c.parpod = col(f.c_Parpod);
    c.druh = col(f.c_Druh);
    c.puvodniKu = col(f.c_PuvKU);
    c.aid = col(f.c_Aid);
    c.pkcis = col(f.c_PKCis);
    c.pkpod = col(f.c_PKPod);
    c.pkDil = col(f.c_PKDil);
    c.vymera = col(f.c_Vymera);
    c.lvc = col(f.c_LVC);
    c.lv = col(f.c_LV);
    c.katparKod = col(f.c_KatparKod);
    c.kultura = col(f.c_Kultura);
    c.pupfl = col(f.c_PUPFL);
    c.vlastnik = col(f.c_Vlastnik);
    for (int i = 0; i < 3; ++i)
        c.free[size_t(i)] = {f.ed_Vlastnost[i]->text().trimmed(), col(f.c_Vlastnost[i])};
    s.protocol = f.Protocol();
    s.compareOnly = f.cb_Porovnat->isChecked();
    s.skipMissingInModel = f.cb_Nevypisovat->isChecked();
    s.partsWithZeroPk = f.cb_PKCis0->isChecked();
    s.sumPartAreas = f.cb_SectiVymery->isChecked();
    s.pupflToParts = f.cb_PUPFLc->isChecked();
    s.logicalAsText = f.cb_LogickeText->isChecked();
    // The layer is passed only when the box asks for it; otherwise the null tells the run that
    // there is none to fill.
    s.selectionLayer = f.cb_DoVyberu->isChecked() ? f.LayerForSelect() : nullptr;
    // Without the tick both fields keep their defaults, even if an area is still selected in the
    // list.
    if (f.cb_JenKU->isChecked()) {
        s.oneArea = f.OneKU();
        s.oneAreaText = f.c_JenKU->currentText();
    }
    s.tableText = f.ed_Tabulka->text();
    return s;
}

} // namespace

bool TSynchronize_Table_ParcelModel_Form::Check()
{
    // The table comes first because the later checks look into it, and because Hobluj uses it
    // without a further test once this method has returned true.
    if (!CheckTable())
        return false;
    // The area from an earlier run must not survive. If the box is now unticked or the name is no
    // longer found, the reference has to stay null.
    m_oneKU = nullptr;
    if (cb_JenKU->isChecked()) {
        if (c_JenKU->currentIndex() < 0) {
            Refuse(QStringLiteral("Musíte vybrat aspoň jeden katastr !(nebo nezaškrtávat jeden KU)"), c_JenKU);
            return false;
        }
        // The item names the area; it is looked up again in case the model
        // changed while the form was open.
        const QString name = c_JenKU->currentData().toString();
        if (Tgis_ParcelModel *model = m_model.get())
            for (TElement *child : model->Children())
                if (auto *area = ElementAs<Tgis_Katastr>(child); area && !m_oneKU.get() && area->GetName() == name)
                    m_oneKU = area;
    }
    const ParcelSyncCheck check = ParcelTableSync::Check(Table(), sfParcelSettings(*this));
    if (check.ok)
        return true;
    // The rules are kept in ParcelTableSync, which knows nothing of widgets. It names the faulty
    // input by an enum value, and the switch turns that into the control that gets the focus.
    QWidget *focus = nullptr;
    switch (check.focus) {
    case ParcelSyncControl::Table: focus = ed_Tabulka; break;
    case ParcelSyncControl::OneArea: focus = c_JenKU; break;
    case ParcelSyncControl::Katastr: focus = c_Katastr; break;
    case ParcelSyncControl::Parcis: focus = c_Parcis; break;
    case ParcelSyncControl::Parpod: focus = c_Parpod; break;
    case ParcelSyncControl::Pk: focus = c_PKCis; break;
    case ParcelSyncControl::Aid: focus = c_Aid; break;
    case ParcelSyncControl::Column:
        // The check gives a column name here, so the list is found by its current text. A column
        // that none of these lists holds leaves the focus where it was, and the message is still
        // shown.
        focus = sfListOfColumn({c_Aid, c_Katastr, c_Parcis, c_Parpod, c_Druh, c_PKCis, c_PKPod, c_PKDil},
                               check.column);
        break;
    case ParcelSyncControl::None: break;
    }
    Refuse(check.message, focus);
    return false;
}

void TSynchronize_Table_ParcelModel_Form::DoIt()
{
    // Hobluj has called Check by now, but the model is held by a reference that can turn empty, so
    // it is tested again before the run takes it as a plain reference.
    Tgis_ParcelModel *model = m_model.get();
    if (!model || !Table())
        return;
    l_Chyba->clear();
    // Unlike the parcel model, the owners are not tested: they go on as a pointer, which is null
    // when the project data has none.
    auto *owners = ElementAs<Tgis_Majitele>(FindModelInProjectData(Tgis_Majitele::staticClass()));
    // The walk returns when it is done and reports through the callback, which passes each line to
    // ProtocolLine. It gets no access to the progress bar, which therefore goes from 0 straight to
    // full in Finished.
    const ParcelSyncResult r = ParcelTableSync::Run(*Table(), *model, owners, sfParcelSettings(*this),
                                                    [this](const QString &line) { ProtocolLine(line); });
    Finished(r.errorLabel);
    b_Hobluj->setFocus();
}

// ---------------------------------------------------------------- forest

TSynchronize_TABLE_ForestModel_Form::TSynchronize_TABLE_ForestModel_Form()
{
    SetCaption(QStringLiteral("Synchronizace lesa s tabulkou"));
    QGridLayout *grid = Body();
    int row = 0;
    cb_JenKontrolovat = addCheck(grid, row++, 0, QStringLiteral("cb_JenKontrolovat"),
                                 QStringLiteral("Jen kontrolovat "), false);
    cb_Vynechat = addCheck(grid, row, 0, QStringLiteral("cb_Vynechat"), QStringLiteral("Vynechat PSK nad hodnotu"),
                           false);
    // As in the parcel form, the box is put back with a span of one column so that the number
    // field fits beside it.
    grid->removeWidget(cb_Vynechat);
    grid->addWidget(cb_Vynechat, row, 0);
    ed_Vynechat = new QSpinBox(ClientArea());
    ed_Vynechat->setObjectName(QStringLiteral("ed_Vynechat"));
    // The range has to come before the value. A new QSpinBox ends at 99, so setting 100 first
    // would be cut to 99.
    ed_Vynechat->setRange(99, 10000);
    ed_Vynechat->setValue(100);
    grid->addWidget(ed_Vynechat, row++, 1);
    c_LHC = addColumn(grid, row++, 0, QStringLiteral("c_LHC"), QStringLiteral("Položka LHC"), false, &l_LHC);
    // The two red captions, this one and the next, mark the columns that Check asks for first when
    // they are blank. The black ones may stay empty.
    c_Oddeleni = addColumn(grid, row++, 0, QStringLiteral("c_Oddeleni"), QStringLiteral("Položka Oddělení"), true,
                           &l_Oddeleni);
    c_Dilec = addColumn(grid, row++, 0, QStringLiteral("c_Dilec"), QStringLiteral("Položka Dílec"), true, &l_Dilec);
    c_Porost = addColumn(grid, row++, 0, QStringLiteral("c_Porost"), QStringLiteral("Položka Porost"), false,
                         &l_Porost);
    c_Skupina = addColumn(grid, row++, 0, QStringLiteral("c_Skupina"), QStringLiteral("Položka Porostní skupina"),
                          false, &l_Skupina);
    addLabel(grid, row++, 0, QStringLiteral("l_Ostatni"), QStringLiteral("2) Ostatní vlastnosti:"), false);
    // The same pairs of property name and column as in the parcel form, five of them here, and
    // again with the list in grid column 2.
    for (int i = 0; i < 5; ++i) {
        ed_Vlastnost[i] = new QLineEdit(ClientArea());
        ed_Vlastnost[i]->setObjectName(QStringLiteral("ed_Vlastnost%1").arg(i + 1));
        grid->addWidget(ed_Vlastnost[i], row, 0);
        c_Vlastnost[i] = addColumn(grid, row++, 1, QStringLiteral("c_Vlastnost%1").arg(i + 1), QString(), false);
    }
}

namespace {

ForestSyncSettings sfForestSettings(const TSynchronize_TABLE_ForestModel_Form &f)
{
    auto col = [](const QComboBox *list) { return list->currentText().trimmed(); };
    ForestSyncSettings s;
    s.lhc = col(f.c_LHC);
    s.oddeleni = col(f.c_Oddeleni);
    s.dilec = col(f.c_Dilec);
    s.porost = col(f.c_Porost);
    // A stand-group column is used only with a stand column.
    s.skupina = s.porost.isEmpty() ? QString() : col(f.c_Skupina);
    for (int i = 0; i < 5; ++i)
        s.values[size_t(i)] = {f.ed_Vlastnost[i]->text().trimmed(), col(f.c_Vlastnost[i])};
    s.compareOnly = f.cb_JenKontrolovat->isChecked();
    // The limit is passed even when the box is unticked; skipAbove says whether it counts.
    s.skipAbove = f.cb_Vynechat->isChecked();
    s.skipAboveValue = f.ed_Vynechat->value();
    s.protocol = f.Protocol();
    s.tableText = f.ed_Tabulka->text();
    return s;
}

} // namespace

bool TSynchronize_TABLE_ForestModel_Form::Check()
{
    if (!CheckTable())
        return false;
    // The settings are read once, so the check and the choice of focus below look at the same
    // values.
    const ForestSyncSettings s = sfForestSettings(*this);
    const ForestSyncCheck check = ForestTableSync::Check(Table(), s);
    if (check.ok)
        return true;
    // ForestTableSync returns just a message, so the control is worked out here. A blank
    // c_Oddeleni comes first, then a blank c_Dilec.
    QWidget *focus = s.oddeleni.isEmpty() ? c_Oddeleni
                     : s.dilec.isEmpty()  ? c_Dilec
                                          : nullptr;
    // If both are filled, the first list whose column the table does not have gets the focus.
    // Blank lists are passed over, as an unused column is not a mistake. With no such list focus
    // stays null and the message is shown alone.
    for (QComboBox *list : {c_LHC, c_Oddeleni, c_Dilec, c_Porost, c_Skupina})
        if (!focus && !Column(list).isEmpty() && Table()->fieldIndex(Column(list)) < 0)
            focus = list;
    Refuse(check.message, focus);
    return false;
}

void TSynchronize_TABLE_ForestModel_Form::DoIt()
{
    Tgis_ForestModel *model = m_model.get();
    if (!model || !Table())
        return;
    l_Chyba->clear();
    const ForestSyncResult r = ForestTableSync::Run(*Table(), *model, sfForestSettings(*this),
                                                    [this](const QString &line) { ProtocolLine(line); });
    // A stop message means that the run gave up. Finished is left out on purpose of the display:
    // the bar stays at the 0 that Hobluj set, and the error label stays blank.
    if (!r.stopMessage.isEmpty()) {
        port::showMessage(r.stopMessage);
        return;
    }
    Finished(r.errorLabel);
}

// ---------------------------------------------------------------- owners

TSynchronize_TABLE_Majitele_Form::TSynchronize_TABLE_Majitele_Form()
{
    SetCaption(QStringLiteral("Synchronizace Majitelů s tabulkou"));
    QGridLayout *grid = Body();
    int row = 0;
    c_Cislo = addColumn(grid, row++, 0, QStringLiteral("c_Cislo"),
                        QStringLiteral("Položka čísla Majitele:  (VLASTNIK)..........."), true, &l_Cislo);
    c_MajDruh = addColumn(grid, row++, 0, QStringLiteral("c_MajDruh"), QStringLiteral("Položka pro MAJ_DRUH:"), false);
    c_MajKod = addColumn(grid, row++, 0, QStringLiteral("c_MajKod"), QStringLiteral("Položka pro MAJ_KOD:"), false);
    c_Jmeno = addColumn(grid, row++, 0, QStringLiteral("c_Jmeno"), QStringLiteral("Položka Jméno:"), false);
    c_Prijmeni = addColumn(grid, row++, 0, QStringLiteral("c_Prijmeni"), QStringLiteral("Položka Příjmení:"), false);
    c_Adresa = addColumn(grid, row++, 0, QStringLiteral("c_Adresa"), QStringLiteral("Položka Adresa:"), false);
    c_Komentar = addColumn(grid, row++, 0, QStringLiteral("c_Komentar"), QStringLiteral("Položka Komentář:"), false);
    // This box starts ticked, unlike the next one, so owners missing from PLUVO are not created
    // unless the user asks for it.
    cb_FixMaj = addCheck(grid, row++, 0, QStringLiteral("cb_FixMaj"),
                         QStringLiteral("Fixní hodnoty MAJ_DRUH a MAJ_KOD (negenerují se z č.vlastníka)"), true);
    cb_Vytvaret = addCheck(grid, row++, 0, QStringLiteral("cb_Vytvaret"),
                           QStringLiteral("Vytvářet neexistující majitele v PLUVOu podle tabulky"), false);
}

namespace {

// Gathers the choices for the owners, for the check and the run alike. One value does not come
// from the form: transliterate is a program option, read afresh each time.
OwnersSyncSettings sfOwnersSettings(const TSynchronize_TABLE_Majitele_Form &f)
{
    auto col = [](const QComboBox *list) { return list->currentText().trimmed(); };
    OwnersSyncSettings s;
    s.cislo = col(f.c_Cislo);
    s.majDruh = col(f.c_MajDruh);
    s.majKod = col(f.c_MajKod);
    s.jmeno = col(f.c_Jmeno);
    s.prijmeni = col(f.c_Prijmeni);
    s.adresa = col(f.c_Adresa);
    s.comment = col(f.c_Komentar);
    s.fixMaj = f.cb_FixMaj->isChecked();
    s.createMissing = f.cb_Vytvaret->isChecked();
    s.protocol = f.Protocol();
    // The name, address and comment columns are read as the program's
    // option says the engine transliterates.
    s.transliterate = BDETransLiterateSwitch();
    s.tableText = f.ed_Tabulka->text();
    return s;
}

} // namespace

bool TSynchronize_TABLE_Majitele_Form::Check()
{
    if (!CheckTable())
        return false;
    const OwnersSyncCheck check = OwnersTableSync::Check(Table(), sfOwnersSettings(*this));
    if (check.ok)
        return true;
    // Whatever the reason for the refusal, the focus goes to the owner number, the one column with
    // a red caption in this form.
    Refuse(check.message, c_Cislo);
    return false;
}

void TSynchronize_TABLE_Majitele_Form::DoIt()
{
    Tgis_Majitele *owners = m_owners.get();
    if (!owners || !Table())
        return;
    // The text of the previous run is cleared first, so that it cannot be taken for a result of
    // this one while the walk is under way.
    l_Chyba->clear();
    const OwnersSyncResult r = OwnersTableSync::Run(*Table(), *owners, sfOwnersSettings(*this),
                                                    [this](const QString &line) { ProtocolLine(line); });
    Finished(r.errorLabel);
}

} // namespace pluvo
