#pragma once

// The source chooser window: a drive box, a folder tree, a file list of the
// mask, the current choice, and the sources chosen recently in the
// data-entry grid (read-only, four of the entries' columns), with buttons for a new folder, choosing, leaving, ALIAS and removing a
// remembered source. What it answers goes back in the SourceChoice; the
// dialog functions remember the choice and fill a new folder.

#include "forest/views/StringGridMuj.h"
#include "platform/port/ui/Host.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QListView;
class QPushButton;
class QTreeView;

namespace pluvo {
class TStringGridMuj;
class TZdrojeMN;
}

namespace vorem::shell {

class GridView;

class TS_VyhlSoub1 : public QDialog {
public:
    // The remembered sources are read from their file while the switch is on.
    TS_VyhlSoub1(port::SourceChoice &choice, QWidget *parent = nullptr);
    ~TS_VyhlSoub1() override;

    // The parts a test drives.
    QLineEdit *Edit1 = nullptr;
    // The grid of the remembered sources ("StGrmZdroje") and its view.
    pluvo::TStringGridMuj &stGrmZdroje() { return *m_grid; }
    GridView *stGrmZdrojeView = nullptr;
    QPushButton *novyAdresar = nullptr, *vybrat = nullptr, *opustit = nullptr, *alias = nullptr,
                *uberRadek = nullptr;
    QTreeView *stromAdresaru = nullptr;
    pluvo::TZdrojeMN &ZdrojeMN() { return *m_set; }

    // The grid filled again from the set.
    void naplnMrizku();
    // The columns the grid shows.
    static const std::vector<pluvo::SloupecZadani> &SloupceZdroju();
    // Moves the folder tree (and the file list and the choice) to a folder.
    void jdiNaAdresar(const QString &folder);
    // Creates a folder of that name in the current one and goes there.
    bool vytvorAdresar(const QString &name);

private:
    void zvolRadek(int row);
    void odeberRadek();
    void potvrd();

    port::SourceChoice &m_choice;
    std::unique_ptr<pluvo::TZdrojeMN> m_set;
    std::unique_ptr<pluvo::TStringGridMuj> m_grid;
    QComboBox *m_drives = nullptr;
    QFileSystemModel *m_folders = nullptr;
    QFileSystemModel *m_files = nullptr;
    QListView *m_fileList = nullptr;
    bool m_setChanged = false;
};

// The desktop's answer to the host's source question: the window, modal
// over the active one; false when the person left it.
bool ChooseSourceInWindow(port::SourceChoice &choice);

} // namespace vorem::shell
