/*
 * Shows the transfer's form models as modal Qt windows. The options dialog builds its widgets from
 * the places, captions and texts the model supplies, widens the columns to fit, and then copies
 * ticks from the model. Clicks go to the model first and the view is refreshed from it afterwards,
 * while the free texts are handed over only in done(). The nature-protection dialog likewise
 * reports its choice in done(), and the back-up question turns the clicked button into a call on
 * its form.
 */
#include "xml/transfer/ui/TransferOptionsWindows.h"

#include "xml/transfer/LoadKyrIntoQob.h"

#include <QCheckBox>
#include <QHash>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>

namespace pluvo {

namespace {

// A width of 0 leaves the widget's size alone, even if a height is given; a width with no height
// takes the height from the size hint. The object name set here is the key by which
// widenColumnsToTheirTexts() later finds a widget's column.
void placeWidget(QWidget *widget, const FormPlace &place)
{
    widget->setObjectName(place.name);
    widget->move(place.left, place.top);
    if (place.width > 0)
        widget->resize(place.width, place.height > 0 ? place.height : widget->sizeHint().height());
}

// The caption comes from the caller and only the place from the design list. A name not in that
// list yields a button without object name or set position.
QPushButton *designButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    for (const FormPlace &p : TFSPPolNactKYR::DesignPlaces())
        if (p.name == name)
            placeWidget(button, p);
    return button;
}

} // namespace

TransferOptionsDialog::TransferOptionsDialog(TFSPPolNactKYR &form, QWidget *parent)
    : QDialog(parent), m_form(form)
{
    setWindowTitle(QStringLiteral("Volby načtení z KYRu"));
    // The first design place describes the window itself, so the list must not be empty and its
    // order matters.
    const FormPlace &self = TFSPPolNactKYR::DesignPlaces().front();
    move(self.left, self.top);
    setFixedSize(self.width, self.height);

    // The places are laid out for a font 11 pixels high, headings 13.
    QFont small = font();
    // Set before any child is created, because children inherit the font and their size hints,
    // used for placing and widening, are measured with it.
    small.setPixelSize(11);
    setFont(small);
    QFont bold = small;
    bold.setBold(true);
    bold.setPixelSize(13);
    for (int c = 0; c < kTransferOptionColumns; ++c) {
        const auto column = TransferOptionColumn(c);
        auto *heading = new QLabel(TFSPPolNactKYR::ColumnHeading(column), this);
        heading->setFont(bold);
        // The result of PlaceOf is dereferenced unchecked, so the model needs a place for each
        // column heading.
        placeWidget(heading, *m_form.PlaceOf(TFSPPolNactKYR::ColumnHeadingName(column)));
        heading->adjustSize();
    }

    // The run-time controls in creation order, which is the tab order.
    for (const FormPlace &place : m_form.RunTimePlaces()) {
        if (place.name == QLatin1String("CmbOrgUr")) {
            m_orgUr = new QComboBox(this);
            m_orgUr->setEditable(true);
            m_orgUr->addItems(TFSPPolNactKYR::CmbOrgUrItems());
            // Set after addItems, since filling an empty combo box selects its first entry and
            // would replace the model's text.
            m_orgUr->setEditText(m_form.CmbOrgUr);
            placeWidget(m_orgUr, place);
            continue;
        }
        if (place.name == QLatin1String("Ed1BLABLABLAdoBZL_DRUH") ||
            place.name == QLatin1String("PoznamkaDoBZL_VYUZ")) {
            const bool druh = place.name == QLatin1String("Ed1BLABLABLAdoBZL_DRUH");
            auto *edit =
                new QLineEdit(druh ? m_form.Ed1BLABLABLAdoBZL_DRUH : m_form.PoznamkaDoBZL_VYUZ, this);
            placeWidget(edit, place);
            (druh ? m_druh : m_poznamka) = edit;
            continue;
        }
        // Boxes are appended in the order of the places, but showTicks() and checkBoxOf() pair
        // m_boxes with CheckBoxes() by index. Both lists must therefore name the check boxes in
        // the same order without gaps, or ticks land on the wrong option.
        for (const auto &element : m_form.CheckBoxes()) {
            if (element->GetName() != place.name)
                continue;
            auto *box = new QCheckBox(element->Caption(), this);
            placeWidget(box, place);
            box->setToolTip(element->Vysvetleni());
            TCheckBoxNactKYR *model = element.get();
            // The clicked signal is not emitted by setChecked(), so showTicks() never runs this
            // handler. SetChecked() follows Click() so that the state the person sees is the one
            // the model ends with. The raw model pointer requires the form's elements to outlive
            // the dialog.
            connect(box, &QCheckBox::clicked, this, [this, model, box](bool checked) {
                model->Click(); // the memo line
                model->SetChecked(checked);
                box->setChecked(checked);
                showMemo();
            });
            m_boxes.push_back(box);
        }
    }

    auto *ok = designButton(this, QStringLiteral("OKBtn"), QStringLiteral("Načíst z KYRu"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *cancel = designButton(this, QStringLiteral("CancelBtn"), QStringLiteral("Storno"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *all = designButton(this, QStringLiteral("ButZapVse"), QStringLiteral("Připoj vše"));
    connect(all, &QPushButton::clicked, this, [this] {
        m_form.ButZapVseClick();
        showTicks();
    });
    auto *none = designButton(this, QStringLiteral("ButVypVse"), QStringLiteral("Odpoj vše"));
    connect(none, &QPushButton::clicked, this, [this] {
        m_form.ButVypVseClick();
        showTicks();
    });

    m_memo = new QPlainTextEdit(this);
    m_memo->setReadOnly(true);
    for (const FormPlace &p : TFSPPolNactKYR::DesignPlaces())
        if (p.name == QLatin1String("Memo1"))
            placeWidget(m_memo, p);

    // Needs the finished children and the memo, which it moves and resizes.
    widenColumnsToTheirTexts();
    showTicks();
    ok->setFocus();
}

// Measures the missing width per column, derives each column's shift from the columns to its left,
// then moves the widgets. With lefts 10, 200 and 400 and missing widths 0, 15 and 20, the shifts
// are 0, 0 and 15, and the window grows by 35.
void TransferOptionsDialog::widenColumnsToTheirTexts()
{
    // The places were laid out for another system's font: a box whose text
    // is wider than the box widens its column, the columns right of it
    // move along and the window grows by as much, so that no text is cut.
    const std::vector<FormPlace> &places = m_form.RunTimePlaces();
    const std::vector<TransferOptionColumn> &columns = m_form.RunTimeColumns();
    // Places and columns are parallel lists; the map turns a widget's object name into its column.
    // Headings are added below so that they move with their boxes.
    QHash<QString, int> columnOf;
    for (size_t i = 0; i < places.size() && i < columns.size(); ++i)
        columnOf.insert(places[i].name, int(columns[i]));
    std::array<int, kTransferOptionColumns> lefts{};
    std::array<int, kTransferOptionColumns> extra{};
    for (int c = 0; c < kTransferOptionColumns; ++c) {
        const QString heading = TFSPPolNactKYR::ColumnHeadingName(TransferOptionColumn(c));
        columnOf.insert(heading, c);
        if (const FormPlace *place = m_form.PlaceOf(heading))
            lefts[size_t(c)] = place->left;
    }
    // The missing width starts at 0, so a box with room to spare never narrows its column.
    for (QCheckBox *box : m_boxes)
        if (auto it = columnOf.constFind(box->objectName()); it != columnOf.constEnd())
            extra[size_t(*it)] = std::max(extra[size_t(*it)], box->sizeHint().width() - box->width());
    std::array<int, kTransferOptionColumns> shift{};
    int total = 0;
    for (int c = 0; c < kTransferOptionColumns; ++c) {
        total += extra[size_t(c)];
        // Columns are compared by their left edge rather than their index, so the enumeration need
        // not run from left to right.
        for (int d = 0; d < kTransferOptionColumns; ++d)
            if (lefts[size_t(d)] < lefts[size_t(c)])
                shift[size_t(c)] += extra[size_t(d)];
    }
    if (total == 0)
        return;
    // Widgets whose names are not in the map stay where they are.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const auto it = columnOf.constFind(child->objectName());
        if (it == columnOf.constEnd())
            continue;
        child->move(child->x() + shift[size_t(*it)], child->y());
        if (auto *box = qobject_cast<QCheckBox *>(child))
            box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
    }
    // The size is fixed, so the limits themselves must be set anew; a plain resize would have no
    // effect.
    setFixedSize(width() + total, height());
    m_memo->resize(m_memo->width() + total, m_memo->height());
}

// Returns the first match, or null when no box shows the option.
QCheckBox *TransferOptionsDialog::checkBoxOf(SPozadovaneNacteniZKyru option) const
{
    const auto &elements = m_form.CheckBoxes();
    for (size_t i = 0; i < elements.size() && i < m_boxes.size(); ++i)
        if (elements[i]->PozadovaneNacteniZKyru() == option)
            return m_boxes[i];
    return nullptr;
}

void TransferOptionsDialog::showTicks()
{
    const auto &elements = m_form.CheckBoxes();
    for (size_t i = 0; i < elements.size() && i < m_boxes.size(); ++i)
        m_boxes[i]->setChecked(elements[i]->Checked());
}

void TransferOptionsDialog::showMemo()
{
    m_memo->setPlainText(m_form.Memo1().CreateStringList().join(QLatin1Char('\n')));
}

// Accept, reject and closing the window all end here. The texts are stored before the button
// handlers run so that these see the current values, and they are stored on cancel too. The combo
// box and both edits must have been created from the run-time places, as they are used unchecked.
void TransferOptionsDialog::done(int result)
{
    m_form.CmbOrgUr = m_orgUr->currentText();
    m_form.Ed1BLABLABLAdoBZL_DRUH = m_druh->text();
    m_form.PoznamkaDoBZL_VYUZ = m_poznamka->text();
    if (result == QDialog::Accepted)
        m_form.OKBtnClick();
    else
        m_form.CancelBtnClick();
    QDialog::done(result);
}

// ------------------------------------------------------------ nature protection

NatureProtectionDialog::NatureProtectionDialog(TFSpNactKyrOchrPrir &form, QWidget *parent)
    : QDialog(parent), m_form(form)
{
    setWindowTitle(QStringLiteral("Načtení ochrany přírody"));
    move(350, 116);
    setFixedSize(650, 404);
    auto *group = new QGroupBox(this);
    group->setGeometry(0, 0, 650, 321);
    // Sharing the group box as parent makes the radio buttons exclude one another. Their order in
    // m_radios is that of RadioButtons(), which gives the index stored by done() its meaning.
    for (const NatureProtectionRadio &r : TFSpNactKyrOchrPrir::RadioButtons()) {
        auto *radio = new QRadioButton(QString::fromUtf8(r.caption), group);
        radio->setObjectName(QString::fromLatin1(r.name));
        radio->setGeometry(r.left, r.top, r.width, radio->sizeHint().height());
        m_radios.push_back(radio);
    }
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(288, 328, 75, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// With the third radio button checked, selected becomes 2; with none checked it stays -1. It is
// set before Button1Click() so that the handler finds the new choice.
void NatureProtectionDialog::done(int result)
{
    // The choice is read whichever way the window was closed.
    m_form.selected = -1;
    for (size_t i = 0; i < m_radios.size(); ++i)
        if (m_radios[i]->isChecked())
            m_form.selected = int(i);
    m_form.Button1Click();
    QDialog::done(result);
}

// ------------------------------------------------------------ forms

void QtTransferForms::showOptions(TFSPPolNactKYR &form)
{
    // The result of exec() is not needed, because done() has already told the form how the window
    // ended.
    TransferOptionsDialog dialog(form);
    dialog.exec();
}

void QtTransferForms::showNatureProtection(TFSpNactKyrOchrPrir &form)
{
    NatureProtectionDialog dialog(form);
    dialog.exec();
}

// Translates the clicked button into the matching call on the form. Anything other than the first
// two buttons counts as the third.
void ShowBackupQuestionWindow(TFDotNaZal &form)
{
    QMessageBox box(QMessageBox::Question, form.Caption, form.Label1 + QLatin1Char('\n') + form.Label2);
    QPushButton *bezZal = box.addButton(form.ButBezZal, QMessageBox::DestructiveRole);
    QPushButton *zal1 = box.addButton(form.ButZal1, QMessageBox::AcceptRole);
    // Null when the form hides its third button; no escape button is set in that case.
    QPushButton *zalX = form.ButZalXVisible ? box.addButton(form.ButZalX, QMessageBox::RejectRole) : nullptr;
    box.setDefaultButton(zal1);
    if (zalX)
        box.setEscapeButton(zalX);
    box.exec();
    if (box.clickedButton() == bezZal)
        form.ButBezZalClick();
    else if (box.clickedButton() == zal1)
        form.ButZal1Click();
    else
        form.ButZalXClick();
}

} // namespace pluvo
