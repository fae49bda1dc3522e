#include "app/shell/VyhlSoub.h"

#include "forest/unit/sources/Zdroje.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace vorem::shell {

namespace {

constexpr int kWidthWithSources = 894;
constexpr int kWidthWithout = 500;

struct GridColumn {
    const char *title;
    int width;
    Qt::Alignment align;
};
constexpr GridColumn kGridColumns[] = {
    {"LHC_KOD", 35, Qt::AlignCenter},
    {"LHC_NAZ", 140, Qt::AlignCenter},
    {"Adresář zdroje dat LHC", 511, Qt::AlignLeft | Qt::AlignVCenter},
    {"Poslední přihlášení", 140, Qt::AlignCenter},
};

} // namespace

TS_VyhlSoub1::TS_VyhlSoub1(port::SourceChoice &choice, QWidget *parent)
    : QDialog(parent), m_choice(choice), m_set(pluvo::NactiZdroje())
{
    setWindowTitle(choice.caption.isEmpty() ? QStringLiteral("Vyhledávání souboru") : choice.caption);
    auto *layout = new QVBoxLayout(this);
    Edit1 = new QLineEdit(this);
    layout->addWidget(Edit1);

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
    m_files->setNameFilterDisables(false);
    m_fileList = new QListView(left);
    m_fileList->setModel(m_files);
    stGrmZdroje = new QTableWidget(0, int(std::size(kGridColumns)), middle);
    stGrmZdroje->setObjectName(QStringLiteral("StGrmZdroje"));
    stGrmZdroje->setSelectionBehavior(QAbstractItemView::SelectRows);
    stGrmZdroje->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stGrmZdroje->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < int(std::size(kGridColumns)); ++c) {
        auto *title = new QTableWidgetItem(QString::fromUtf8(kGridColumns[c].title));
        title->setTextAlignment(kGridColumns[c].align);
        stGrmZdroje->setHorizontalHeaderItem(c, title);
        // At least as wide as its title in the screen's font.
        stGrmZdroje->setColumnWidth(
            c, std::max(kGridColumns[c].width, stGrmZdroje->horizontalHeader()->sectionSizeHint(c)));
    }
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
    stGrmZdroje->setVisible(choice.showRemembered);
    uberRadek->setVisible(choice.showRemembered);
    resize(choice.showRemembered ? kWidthWithSources : kWidthWithout, 500);
    vybrat->setDefault(true);

    connect(stGrmZdroje, &QTableWidget::cellClicked, this, [this](int row, int) { zvolRadek(row); });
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
    connect(alias, &QPushButton::clicked, this, [this] {
        m_choice.alias = true;
        accept();
    });
    connect(uberRadek, &QPushButton::clicked, this, [this] { odeberRadek(); });

    naplnMrizku();
    jdiNaAdresar(choice.folder);
}

TS_VyhlSoub1::~TS_VyhlSoub1() = default;

void TS_VyhlSoub1::naplnMrizku()
{
    stGrmZdroje->setRowCount(m_set->GetCount());
    for (int row = 0; row < m_set->GetCount(); ++row) {
        auto *z = dynamic_cast<pluvo::TZdroje *>(m_set->Get(row));
        if (!z)
            continue;
        const QString values[] = {QString::number(z->FLHC_KOD), z->FLHC_NAZ, z->FZDROJ_ADR, z->SDateTime()};
        for (int c = 0; c < int(std::size(values)); ++c) {
            auto *item = new QTableWidgetItem(values[c]);
            item->setTextAlignment(kGridColumns[c].align);
            stGrmZdroje->setItem(row, c, item);
        }
    }
}

void TS_VyhlSoub1::jdiNaAdresar(const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QModelIndex index = m_folders->index(folder);
    if (index.isValid() && stromAdresaru->currentIndex() != index) {
        const QSignalBlocker quiet(stromAdresaru->selectionModel());
        stromAdresaru->setCurrentIndex(index);
        stromAdresaru->scrollTo(index);
    }
    {
        // The drive box follows without answering itself.
        const QSignalBlocker quiet(m_drives);
        for (int i = 0; i < m_drives->count(); ++i)
            if (folder.startsWith(m_drives->itemText(i)))
                m_drives->setCurrentIndex(i);
    }
    m_fileList->setRootIndex(m_files->setRootPath(folder));
    Edit1->setText(folder);
}

bool TS_VyhlSoub1::vytvorAdresar(const QString &name)
{
    const QString base = Edit1->text().isEmpty() ? QDir::homePath() : Edit1->text();
    const QString folder = QDir::cleanPath(base + QLatin1Char('/') + name.trimmed());
    if (name.trimmed().isEmpty() || !QDir().mkpath(folder))
        return false;
    m_choice.newFolderMade = true;
    jdiNaAdresar(folder);
    return true;
}

void TS_VyhlSoub1::zvolRadek(int row)
{
    auto *z = dynamic_cast<pluvo::TZdroje *>(m_set->Get(row));
    if (!z)
        return;
    jdiNaAdresar(z->FZDROJ_ADR);
    Edit1->setText(z->FZDROJ_ADR);
}

void TS_VyhlSoub1::odeberRadek()
{
    const int row = stGrmZdroje->currentRow();
    if (row < 0 || row >= m_set->GetCount())
        return;
    m_set->FreeElementIndex(row);
    m_setChanged = true;
    naplnMrizku();
}

void TS_VyhlSoub1::potvrd()
{
    // The choice joins the sources chosen recently (or refreshes its entry)
    // while they are kept.
    if (m_choice.showRemembered && pluvo::PamatovatZdroje && !Edit1->text().isEmpty()) {
        m_set->zapamatuj(Edit1->text());
        m_setChanged = true;
    }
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
