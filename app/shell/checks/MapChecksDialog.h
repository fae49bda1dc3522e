#pragma once

// The dialogs of the map checks: "Kontrola mapy" (the line and area layers
// from the lists of the project's layers, each check with its switch, its
// parameter and the layer of its own, the folder of the description data
// chosen in the folder dialog) and "Oprava šrafovaných ploch" (the layer to rebuild and
// the stand-group areas whose borders it follows).

#include "app/shell/checks/MapChecks.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace vorem::shell {

// Shows a dialog modally: its exec(), or the answerer the tests install
// (which fills the dialog and answers whether it was accepted).
bool AskModal(QDialog &dialog);
void SetMapChecksAnswerer(std::function<bool(QDialog &)> answerer);

class MapChecksDialog : public QDialog {
public:
    MapChecksDialog(const std::vector<pluvo::TEntity *> &layers, const pluvo::MapCheckChoice &start,
                    QWidget *parent = nullptr);
    pluvo::MapCheckChoice Choice() const;

    QComboBox *LinesBox() const { return m_lines; }
    QComboBox *AreasBox() const { return m_areas; }
    QCheckBox *CheckBox(int kind) const { return m_checks[size_t(kind)]; }
    // None for a check without a parameter.
    QDoubleSpinBox *ValueBox(int kind) const { return m_values[size_t(kind)]; }
    // The check's own layer; none for a check of the run's layers.
    QComboBox *OwnLayerBox(int kind) const { return m_own[size_t(kind)]; }
    // The folder of the description data: shown, chosen by the button in
    // the folder dialog.
    QLabel *FolderLabel() const { return m_folderLabel; }
    QPushButton *FolderButton() const { return m_folderButton; }
    QString Folder() const { return m_folder; }
    QPushButton *RunButton() const { return m_run; }

private:
    std::vector<pluvo::WeakRef<pluvo::TEntity>> m_layers;
    QComboBox *m_lines = nullptr;
    QComboBox *m_areas = nullptr;
    std::vector<QCheckBox *> m_checks;
    std::vector<QDoubleSpinBox *> m_values;
    std::vector<QComboBox *> m_own;
    QString m_folder;
    QLabel *m_folderLabel = nullptr;
    QPushButton *m_folderButton = nullptr;
    QPushButton *m_run = nullptr;
};

class HatchRepairDialog : public QDialog {
public:
    HatchRepairDialog(const std::vector<pluvo::TEntity *> &layers, pluvo::TEntity *hatched, pluvo::TEntity *areas,
                      QWidget *parent = nullptr);
    pluvo::TEntity *Hatched() const;
    // None: no stand-group borders to follow.
    pluvo::TEntity *Areas() const;

    QComboBox *HatchedBox() const { return m_hatched; }
    QComboBox *AreasBox() const { return m_areas; }
    QPushButton *RunButton() const { return m_run; }

private:
    std::vector<pluvo::WeakRef<pluvo::TEntity>> m_layers;
    QComboBox *m_hatched = nullptr;
    QComboBox *m_areas = nullptr;
    QPushButton *m_run = nullptr;
};

} // namespace vorem::shell
