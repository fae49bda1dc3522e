/*
 * Builds the two dialogs that ask for layers and settings before a map check or a hatched-area
 * repair, and reads their widgets back into values. Each constructor fills its list boxes from one
 * vector of weak layer references, so a row number leads back to its layer. The check dialog's
 * constructor and Choice() both walk MapCheckKinds() and meet only through the index of a kind.
 * AskModal() runs either dialog, or hands it to the installed answerer.
 */
#include "app/shell/checks/MapChecksDialog.h"

#include "platform/core/elements/e_Entity.h"
#include "platform/port/ui/Host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorem::shell {

using namespace pluvo;

namespace {

// A function-local static, built on the first call, holds the one answerer that
// SetMapChecksAnswerer() writes and AskModal() reads.
std::function<bool(QDialog &)> &answerer()
{
    static std::function<bool(QDialog &)> answer;
    return answer;
}

// A list of the project's layers by name; `none` first when given.
QComboBox *layerBox(const std::vector<WeakRef<TEntity>> &layers, TEntity *current, const QString &none,
                    QWidget *parent)
{
    auto *box = new QComboBox(parent);
    if (!none.isEmpty())
        box->addItem(none);
    // Without a `none` row, -1 leaves the box unselected when `current` is not listed; with one,
    // row 0 is the fallback. For layers A, B, C and current B the index ends as 1, or as 2 behind
    // a `none` row.
    int index = none.isEmpty() ? -1 : 0;
    for (const WeakRef<TEntity> &layer : layers) {
        // The second test keeps an empty reference from matching a null `current`.
        if (layer.get() == current && current)
            index = box->count();
        // An empty reference still takes a row, with no text: skipping it would shift the later
        // rows against `layers`, and layerAt() would answer the wrong layer.
        box->addItem(layer ? layer->GetName() : QString());
    }
    box->setCurrentIndex(index);
    return box;
}

// The reverse of layerBox(): `withNone` must be true exactly when the box was built with a `none`
// row. That row then becomes -1 and gives null, as does a box with no selection (-1 or -2) or a
// reference that has become empty.
TEntity *layerAt(const std::vector<WeakRef<TEntity>> &layers, const QComboBox *box, bool withNone)
{
    const int index = box->currentIndex() - (withNone ? 1 : 0);
    return index >= 0 && size_t(index) < layers.size() ? layers[size_t(index)].get() : nullptr;
}

// The range constructor turns each pointer into a weak reference in the caller's order, so the
// dialogs do not own the layers.
std::vector<WeakRef<TEntity>> held(const std::vector<TEntity *> &layers)
{
    return {layers.begin(), layers.end()};
}

QDialogButtonBox *runButtons(QDialog *dialog, const QString &caption, QPushButton *&run)
{
    auto *buttons = new QDialogButtonBox(dialog);
    run = buttons->addButton(caption, QDialogButtonBox::AcceptRole);
    run->setDefault(true);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    // The button roles only make the box emit these signals; without the two connections a click
    // would not close the dialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

// An empty function brings back the real exec(), since AskModal() tests the answerer before
// calling it.
void SetMapChecksAnswerer(std::function<bool(QDialog &)> answer)
{
    answerer() = std::move(answer);
}

bool AskModal(QDialog &dialog)
{
    if (answerer())
        return answerer()(dialog);
    return dialog.exec() == QDialog::Accepted;
}

// The vectors in `start` may be shorter than the list of kinds. With three entries in start.on,
// kinds 0 to 2 take those and kind 3 onwards takes its own default; a missing own layer leaves
// that box unselected.
MapChecksDialog::MapChecksDialog(const std::vector<TEntity *> &layers, const MapCheckChoice &start, QWidget *parent)
    : QDialog(parent), m_layers(held(layers))
{
    setObjectName(QStringLiteral("KontrolaMapy"));
    setWindowTitle(QStringLiteral("Kontrola mapy"));
    auto *layout = new QVBoxLayout(this);
    auto *layerForm = new QFormLayout;
    m_lines = layerBox(m_layers, start.lines.get(), QString(), this);
    m_areas = layerBox(m_layers, start.areas.get(), QString(), this);
    layerForm->addRow(QStringLiteral("Vrstva &linií:"), m_lines);
    layerForm->addRow(QStringLiteral("Vrstva &ploch:"), m_areas);
    layout->addLayout(layerForm);

    auto *group = new QGroupBox(QStringLiteral("Kontroly"), this);
    auto *grid = new QGridLayout(group);
    const std::vector<MapCheckKind> &kinds = MapCheckKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        const MapCheckKind &kind = kinds[i];
        auto *check = new QCheckBox(kind.caption, group);
        check->setChecked(i < start.on.size() ? bool(start.on[i]) : kind.on);
        grid->addWidget(check, int(i), 0);
        m_checks.push_back(check);
        QDoubleSpinBox *value = nullptr;
        if (!kind.valueCaption.isEmpty()) {
            grid->addWidget(new QLabel(kind.valueCaption, group), int(i), 1);
            value = new QDoubleSpinBox(group);
            // Decimals and range come before the value, because the spin box rounds and clamps
            // what it is given. With Qt's initial two decimals and maximum of 99.99, 0.126 would
            // become 0.13 and 250 would become 99.99.
            value->setDecimals(kind.decimals);
            value->setRange(0, kind.maxValue);
            value->setValue(i < start.values.size() ? start.values[i] : kind.value);
            // The state is set by hand because toggled() reports only later changes, and the box
            // was checked before this connection.
            value->setEnabled(check->isChecked());
            connect(check, &QCheckBox::toggled, value, &QWidget::setEnabled);
            grid->addWidget(value, int(i), 2);
        }
        // Null is pushed too, so that m_values, like m_own below, keeps the same index as
        // m_checks.
        m_values.push_back(value);
        QComboBox *own = nullptr;
        if (!kind.layerCaption.isEmpty()) {
            grid->addWidget(new QLabel(kind.layerCaption, group), int(i), 3);
            own = layerBox(m_layers, i < start.own.size() ? start.own[i].get() : nullptr, QString(), group);
            own->setEnabled(check->isChecked());
            connect(check, &QCheckBox::toggled, own, &QWidget::setEnabled);
            grid->addWidget(own, int(i), 4);
        }
        m_own.push_back(own);
        if (kind.folder) {
            // The description data's folder: chosen in the folder dialog.
            m_folder = start.folder;
            auto *row = new QHBoxLayout;
            m_folderButton = new QPushButton(QStringLiteral("Složka &dat LHP…"), group);
            m_folderLabel = new QLabel(group);
            // The lambda captures only `this` and is copied into the click handler, which outlives
            // this local variable.
            const auto showFolder = [this] {
                m_folderLabel->setText(m_folder.isEmpty() ? QStringLiteral("(nezvolena)")
                                                          : QDir::toNativeSeparators(m_folder));
            };
            showFolder();
            row->addWidget(m_folderButton);
            row->addWidget(m_folderLabel, 1);
            m_folderButton->setEnabled(check->isChecked());
            connect(check, &QCheckBox::toggled, m_folderButton, &QWidget::setEnabled);
            connect(m_folderButton, &QPushButton::clicked, this, [this, showFolder] {
                // The folder dialog works on a copy, so cancelling it or returning an empty path
                // leaves m_folder as it was.
                QString folder = m_folder;
                if (port::host().chooseFolder(QStringLiteral("Složka popisných dat LHP"), folder) && !folder.isEmpty()) {
                    m_folder = folder;
                    showFolder();
                }
            });
            // The checks fill rows 0 to kinds.size() - 1, so this row lies below them all and
            // spans the five columns.
            grid->addLayout(row, int(kinds.size()), 0, 1, 5);
        }
    }
    layout->addWidget(group);
    layout->addWidget(runButtons(this, QStringLiteral("&Spustit"), m_run));
}

// Reads the widgets as they stand, disabled ones included, so an unchecked kind keeps its value
// and layer. Each vector gets one entry per kind; a kind without a value box gives its default,
// not what `start` held.
MapCheckChoice MapChecksDialog::Choice() const
{
    MapCheckChoice choice;
    choice.lines = layerAt(m_layers, m_lines, false);
    choice.areas = layerAt(m_layers, m_areas, false);
    const std::vector<MapCheckKind> &kinds = MapCheckKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        choice.on.push_back(m_checks[i]->isChecked());
        choice.values.push_back(m_values[i] ? m_values[i]->value() : kinds[i].value);
        choice.own.emplace_back(m_own[i] ? layerAt(m_layers, m_own[i], false) : nullptr);
    }
    choice.folder = m_folder;
    return choice;
}

HatchRepairDialog::HatchRepairDialog(const std::vector<TEntity *> &layers, TEntity *hatched, TEntity *areas,
                                     QWidget *parent)
    : QDialog(parent), m_layers(held(layers))
{
    setObjectName(QStringLiteral("OpravaSrafovanychPloch"));
    setWindowTitle(QStringLiteral("Oprava šrafovaných ploch"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_hatched = layerBox(m_layers, hatched, QString(), this);
    // Only this box has a `none` row, so Areas() passes true to layerAt() and Hatched() passes
    // false.
    m_areas = layerBox(m_layers, areas, QStringLiteral("(žádná)"), this);
    form->addRow(QStringLiteral("Vrstva š&rafovaných nebo těžebních ploch:"), m_hatched);
    form->addRow(QStringLiteral("Hranice &porostních skupin z vrstvy:"), m_areas);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Plochy vrstvy se sestaví znovu z jejich hranic; malé a ztracené "
                                                "plochy se ukážou v seznamu chyb."),
                                 this));
    layout->addWidget(runButtons(this, QStringLiteral("&Opravit"), m_run));
}

// Null when no row is selected or the chosen layer no longer exists.
TEntity *HatchRepairDialog::Hatched() const
{
    return layerAt(m_layers, m_hatched, false);
}

TEntity *HatchRepairDialog::Areas() const
{
    return layerAt(m_layers, m_areas, true);
}

} // namespace vorem::shell
