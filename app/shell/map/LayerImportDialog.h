#pragma once

// The layer import dialog: files picked on the left become layer lines
// keyword=path in a one-column grid on the right; the lines can be moved,
// shortened to wildcard patterns, marked for the search of sub-folders and
// given property lines (filters, colour, symbol, condition) with buttons
// and a context menu. The tool TLayerImportDialog shows it modally; its
// output, a string list of lines name=value, is what TModelScriptCreator
// makes a layer script of.
//
// On Linux the drive box lists the mount points; the folder tree shows
// the folders of the chosen one.

#include "platform/core/tools/t_Tool.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>
#include <optional>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolButton;
class QTreeView;

namespace vorem::shell {

// The edits of one layer line, name=value (a line without "=" is all
// name); each answers the new line.
namespace layerline {
QString Name(const QString &line);
QString Value(const QString &line);
QString WithName(const QString &line, const QString &name);
QString WithValue(const QString &line, const QString &value);
// name=["+"]file name of the value, its folders dropped.
QString ShortenPath(const QString &line);
// A leading "+" on the value put or taken away; an empty row stays empty.
QString TogglePlus(const QString &line);
// The value becomes "*" and its extension.
QString StarExtension(const QString &line);
// "!" (or "-" with minus) on an empty name; "!" and "-" swapped; any
// other name stays.
QString ToggleFilter(const QString &line, bool minus);
// The name given, the value "TRUE" unless it was "TRUE" (any case), then
// "FALSE".
QString ToggleSwitch(const QString &line, const QString &name);
// The line a double click on the file adds: keyword=path, a block member
// standing for its block folder; a shapefile of lines or points gets the
// keyword of its kind (LIN, PNT), any other shapefile ARE.
QString LineOfFile(const QString &filePath);
} // namespace layerline

class TF_layimpForm : public QDialog {
public:
    explicit TF_layimpForm(QWidget *parent = nullptr);

    // The grid's rows, from the top (empty ones included).
    QStringList Rows() const;
    void SetRows(const QStringList &rows);
    int CurrentRow() const;
    void SetCurrentRow(int row);
    // The folder shown in the file list.
    void SetFolder(const QString &folder);
    QString Folder() const { return m_folder; }
    // The text under the filter for the file under the list's cursor:
    // "Velikost: 12 345 B".
    static QString SizeText(qint64 bytes);

    // The colour chosen for "@COLOR": none when cancelled; the default asks
    // the colour dialog. Tests replace it.
    std::function<std::optional<int>(int)> chooseColour;

    // Actions of the buttons and the menu.
    void AddFileLine(const QString &filePath);
    void InsertRow();
    void DeleteRow();
    void MoveUp();
    void MoveDown();
    void EditCurrent(const std::function<QString(const QString &)> &edit);
    void ChooseColour();

    QComboBox *InDrive = nullptr;
    QTreeView *InDir = nullptr;
    QListWidget *InFile = nullptr;
    QComboBox *InFilter = nullptr;
    QLabel *lbSize = nullptr;
    QTableWidget *OutLayers = nullptr;
    QToolButton *SB_Up = nullptr;
    QToolButton *SB_Down = nullptr;
    QMenu *LayMenu = nullptr;
    QPushButton *BitBtn1 = nullptr; // OK
    QPushButton *BitBtn2 = nullptr; // Storno

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillFiles();
    void bringFolderIntoSight();
    // While the tree reads the folders on the way to the chosen one, the
    // rows it adds push the folder down: it is brought into sight again
    // after each, for the first seconds the dialog shows and until the
    // person uses the tree.
    void keepFolderInSight();
    QString rowText(int row) const;
    void setRowText(int row, const QString &text);
    // Every line whole: the column as wide as its longest line.
    void fitLinesColumn();

    QFileSystemModel *m_folders = nullptr;
    QString m_folder;
    QElapsedTimer m_shown;
    bool m_treeUsed = false;
};

} // namespace vorem::shell

namespace pluvo {

// The dialog as a tool. InitialDir is the folder the dialog starts in, and
// once it is closed (OK or Storno) the folder it was left in; FileType the
// file type its list shows by the type's caption ("Soubory shapefile
// (ArcView)"; an unknown or empty one is the first type), once closed the
// type last chosen: run again, the tool starts where it was left.
class TLayerImportDialog : public TTool {
    PLUVO_CLASS(TLayerImportDialog, TTool)
public:
    QString InitialDir() const { return m_initialDir; }
    void SetInitialDir(const QString &v) { m_initialDir = v; }
    QString FileType() const { return m_fileType; }
    void SetFileType(const QString &v) { m_fileType = v; }
    void DoIt() override;

private:
    QString m_initialDir;
    QString m_fileType;
};

} // namespace pluvo
