/*
 * Builds a modal chooser in which the folder tree, the drive box, the file list and the grid of
 * remembered sources all end in one place, the text of `Edit1`. Folder moves from the tree, the
 * drives, a grid row or a new folder go through `jdiNaAdresar`, which keeps the widgets in step,
 * while a file picked in the list writes its path straight to `Edit1`. `potvrd` then copies that
 * text into the caller's `SourceChoice` and stores the remembered set if it changed.
 */
#include "app/shell/VyhlSoub.h"

#include "app/shell/DataEntryWindow.h"

#include "forest/unit/sources/Zdroje.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace vorem::shell {

namespace {

constexpr int kWidthWithSources = 894;
constexpr int kWidthWithout = 500;

} // namespace

// `choice` is kept by reference and written to while the window is open, so it must outlive the
// window.
TS_VyhlSoub1::TS_VyhlSoub1(port::SourceChoice &choice, QWidget *parent)
    : QDialog(parent), m_choice(choice), m_set(pluvo::NactiZdroje())
{
    setWindowTitle(choice.caption.isEmpty() ? QStringLiteral("Vyhledávání souboru") : choice.caption);
    auto *layout = new QVBoxLayout(this);
    Edit1 = new QLineEdit(this);
    layout->addWidget(Edit1);

    // A widget created with a splitter as its parent becomes the splitter's next pane, so the
    // order of construction is the layout: tree above file list at the left, grid at the right.
    auto *middle = new QSplitter(this);
    auto *left = new QSplitter(Qt::Vertical, middle);
    // Plain folder icons: no lookup of custom ones.
    m_folders = new QFileSystemModel(this);
    m_folders->setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QDir::rootPath());
    stromAdresaru = new QTreeView(left);
    stromAdresaru->setModel(m_folders);
    for (int c = 1; c < m_folders->columnCount(); ++c)
        stromAdresaru->hideColumn(c);
    stromAdresaru->setHeaderHidden(true);
    m_files = new QFileSystemModel(this);
    m_files->setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    m_files->setFilter(QDir::Files);
    m_files->setNameFilters({choice.mask});
    // Files that don't match the mask are hidden; by default the model would show them greyed out.
    m_files->setNameFilterDisables(false);
    m_fileList = new QListView(left);
    m_fileList->setModel(m_files);
    // The remembered sources in the data-entry grid, read-only: a click
    // takes a row's folder, "Uber řádek" removes the current row's entry.
    m_grid = std::make_unique<pluvo::TStringGridMuj>();
    pluvo::NastavGridFormulare(*m_grid, QStringLiteral("StGrmZdroje"), m_set.get(), SloupceZdroju());
    m_grid->SetPouzeCteni(true);
    // A column at least as wide as its title in the desktop's title font,
    // so that "LHC_KOD" reads whole.
    if (pluvo::TVlastnostiSloupcuMN *definitions = m_grid->VlastnostiSloupcuMN()) {
        // A title 60 pixels wide in a column of 35 makes the column 66; a column already wider
        // than its title plus 6 keeps its width. Hidden columns are left alone.
        const QFontMetrics titles(DesktopFont(m_grid->TitleFontName(), m_grid->TitleFontSize(), false));
        for (pluvo::TElement *child : definitions->Children())
            if (auto *definition = dynamic_cast<pluvo::TVlastnostiSloupcu *>(child); definition && definition->viditelny())
                definition->SetSirka(std::max(definition->Sirka(), titles.horizontalAdvance(definition->Nadpis()) + 6));
        m_grid->PripravZobrazeniGridu();
    }
    stGrmZdrojeView = new GridView(*m_grid, middle);
    stGrmZdrojeView->setObjectName(QStringLiteral("StGrmZdroje"));
    layout->addWidget(middle, 1);

    auto *bottom = new QHBoxLayout;
    m_drives = new QComboBox(this);
    for (const QFileInfo &drive : QDir::drives())
        m_drives->addItem(drive.absoluteFilePath());
    bottom->addWidget(m_drives);
    novyAdresar = new QPushButton(QStringLiteral("Vytvoř nový adresář"), this);
    vybrat = new QPushButton(QStringLiteral("Vybrat"), this);
    opustit = new QPushButton(QStringLiteral("Opustit"), this);
    alias = new QPushButton(QStringLiteral("ALIAS"), this);
    uberRadek = new QPushButton(QStringLiteral("Uber řádek"), this);
    for (QPushButton *b : {novyAdresar, vybrat, opustit, alias, uberRadek})
        bottom->addWidget(b);
    layout->addLayout(bottom);

    novyAdresar->setVisible(choice.newFolderButton);
    alias->setVisible(choice.aliasButton);
    // The remembered sources: the grid and its button only when shown.
    stGrmZdrojeView->setVisible(choice.showRemembered);
    uberRadek->setVisible(choice.showRemembered);
    resize(choice.showRemembered ? kWidthWithSources : kWidthWithout, 500);
    vybrat->setDefault(true);

    m_grid->OnClick = [this] { zvolRadek(m_grid->Row()); };
    // `setModel` gives a view a new selection model, so this connection and the file list's must
    // come after it.
    connect(stromAdresaru->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) { jdiNaAdresar(m_folders->filePath(index)); });
    connect(m_drives, &QComboBox::textActivated, this, [this](const QString &drive) { jdiNaAdresar(drive); });
    connect(m_fileList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) { Edit1->setText(m_files->filePath(index)); });
    connect(novyAdresar, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("Vyhledání řetězce"),
                                                   QStringLiteral("Zadej název nového adresáře:"), QLineEdit::Normal,
                                                   QStringLiteral("zdroj"), &ok);
        if (ok)
            vytvorAdresar(name);
    });
    connect(vybrat, &QPushButton::clicked, this, [this] { potvrd(); });
    connect(opustit, &QPushButton::clicked, this, &QDialog::reject);
    // Accepts without going through `potvrd`: `choice.folder` keeps the caller's value, and the
    // `alias` flag tells this answer apart.
    connect(alias, &QPushButton::clicked, this, [this] {
        m_choice.alias = true;
        accept();
    });
    connect(uberRadek, &QPushButton::clicked, this, [this] { odeberRadek(); });

    naplnMrizku();
    jdiNaAdresar(choice.folder);
}

// As a child widget the view would otherwise be deleted by the base class, after the member
// `m_grid` is gone. Deleting it here also takes it off its parent, so it isn't deleted twice.
TS_VyhlSoub1::~TS_VyhlSoub1()
{
    // The view paints the grid and hands it the focus's leaving: it goes
    // before the grid does.
    delete stGrmZdrojeView;
}

const std::vector<pluvo::SloupecZadani> &TS_VyhlSoub1::SloupceZdroju()
{
    static const std::vector<pluvo::SloupecZadani> columns{
        {"LHC_KOD", "LHC_KOD", 35, ' ', 0, 0, pluvo::uprostred},
        {"LHC_NAZ", "LHC_NAZ", 140, ' ', 0, 0, pluvo::uprostred},
        {"ZDROJ_ADR", "Adresář zdroje dat LHC", 511, ' ', 0, 0, pluvo::naLevo},
        {"SDateTime", "Poslední přihlášení", 140, ' ', 0, 0, pluvo::uprostred},
    };
    return columns;
}

void TS_VyhlSoub1::naplnMrizku()
{
    m_grid->MnozinuDoGriduAVlastnosti();
    stGrmZdrojeView->refresh();
}

// An empty folder changes nothing. For a path the tree's model doesn't find, the tree stays put,
// but the file list and `Edit1` still take the path.
void TS_VyhlSoub1::jdiNaAdresar(const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QModelIndex index = m_folders->index(folder);
    if (index.isValid() && stromAdresaru->currentIndex() != index) {
        // Without the blocker the tree's `currentChanged` would call this method again from within
        // itself.
        const QSignalBlocker quiet(stromAdresaru->selectionModel());
        stromAdresaru->setCurrentIndex(index);
        stromAdresaru->scrollTo(index);
    }
    {
        // The drive box follows without answering itself.
        const QSignalBlocker quiet(m_drives);
        // The last drive that begins the path wins: with "C:/" and "D:/", the folder "D:/data"
        // selects index 1. With no match the box keeps its drive.
        for (int i = 0; i < m_drives->count(); ++i)
            if (folder.startsWith(m_drives->itemText(i)))
                m_drives->setCurrentIndex(i);
    }
    // An index belongs to its own model, so the list needs the one `m_files` returns, not the
    // tree's.
    m_fileList->setRootIndex(m_files->setRootPath(folder));
    Edit1->setText(folder);
}

bool TS_VyhlSoub1::vytvorAdresar(const QString &name)
{
    const QString base = Edit1->text().isEmpty() ? QDir::homePath() : Edit1->text();
    // "C:/data" and " zdroj " give "C:/data/zdroj"; `cleanPath` also folds the double slash that a
    // base such as "C:/" produces.
    const QString folder = QDir::cleanPath(base + QLatin1Char('/') + name.trimmed());
    if (name.trimmed().isEmpty() || !QDir().mkpath(folder))
        return false;
    m_choice.newFolderMade = true;
    jdiNaAdresar(folder);
    return true;
}

void TS_VyhlSoub1::zvolRadek(int row)
{
    // Rows count below the grid's title row.
    auto *z = dynamic_cast<pluvo::TZdroje *>(m_grid->ElementRadku(row));
    if (!z)
        return;
    jdiNaAdresar(z->FZDROJ_ADR);
    // Matters for an entry with an empty address: `jdiNaAdresar` returns early then, and the
    // former path would stay in `Edit1`.
    Edit1->setText(z->FZDROJ_ADR);
}

void TS_VyhlSoub1::odeberRadek()
{
    // Only a changed count marks the set for saving; the file itself is written in `potvrd`, so
    // leaving by "Opustit" discards the removal.
    const int before = m_set->GetCount();
    m_grid->SmazRadek();
    stGrmZdrojeView->refresh();
    if (m_set->GetCount() != before)
        m_setChanged = true;
}

void TS_VyhlSoub1::potvrd()
{
    // The choice joins the sources chosen recently (or refreshes its entry)
    // while they are kept.
    if (m_choice.showRemembered && pluvo::PamatovatZdroje && !Edit1->text().isEmpty()) {
        m_set->zapamatuj(Edit1->text());
        m_setChanged = true;
    }
    // Runs after `zapamatuj`, so the stored set includes the new choice. Removed rows are stored
    // even when the choice itself isn't remembered.
    if (m_setChanged)
        pluvo::UlozZdroje(*m_set);
    m_choice.folder = Edit1->text();
    accept();
}

bool ChooseSourceInWindow(port::SourceChoice &choice)
{
    TS_VyhlSoub1 window(choice, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted;
}

} // namespace vorem::shell
