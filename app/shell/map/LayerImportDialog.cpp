/*
 * Lets the user put together a list of layers to import, each a text line of the form NAME=value.
 * The functions in layerline work on one such line and know nothing of the window; the dialog
 * applies them to the current row of its grid, from buttons and context menu alike. On the other
 * side a drive box, a folder tree and a type filter decide which files are listed, all by way of
 * one current folder, and a double click turns a file into a line. The tool at the end fills the
 * grid from its input list, runs the dialog modally and gives out the lines that are not blank as
 * a new list.
 */
#include "app/shell/map/LayerImportDialog.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/exchange/shapefile/t_ShapeFileImport.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStorageInfo>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace vorem::shell {

namespace layerline {

// Only the first '=' divides the line. Without one the whole line is the name, so "ID = 5" and
// "ID" both give "ID".
QString Name(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return (eq < 0 ? line : line.left(eq)).trimmed();
}

// Later '=' signs belong to the value: "@CONDITION=A=1" gives "A=1". A line without '=' has an
// empty value.
QString Value(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1).trimmed();
}

// The result has an '=' even if the line had none. Such a line counts as all name, so "abc"
// renamed to "@" becomes "@=".
QString WithName(const QString &line, const QString &name)
{
    return name + QLatin1Char('=') + Value(line);
}

QString WithValue(const QString &line, const QString &value)
{
    return Name(line) + QLatin1Char('=') + value;
}

QString ShortenPath(const QString &line)
{
    const QString value = Value(line);
    const QString plus = value.startsWith(QLatin1Char('+')) ? QStringLiteral("+") : QString();
    return WithValue(line, plus + pluvo::PathNamePart(value));
}

// A '+' at the front of the value is the mark, and a second call takes it off again: "SHP=C:\data"
// becomes "SHP=+C:\data" and then "SHP=C:\data".
QString TogglePlus(const QString &line)
{
    // An empty row is no layer: there is nothing to search sub-folders for.
    if (line.trimmed().isEmpty())
        return line;
    const QString value = Value(line);
    return WithValue(line, value.startsWith(QLatin1Char('+')) ? value.mid(1) : QLatin1Char('+') + value);
}

// The whole value gives way to the star and the extension, folder and leading '+' included.
// PathExtension returns the dot too, so "SHP=C:\data\roads.shp" becomes "SHP=*.shp".
QString StarExtension(const QString &line)
{
    return WithValue(line, QLatin1Char('*') + pluvo::PathExtension(Value(line)));
}

// The minus flag counts only for a line without a name, where it picks the first mark. A name
// already marked changes to the other mark whichever button was pressed: "!DRUH=1" becomes
// "-DRUH=1" and back.
QString ToggleFilter(const QString &line, bool minus)
{
    const QString name = Name(line);
    if (name.isEmpty())
        return WithName(line, minus ? QStringLiteral("-") : QStringLiteral("!"));
    if (name.startsWith(QLatin1Char('!')))
        return WithName(line, QLatin1Char('-') + name.mid(1));
    if (name.startsWith(QLatin1Char('-')))
        return WithName(line, QLatin1Char('!') + name.mid(1));
    // A name with neither mark, such as that of a layer line, stays as it is.
    return line;
}

// The line's own name is not looked at, only its value. Whatever is not TRUE, in upper or lower
// case, counts as off, so an empty row becomes "@USECOLOR=TRUE" and the next call makes it FALSE.
QString ToggleSwitch(const QString &line, const QString &name)
{
    const bool on = Value(line).toUpper() == QLatin1String("TRUE");
    return name + QLatin1Char('=') + (on ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
}

// Builds the line for a file: the keyword follows from the extension, the path is the file's own
// or, for a member of a block, that of the folder holding it.
QString LineOfFile(const QString &filePath)
{
    const QString extension = pluvo::PathExtension(filePath).toUpper();
    // The extension is already in upper case here, so the tests on it do not depend on how the
    // file name is written.
    QString path = pluvo::IsTopoLBlockMember(extension) ? QFileInfo(filePath).absolutePath() : filePath;
    // The size check keeps the last character, so that a path of only "/" does not end up empty.
    while (path.size() > 1 && (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))))
        path.chop(1);
    QString keyword = pluvo::LayerTypeFromExtension(extension);
    // A shapefile holds one kind of shapes, and its layer reads only the
    // kind its keyword names: lines and points get theirs (areas, and a
    // file whose header cannot be read, stay areas).
    if (extension == QLatin1String(".SHP")) {
        try {
            pluvo::TShapeFileImport header;
            header.SetFileName(filePath);
            if (header.SType() == QLatin1String("L"))
                keyword = QStringLiteral("LIN");
            else if (header.SType() == QLatin1String("P"))
                keyword = QStringLiteral("PNT");
        } catch (const std::exception &) {
            // Read as areas; the import says what it made of it.
        }
    }
    return keyword + QLatin1Char('=') + path;
}

} // namespace layerline

namespace {

// One entry of the file type box. The description also serves as the key by which the tool finds
// the last type again; if it is reworded, a type remembered under the old text is no longer found.
struct FileFilter {
    const char *description;
    // Wildcards separated by ';', kept as the item's data and split in fillFiles.
    const char *masks;
};
const FileFilter kLayerFileFilters[] = {
    {"Topol objekty", "tn.are;tn.pnt;tn.lin;tn.ttx"},
    {"Rastry", "*.ras;*.rak;*.tif;*.bmp;*.cit"},
    {"Pluvo objekty", "*.ZUK"},
    {"Soubory shapefile (ArcView)", "*.SHP"},
    {"Microstation DGN", "*.DGN"},
    {"Tabulka *.DBF", "*.DBF"},
    {"Tabulka *.DB", "*.DB"},
    {"ARC ASC", "*.ASC"},
    {"Všechny soubory", "*.*"},
};

// The button is a child of the parent given, which deletes it; the caller needs the returned
// pointer only to connect it.
QPushButton *layerButton(QWidget *parent, QLayout *layout, const char *name, const QString &caption, const QString &hint)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would press
    // whichever has the focus; Enter is kept for OK.
    button->setAutoDefault(false);
    // The whole caption ("@USESYMBOL") however the dialog is narrowed.
    button->setMinimumWidth(button->sizeHint().width());
    layout->addWidget(button);
    return button;
}

} // namespace

// The widgets are built and filled first and connected last, so that filling the drive and type
// boxes sets off no handler. The current folder is therefore still empty afterwards, and no files
// are listed until SetFolder is called.
TF_layimpForm::TF_layimpForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_layimpForm"));
    setWindowTitle(QStringLiteral("Import vrstev"));
    auto *layout = new QHBoxLayout(this);

    auto *source = new QGroupBox(QStringLiteral("Zdroj"), this);
    source->setObjectName(QStringLiteral("GroupBox1"));
    auto *left = new QVBoxLayout(source);
    InDrive = new QComboBox(source);
    InDrive->setObjectName(QStringLiteral("InDrive"));
    InDrive->setToolTip(QStringLiteral("Výběr zařízení"));
    // Volumes that are not ready, such as an empty card reader, are left out.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            InDrive->addItem(volume.rootPath());
    left->addWidget(InDrive);
    m_folders = new QFileSystemModel(this);
    // Folders only: the files of the chosen folder have a list of their own.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setRootPath(QDir::rootPath());
    InDir = new QTreeView(source);
    InDir->setObjectName(QStringLiteral("InDir"));
    InDir->setToolTip(QStringLiteral("Výběr adresáře"));
    InDir->setModel(m_folders);
    InDir->setHeaderHidden(true);
    // Column 0 is the name; size, type and date would only take up room.
    for (int c = 1; c < m_folders->columnCount(); ++c)
        InDir->hideColumn(c);
    left->addWidget(InDir, 2);
    InFile = new QListWidget(source);
    InFile->setObjectName(QStringLiteral("InFile"));
    InFile->setToolTip(QStringLiteral("Dvojitým kliknutím myši  přidáte vrstvu do předpisu vpravo"));
    left->addWidget(InFile, 2);
    InFilter = new QComboBox(source);
    InFilter->setObjectName(QStringLiteral("InFilter"));
    InFilter->setToolTip(QStringLiteral("Výběr typu vrstvy"));
    for (const FileFilter &f : kLayerFileFilters)
        InFilter->addItem(QString::fromUtf8(f.description), QString::fromUtf8(f.masks));
    left->addWidget(InFilter);
    lbSize = new QLabel(source);
    lbSize->setObjectName(QStringLiteral("lbSize"));
    left->addWidget(lbSize);
    layout->addWidget(source, 2);

    auto *buttons = new QVBoxLayout;
    SB_Up = new QToolButton(this);
    SB_Up->setObjectName(QStringLiteral("SB_Up"));
    SB_Up->setArrowType(Qt::UpArrow);
    SB_Up->setToolTip(QStringLiteral("Přesun vrstvy (řádku) nahoru"));
    SB_Down = new QToolButton(this);
    SB_Down->setObjectName(QStringLiteral("SB_Down"));
    SB_Down->setArrowType(Qt::DownArrow);
    SB_Down->setToolTip(QStringLiteral("Přesun vrstvy (řádku) dolů"));
    buttons->addWidget(SB_Up);
    buttons->addWidget(SB_Down);
    BitBtn1 = layerButton(this, buttons, "BitBtn1", QStringLiteral("OK"), QString());
    BitBtn1->setDefault(true);
    BitBtn2 = layerButton(this, buttons, "BitBtn2", QStringLiteral("Storno"), QString());
    auto *plus = layerButton(this, buttons, "BitBtn3", QStringLiteral("+"), QStringLiteral("Pokyn k prohledávání podadresářů"));
    auto *star = layerButton(this, buttons, "BitBtn4", QStringLiteral("*"),
                             QStringLiteral("Zkrácení cesty a nahrazení jména souboru divokou značkou"));
    auto *bang = layerButton(this, buttons, "BitBtn5", QStringLiteral("!"),
                             QStringLiteral("Výčtová vlastnost ... seznam hodnot pro kladný výběr"));
    auto *minus = layerButton(this, buttons, "BitBtn6", QStringLiteral("-"),
                              QStringLiteral("Výčtová vlastnost ... seznam hodnot pro záporný výběr"));
    auto *colour = layerButton(this, buttons, "BitBtn8", QStringLiteral("@COLOR"), QStringLiteral("Nastavení barvy pro vrstvu"));
    auto *useColour = layerButton(this, buttons, "BitBtn9", QStringLiteral("@USECOLOR"),
                                  QStringLiteral("Zapnutí/vypnutí použití barvy pro vrstvu"));
    auto *symbol = layerButton(this, buttons, "BitBtn10", QStringLiteral("@SYMBOL"),
                               QStringLiteral("Nastavení symbolu (značky) pro vrstvu"));
    auto *useSymbol = layerButton(this, buttons, "BitBtn11", QStringLiteral("@USESYMBOL"),
                                  QStringLiteral("Zapnutí/vypnutí použití symbolu (značky) pro vrstvu"));
    auto *condition = layerButton(this, buttons, "BitBtn12", QStringLiteral("@CONDITION"),
                                  QStringLiteral("Vložení podmínkového výrazu"));
    layerButton(this, buttons, "BitBtn7", QStringLiteral("Expert"),
                QStringLiteral("Velmi interaktivní průvodce vkládáním vrstev pro středně pokročilé začátečníky"));
    buttons->addStretch();
    layout->addLayout(buttons);

    // Fifty empty rows to write into. The grid grows when more are needed, and rows left blank do
    // not reach the result.
    OutLayers = new QTableWidget(50, 1, this);
    OutLayers->setObjectName(QStringLiteral("OutLayers"));
    OutLayers->horizontalHeader()->hide();
    OutLayers->verticalHeader()->hide();
    OutLayers->setColumnWidth(0, 300);
    OutLayers->verticalHeader()->setDefaultSectionSize(20);
    OutLayers->setContextMenuPolicy(Qt::CustomContextMenu);
    OutLayers->setMinimumWidth(310);
    // The lines hold whole paths: the grid takes the larger part.
    layout->addWidget(OutLayers, 3);

    // Makes a handler from a plain layerline function, so that a menu item and its button share
    // the same edit.
    auto edit = [this](QString (*f)(const QString &)) { return [this, f] { EditCurrent(f); }; };
    LayMenu = new QMenu(this);
    LayMenu->setObjectName(QStringLiteral("LayMenu"));
    LayMenu->addAction(QStringLiteral("Vložit řádek"), this, [this] { InsertRow(); });
    LayMenu->addAction(QStringLiteral("Smazat řádek"), this, [this] { DeleteRow(); });
    LayMenu->addAction(QStringLiteral("Zkrátit cestu"), this, edit(&layerline::ShortenPath));
    LayMenu->addSeparator();
    LayMenu->addAction(QStringLiteral("+ (přidat/ubrat)"), this, edit(&layerline::TogglePlus));
    LayMenu->addAction(QStringLiteral("*"), this, edit(&layerline::StarExtension));
    auto bangEdit = [this] { EditCurrent([](const QString &l) { return layerline::ToggleFilter(l, false); }); };
    auto minusEdit = [this] { EditCurrent([](const QString &l) { return layerline::ToggleFilter(l, true); }); };
    LayMenu->addAction(QStringLiteral("!"), this, bangEdit);
    LayMenu->addAction(QStringLiteral("- (přidat/ubrat)"), this, minusEdit);
    LayMenu->addSeparator();
    // The handler keeps the bare pointer until it is triggered, so the name has to be a string
    // literal or something else that lives as long as the dialog.
    auto named = [this](const char *name) {
        return [this, name] { EditCurrent([name](const QString &l) { return layerline::WithName(l, QLatin1String(name)); }); };
    };
    auto useColourEdit = [this] { EditCurrent([](const QString &l) { return layerline::ToggleSwitch(l, QStringLiteral("@USECOLOR")); }); };
    auto useSymbolEdit = [this] { EditCurrent([](const QString &l) { return layerline::ToggleSwitch(l, QStringLiteral("@USESYMBOL")); }); };
    // The old line is not used: the row becomes "@SYMBOL=0" whatever it held.
    auto symbolEdit = [this] { EditCurrent([](const QString &) { return QStringLiteral("@SYMBOL=0"); }); };
    LayMenu->addAction(QStringLiteral("@"), this, named("@"));
    LayMenu->addAction(QStringLiteral("@DRUH="), this, named("!DRUH"));
    LayMenu->addAction(QStringLiteral("@COLOR="), this, [this] { ChooseColour(); });
    LayMenu->addAction(QStringLiteral("@USECOLOR"), this, useColourEdit);
    LayMenu->addAction(QStringLiteral("@SYMBOL="), this, symbolEdit);
    LayMenu->addAction(QStringLiteral("@USESYMBOL"), this, useSymbolEdit);
    LayMenu->addAction(QStringLiteral("@CONDITION="), this, named("@CONDITION"));

    // A colour is one number with red in the lowest byte, then green, then blue: red 255, green
    // 128, blue 0 is 255 + 128 * 256 = 33023. Closing the colour dialog without a choice gives an
    // invalid colour and so no number.
    chooseColour = [this](int initial) -> std::optional<int> {
        const QColor chosen = QColorDialog::getColor(QColor(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF), this);
        if (!chosen.isValid())
            return std::nullopt;
        return chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
    };

    connect(OutLayers, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { LayMenu->popup(OutLayers->viewport()->mapToGlobal(at)); });
    // A line added, edited by a button or typed: it reads whole, in the
    // column and in its tooltip.
    connect(OutLayers, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Setting the tooltip changes the item and raises this signal again; the comparison ends
        // the round, as the second time both texts are equal.
        if (item->toolTip() != item->text())
            item->setToolTip(item->text());
        fitLinesColumn();
    });
    // The grid's viewport reports its resizing to eventFilter, which then fits the column anew.
    OutLayers->viewport()->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(SB_Up, &QToolButton::clicked, this, [this] { MoveUp(); });
    connect(SB_Down, &QToolButton::clicked, this, [this] { MoveDown(); });
    connect(plus, &QPushButton::clicked, this, edit(&layerline::TogglePlus));
    connect(star, &QPushButton::clicked, this, edit(&layerline::StarExtension));
    connect(bang, &QPushButton::clicked, this, bangEdit);
    connect(minus, &QPushButton::clicked, this, minusEdit);
    connect(colour, &QPushButton::clicked, this, [this] { ChooseColour(); });
    connect(useColour, &QPushButton::clicked, this, useColourEdit);
    connect(symbol, &QPushButton::clicked, this, symbolEdit);
    connect(useSymbol, &QPushButton::clicked, this, useSymbolEdit);
    connect(condition, &QPushButton::clicked, this, named("@CONDITION"));
    connect(InDrive, &QComboBox::currentTextChanged, this, [this](const QString &root) {
        // The tree gets its root here because SetFolder finds the box already on this drive and
        // skips that step.
        InDir->setRootIndex(m_folders->index(root));
        SetFolder(root);
    });
    // The folder under the tree's cursor, moved by the mouse or the keys.
    connect(InDir->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        // SetFolder moves the tree's cursor itself. It stores the folder beforehand, so the
        // comparison keeps this handler from calling it a second time.
        if (index.isValid() && m_folders->filePath(index) != m_folder)
            SetFolder(m_folders->filePath(index));
    });
    connect(InFilter, &QComboBox::currentIndexChanged, this, [this] { fillFiles(); });
    // The folders on the way to the chosen one are read in the background:
    // once one is, the chosen folder is brought into sight.
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this](const QString &path) {
        // After the view took the rows read.
        if (m_folder.startsWith(path))
            QTimer::singleShot(0, this, [this] { bringFolderIntoSight(); });
    });
    connect(m_folders, &QFileSystemModel::rowsInserted, this, [this] { keepFolderInSight(); });
    connect(m_folders, &QFileSystemModel::layoutChanged, this, [this] { keepFolderInSight(); });
    // Keys arrive at the tree itself, mouse and wheel at its viewport, so both are watched.
    InDir->installEventFilter(this);
    InDir->viewport()->installEventFilter(this);
    connect(InFile, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // There is no current item once the list is cleared, and the size is then blank.
        lbSize->setText(item ? SizeText(QFileInfo(QDir(m_folder).filePath(item->text())).size()) : QString());
    });
    connect(InFile, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { AddFileLine(QDir(m_folder).filePath(item->text())); });
    resize(1000, 520);
}

// A cell never written has no item and reads as empty, so callers need not tell the two apart.
QString TF_layimpForm::rowText(int row) const
{
    const QTableWidgetItem *item = OutLayers->item(row, 0);
    return item ? item->text() : QString();
}

// The row must exist already; callers enlarge the grid first. A new item belongs to the table once
// it is set.
void TF_layimpForm::setRowText(int row, const QString &text)
{
    if (QTableWidgetItem *item = OutLayers->item(row, 0))
        item->setText(text);
    else
        OutLayers->setItem(row, 0, new QTableWidgetItem(text));
}

// Empty rows are included, so an index in the list is the row number in the grid.
QStringList TF_layimpForm::Rows() const
{
    QStringList rows;
    for (int r = 0; r < OutLayers->rowCount(); ++r)
        rows << rowText(r);
    return rows;
}

// Writes from row 0 on and enlarges the grid when the list is longer. Rows past the end of the
// list keep what they held.
void TF_layimpForm::SetRows(const QStringList &rows)
{
    for (int r = 0; r < rows.size(); ++r) {
        if (r >= OutLayers->rowCount())
            OutLayers->setRowCount(r + 1);
        setRowText(r, rows[r]);
    }
}

// The table reports -1 while no cell is current; row 0 then stands in, so that the edits have a
// row to work on.
int TF_layimpForm::CurrentRow() const
{
    return std::max(0, OutLayers->currentRow());
}

void TF_layimpForm::SetCurrentRow(int row)
{
    OutLayers->setCurrentCell(row, 0);
}

// Makes the folder the current one and brings drive box, tree and file list into line with it. The
// folder is stored first, because the handlers set off below compare with it.
void TF_layimpForm::SetFolder(const QString &folder)
{
    m_folder = folder;
    // The drive box on the volume that holds the folder, the tree open down
    // to it.
    const QString volume = QStorageInfo(folder).rootPath();
    if (const int at = InDrive->findText(volume); at >= 0 && at != InDrive->currentIndex()) {
        // Without the blocker the box's handler would call SetFolder with the root of the drive
        // and replace the folder just chosen. What else the handler does, setting the tree's root,
        // is done here instead.
        const QSignalBlocker quiet(InDrive);
        InDrive->setCurrentIndex(at);
        InDir->setRootIndex(m_folders->index(volume));
    }
    const QModelIndex index = m_folders->index(folder);
    // A folder the model does not know leaves the tree as it is; the file list is still filled.
    if (index.isValid()) {
        // Starts at the parent: the folders above are opened, the chosen one itself is not.
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            InDir->expand(up);
        InDir->setCurrentIndex(index);
        InDir->scrollTo(index);
    }
    fillFiles();
}

void TF_layimpForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Starts the time within which keepFolderInSight may still scroll the tree.
    m_shown.start();
    // The folder chosen before the dialog was laid out comes into sight.
    QTimer::singleShot(0, this, [this] { bringFolderIntoSight(); });
}

bool TF_layimpForm::eventFilter(QObject *watched, QEvent *event)
{
    // The grid is dealt with apart, so that a click or wheel turn over the lines does not count as
    // use of the tree.
    if (OutLayers && watched == OutLayers->viewport()) {
        if (event->type() == QEvent::Resize)
            fitLinesColumn();
        return QDialog::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        // From the first key, click or wheel turn on the tree the user decides what is in sight.
        // The events are only noted and go on to the tree as usual.
        m_treeUsed = true;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Rows read in later push the chosen folder out of place, so it is centred again, but only in the
// first three seconds after the dialog is shown and only while the tree is untouched. At 2999 ms
// rows still cause a scroll, at 3000 ms no longer.
void TF_layimpForm::keepFolderInSight()
{
    if (!m_treeUsed && m_shown.isValid() && m_shown.elapsed() < 3000)
        QTimer::singleShot(0, this, [this] { bringFolderIntoSight(); });
}

void TF_layimpForm::bringFolderIntoSight()
{
    const QModelIndex folder = InDir->currentIndex();
    // Before the dialog is shown there is no final layout to scroll in; showEvent asks again.
    if (!folder.isValid() || !isVisible())
        return;
    // The rows just read laid out first, so that the place is known.
    InDir->doItemsLayout();
    InDir->scrollTo(folder, QAbstractItemView::PositionAtCenter);
}

void TF_layimpForm::fitLinesColumn()
{
    // The column as wide as the longest line (the grid then scrolls
    // sideways), and as the grid at least.
    const QFontMetrics metrics = OutLayers->fontMetrics();
    int widest = 0;
    for (int r = 0; r < OutLayers->rowCount(); ++r)
        widest = std::max(widest, metrics.horizontalAdvance(rowText(r)));
    const int margins = 2 * (OutLayers->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, OutLayers) + 1);
    // The largest of three widths counts. With a viewport of 310, a longest line of 500, margins
    // of 6 and an average character of 7 pixels, the column gets 513; with short lines it gets
    // 310.
    const int width = std::max({300, OutLayers->viewport()->width(), widest + margins + metrics.averageCharWidth()});
    // This runs after each changed cell and each resize, so an unchanged width is not set again.
    if (OutLayers->columnWidth(0) != width)
        OutLayers->setColumnWidth(0, width);
}

// Digits are grouped the Czech way whatever the system's language, so 1234567 reads "Velikost: 1
// 234 567 B".
QString TF_layimpForm::SizeText(qint64 bytes)
{
    static const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    return QStringLiteral("Velikost: ") + czech.toString(bytes) + QStringLiteral(" B");
}

void TF_layimpForm::fillFiles()
{
    // Cleared before the folder is checked, so that no files of an earlier folder stay listed.
    InFile->clear();
    lbSize->clear();
    if (m_folder.isEmpty())
        return;
    QString masks = InFilter->currentData().toString();
    // Taken literally, "*.*" asks for a dot and would leave out files without an extension.
    if (masks == QLatin1String("*.*"))
        masks = QStringLiteral("*");
    // Name filters ignore case unless told otherwise, so "*.SHP" also finds roads.shp.
    InFile->addItems(QDir(m_folder).entryList(masks.split(QLatin1Char(';')), QDir::Files, QDir::Name | QDir::IgnoreCase));
}

// Takes the first empty row from the current one down and overwrites nothing: with row 2 current
// and rows 2 and 3 filled, the line goes to row 4. The current row does not move, so further
// double clicks fill the rows below in turn.
void TF_layimpForm::AddFileLine(const QString &filePath)
{
    const QString line = layerline::LineOfFile(filePath);
    int row = CurrentRow();
    while (row < OutLayers->rowCount() && !rowText(row).isEmpty())
        ++row;
    if (row >= OutLayers->rowCount())
        OutLayers->setRowCount(row + 1);
    setRowText(row, line);
}

void TF_layimpForm::InsertRow()
{
    const int current = CurrentRow();
    OutLayers->setRowCount(OutLayers->rowCount() + 1);
    // From the bottom up, so that each text is copied before its row is overwritten. With A, B, C
    // and row 1 current the result is A, empty, B, C.
    for (int r = OutLayers->rowCount() - 1; r > current; --r)
        setRowText(r, rowText(r - 1));
    setRowText(current, QString());
}

void TF_layimpForm::DeleteRow()
{
    const int current = CurrentRow();
    // The last remaining row is emptied and not removed, so the grid keeps a row to write into.
    if (OutLayers->rowCount() <= 1) {
        setRowText(0, QString());
        return;
    }
    // From the current row down, the reverse of InsertRow: A, B, C with row 1 current becomes A,
    // C, C, and then the spare last row goes.
    for (int r = current; r + 1 < OutLayers->rowCount(); ++r)
        setRowText(r, rowText(r + 1));
    OutLayers->setRowCount(OutLayers->rowCount() - 1);
}

// Swaps the texts of two rows and lets the cursor follow the line, so that pressing again carries
// the same line further. The top row stays where it is.
void TF_layimpForm::MoveUp()
{
    const int current = CurrentRow();
    if (current <= 0)
        return;
    const QString above = rowText(current - 1);
    setRowText(current - 1, rowText(current));
    setRowText(current, above);
    SetCurrentRow(current - 1);
}

void TF_layimpForm::MoveDown()
{
    const int current = CurrentRow();
    // The last row has nothing below it to change places with.
    if (current + 1 >= OutLayers->rowCount())
        return;
    const QString below = rowText(current + 1);
    setRowText(current + 1, rowText(current));
    setRowText(current, below);
    SetCurrentRow(current + 1);
}

// The edit gets the text of the current row, empty for an unused one, and its result replaces that
// text.
void TF_layimpForm::EditCurrent(const std::function<QString(const QString &)> &edit)
{
    const int current = CurrentRow();
    setRowText(current, edit(rowText(current)));
}

void TF_layimpForm::ChooseColour()
{
    const int current = CurrentRow();
    bool ok = false;
    // The colour dialog starts from the number in the line: "@COLOR=255" starts at pure red. A
    // value that is not a number, such as a path, starts at 0, black.
    const int initial = layerline::Value(rowText(current)).toInt(&ok);
    const std::optional<int> chosen = chooseColour ? chooseColour(ok ? initial : 0) : std::nullopt;
    setRowText(current, QStringLiteral("@COLOR=") + QString::number(chosen.value_or(0)));
}

} // namespace vorem::shell

namespace pluvo {

PLUVO_DEFINE_CLASS(TLayerImportDialog, TTool, "LayerImportDialog")

void TLayerImportDialog::declareProperties(PropertyTable<TLayerImportDialog> &t)
{
    // DoIt reads both properties before the dialog opens and writes them again when it closes.
    t.add("InitialDir", &Self::InitialDir, &Self::SetInitialDir);
    t.add("FileType", &Self::FileType, &Self::SetFileType);
}

// Sets up the dialog from the properties and the input list, runs it, and sets the output
// according to how it was closed. Input may be missing or of another class, so the pointer is
// tested before each use.
void TLayerImportDialog::DoIt()
{
    using vorem::shell::TF_layimpForm;
    auto *input = ElementAs<TStringListElement>(Input());
    TF_layimpForm form;
    const QString folder = DiskPath(m_initialDir);
    // The type is set before the folder: no folder is chosen yet, so the handler lists nothing,
    // and SetFolder then reads the files once with the right masks. A type not found leaves the
    // first one selected.
    if (const int type = form.InFilter->findText(m_fileType); type >= 0)
        form.InFilter->setCurrentIndex(type);
    // The property itself is tested as well as the path made from it, so that without an initial
    // folder none is chosen.
    if (!m_initialDir.isEmpty() && QFileInfo(folder).isDir())
        form.SetFolder(QFileInfo(folder).absoluteFilePath());
    if (input) {
        QStringList rows;
        for (int i = 0; i < input->GetCount(); ++i)
            rows << input->GetString(i);
        form.SetRows(rows);
    }
    const int result = form.exec();
    // Where the dialog was left, for its next run.
    if (!form.Folder().isEmpty())
        m_initialDir = form.Folder();
    // Remembered after Storno as well, like the folder above.
    m_fileType = form.InFilter->currentText();
    if (result == QDialog::Accepted) {
        QStringList lines;
        // Blank rows are dropped, the others kept as typed, outer spaces included: fifty rows with
        // three filled give three lines.
        for (const QString &row : form.Rows())
            if (!row.trimmed().isEmpty())
                lines << row;
        // The caller keeps the input list it gave.
        SetOutput(TStringListElement::CreateFromStringList(lines));
        return;
    }
    if (input)
        input->ParamToNames();
    // After Storno the input list itself goes out, or nothing if there was none.
    SetOutput(input);
}

} // namespace pluvo
