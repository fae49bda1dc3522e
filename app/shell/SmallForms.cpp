/*
 * Holds a folder chooser, a two-field question, a progress gauge and the opening of help topics.
 * In the chooser the tree's current row is the answer: Directory() reads it and the status bar
 * repeats it, while m_start remembers a start folder that the model may still be loading. The
 * question leaves its answer in odpoved, which is reset at each show. The gauge holds the wait
 * cursor from its first show until it is closed or destroyed. ShowHelpTopic turns the world's help
 * file into a URL and hands it to the opener set by SetHelpOpener, or else to the desktop.
 */
#include "app/shell/SmallForms.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/forms/ui/StatusTexts.h"
#include "platform/port/ui/Host.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace vorem::shell {

// ------------------------------------------------------------ folder chooser

Tf_SelectDir::Tf_SelectDir(QWidget *parent)
    : QDialog(parent), m_model(new QFileSystemModel(this)), m_tree(new QTreeView(this)),
      m_status(new ElidingStatusBar(this)), m_panel(new QWidget(this)), m_newDir(new QLineEdit(m_panel)),
      m_use(new QPushButton(QStringLiteral("Použít"), m_panel))
{
    setWindowTitle(QStringLiteral("Výběr složky"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setRootPath(QDir::rootPath());
    m_tree->setObjectName(QStringLiteral("Directory"));
    // The model is set before the signals are connected: setModel gives the tree a new selection
    // model, and connections made to an earlier one would not report its changes.
    m_tree->setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->setHeaderHidden(true);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);

    auto *newDir = new QPushButton(QStringLiteral("Nový adr."), m_panel);
    newDir->setObjectName(QStringLiteral("NewDir"));
    auto *ok = new QPushButton(QStringLiteral("OK"), m_panel);
    ok->setObjectName(QStringLiteral("b_OK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Storno"), m_panel);
    cancel->setObjectName(QStringLiteral("b_Cancel"));
    m_newDir->setObjectName(QStringLiteral("ed_NewDir"));
    m_use->setObjectName(QStringLiteral("b_NDOK"));
    m_newDir->hide();
    m_use->hide();
    auto *panel = new QVBoxLayout(m_panel);
    panel->addWidget(newDir);
    panel->addWidget(m_newDir);
    panel->addWidget(m_use);
    panel->addStretch();
    panel->addWidget(ok);
    panel->addWidget(cancel);

    auto *row = new QHBoxLayout;
    row->addWidget(m_tree, 1);
    row->addWidget(m_panel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_status);
    resize(460, 420);

    connect(newDir, &QPushButton::clicked, this, [this] { StartNewDir(); });
    connect(m_use, &QPushButton::clicked, this, [this] { ApplyNewDir(); });
    connect(m_newDir, &QLineEdit::returnPressed, this, [this] { ApplyNewDir(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_tree, &QTreeView::clicked, this, [this] { showSelected(); });
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { showSelected(); });
    // Focus going to the tree leaves the right-hand panel.
    m_tree->installEventFilter(this);
    // The model reads the folders in the background and sorts each one
    // after its read, moving the rows below the ones it adds: the start
    // folder is shown again once the tree has laid out each change on the
    // way to it, until the person picks another.
    auto *reveal = new QTimer(this);
    reveal->setSingleShot(true);
    // Starting a running timer restarts it, so a burst of model signals ends in one reveal once
    // the event loop comes round again.
    reveal->setInterval(0);
    connect(reveal, &QTimer::timeout, this, [this] { revealStart(); });
    const auto revealLater = [reveal] { reveal->start(); };
    connect(m_model, &QFileSystemModel::directoryLoaded, this, revealLater);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, revealLater);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, revealLater);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // revealStart makes m_start itself the current row, so the paths match and it
                // survives. A move to another row clears it, and later model signals no longer
                // pull the tree back. The paths are compared as text, so m_start has to be spelt
                // as the model spells it.
                if (!m_start.isEmpty() && m_model->filePath(current) != m_start)
                    m_start.clear();
            });
}

void Tf_SelectDir::SetDirectory(const QString &folder)
{
    // An empty path, or one that is not an existing folder, leaves the selection and an earlier
    // start folder as they were.
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return;
    m_start = info.absoluteFilePath();
    revealStart();
}

void Tf_SelectDir::revealStart()
{
    if (m_start.isEmpty())
        return;
    const QModelIndex index = m_model->index(m_start);
    // m_start is kept when the model has no row for it, so the next model signal can try again.
    if (!index.isValid())
        return;
    if (m_tree->currentIndex() != index)
        m_tree->setCurrentIndex(index);
    // Scrolls even when the row is already current, because rows added above it may have moved it
    // out of view.
    m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    showSelected();
}

void Tf_SelectDir::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // SetDirectory may have run before the dialog was laid out; the row is centred again now that
    // the tree is being shown.
    revealStart();
}

QString Tf_SelectDir::Directory() const
{
    // With no current row the result is empty, which QtHost::chooseFolder treats like a cancelled
    // choice.
    const QModelIndex index = m_tree->currentIndex();
    return index.isValid() ? m_model->filePath(index) : QString();
}

QString Tf_SelectDir::StatusText() const
{
    return m_status->Text();
}

void Tf_SelectDir::showSelected()
{
    // The system's separators are for display; Directory() keeps the model's forward slashes.
    m_status->SetText(QDir::toNativeSeparators(Directory()));
}

void Tf_SelectDir::StartNewDir()
{
    m_newDir->clear();
    m_newDir->show();
    m_use->show();
    m_newDir->setFocus();
}

void Tf_SelectDir::ApplyNewDir()
{
    const QString name = m_newDir->text();
    if (name.isEmpty())
        return;
    const QString selected = Directory();
    // A root already ends with a slash and gets no second one: "/" and "a" give "/a", while
    // "/data" and "a" give "/data/a".
    const QString path = (selected.endsWith(QLatin1Char('/')) ? selected : selected + QLatin1Char('/')) + name;
    QDir parent(selected);
    // The empty selection is tested before mkdir, since a QDir made from an empty path means the
    // working directory and the folder would be created there. mkdir also fails for a name that
    // already exists, so a duplicate ends in the error message.
    if (selected.isEmpty() || !parent.mkdir(name)) {
        QApplication::restoreOverrideCursor();
        port::showError(QStringLiteral("Složku nelze vytvořit: ") + QDir::toNativeSeparators(path));
    } else {
        const QModelIndex made = m_model->index(path);
        m_tree->expand(m_tree->currentIndex());
        // The new folder is scrolled to but not made current: Directory() goes on naming its
        // parent until the person picks another row.
        if (made.isValid())
            m_tree->scrollTo(made);
    }
    CancelNewDir();
}

void Tf_SelectDir::CancelNewDir()
{
    m_newDir->clear();
    m_newDir->hide();
    m_use->hide();
}

bool Tf_SelectDir::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::FocusIn && m_newDir->isVisible())
        CancelNewDir();
    // The event is passed on after the name field is put away, so the tree still receives the
    // focus.
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------ question

TFdotazZad::TFdotazZad(QWidget *parent)
    : QDialog(parent), Label1(new QLabel(this)), Label2(new QLabel(this)), Label3(new QLabel(this)),
      Label4(new QLabel(this)), Edit1(new QLineEdit(this)), Edit2(new QLineEdit(this)), CheckBox1(new QCheckBox(this)),
      OKBtn(new QPushButton(QStringLiteral("Aplikuj"), this)), CancelBtn(new QPushButton(QStringLiteral("Storno"), this))
{
    setModal(true);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4->setObjectName(QStringLiteral("Label4"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->hide();
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Edit2, 2, 1);
    grid->addWidget(Label4, 3, 0, 1, 2);
    grid->addWidget(CheckBox1, 4, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 5, 0, 1, 2);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // The answer is stored before accept(), which ends the dialog and lets the caller read it.
        odpoved = 1;
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        odpoved = 0;
        reject();
    });
}

void TFdotazZad::showEvent(QShowEvent *event)
{
    // Esc rejects the dialog without going through the Storno button's handler, so the answer must
    // already be 0. The reset also keeps a reused dialog from carrying over an earlier 1.
    odpoved = 0;
    CancelBtn->setFocus();
    QDialog::showEvent(event);
}

// ------------------------------------------------------------ gauge

TF_gaugeForm::TF_gaugeForm() : m_bar(new QProgressBar(this))
{
    // Closing the form deletes it, so it has to be created with new, and its pointer must not be
    // used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    resize(320, 60);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TF_gaugeForm::~TF_gaugeForm()
{
    // Destroyed while shown: closed first, the cursor given back.
    restoreCursor();
}

int TF_gaugeForm::MaxValue() const
{
    return m_bar->maximum();
}

void TF_gaugeForm::SetMaxValue(int max)
{
    // A maximum lowered below the current value makes Qt reset the bar: at 80 with a new maximum
    // of 50, Progress() then gives -1, one below the minimum.
    m_bar->setMaximum(max);
}

int TF_gaugeForm::Progress() const
{
    return m_bar->value();
}

void TF_gaugeForm::SetProgress(int value)
{
    // A maximum of 0 gives Qt's busy bar, which has no position to set. Otherwise Qt ignores
    // values out of range: with a maximum of 50, a call with 60 leaves the bar where it was.
    if (m_bar->maximum() > 0)
        m_bar->setValue(value);
}

// Only asks and reports whether OK was chosen; closing the form is left to the caller.
bool TF_gaugeForm::RealyClose(const QString &text)
{
    return port::host().ask(text, QString(), int(port::MsgButton::Ok) | int(port::MsgButton::Cancel),
                            port::MsgIcon::Question) == port::MsgButton::Ok;
}

void TF_gaugeForm::showEvent(QShowEvent *event)
{
    // Override cursors stack up and a window can get several show events. The flag allows one
    // push, matched by the one pop in restoreCursor.
    if (!m_hourglass) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_hourglass = true;
    }
    QWidget::showEvent(event);
}

void TF_gaugeForm::closeEvent(QCloseEvent *event)
{
    m_closeQuery = true;
    // The flag is cleared here, so the destructor's later call does not pop a cursor that someone
    // else has set.
    restoreCursor();
    event->accept();
}

void TF_gaugeForm::restoreCursor()
{
    if (m_hourglass) {
        QApplication::restoreOverrideCursor();
        m_hourglass = false;
    }
}

// ------------------------------------------------------------ help

namespace {

std::function<bool(const QUrl &)> &helpOpener()
{
    // Being local to the function, the opener is built on first use, so it can be set even while
    // other static objects are still being initialised.
    static std::function<bool(const QUrl &)> opener;
    return opener;
}

} // namespace

void SetHelpOpener(std::function<bool(const QUrl &)> opener)
{
    // An empty function brings back opening through the desktop.
    helpOpener() = std::move(opener);
}

// Returns false when there is no world, no help file name or no such file on the disk; otherwise
// the result is the opener's own.
bool ShowHelpTopic(const QString &topic)
{
    pluvo::TWorld *world = pluvo::World();
    const QString name = world ? world->ApplicHelpFile() : QString();
    if (name.isEmpty())
        return false;
    const QString file = pluvo::DiskPath(pluvo::ExpandProgramPath(name));
    if (!QFileInfo(file).isFile())
        return false;
    // The path is made absolute first, because a relative one would give a URL without a full
    // location. A topic becomes the fragment: "map" adds "#map" after the file name.
    QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    if (!topic.isEmpty())
        url.setFragment(topic);
    return helpOpener() ? helpOpener()(url) : QDesktopServices::openUrl(url);
}

} // namespace vorem::shell
