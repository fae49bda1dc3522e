#include "app/shell/QtHost.h"
#include "app/shell/WindowPlacement.h"

#include "app/shell/SmallForms.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/forms/WindowPlaces.h"
#include "platform/port/ui/ButtonCaptions.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <memory>

#include <functional>
#include <QTreeView>

#include <algorithm>

namespace vorem::shell {

namespace {

QMessageBox::Icon qtIcon(port::MsgIcon icon)
{
    switch (icon) {
    case port::MsgIcon::Information:
        return QMessageBox::Information;
    case port::MsgIcon::Warning:
        return QMessageBox::Warning;
    case port::MsgIcon::Error:
        return QMessageBox::Critical;
    case port::MsgIcon::Question:
        return QMessageBox::Question;
    case port::MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonPair {
    port::MsgButton ours;
    QMessageBox::StandardButton qt;
};

const ButtonPair kButtons[] = {
    {port::MsgButton::Ok, QMessageBox::Ok},         {port::MsgButton::Cancel, QMessageBox::Cancel},
    {port::MsgButton::Yes, QMessageBox::Yes},       {port::MsgButton::No, QMessageBox::No},
    {port::MsgButton::Abort, QMessageBox::Abort},   {port::MsgButton::Retry, QMessageBox::Retry},
    {port::MsgButton::Ignore, QMessageBox::Ignore}, {port::MsgButton::YesToAll, QMessageBox::YesToAll},
    {port::MsgButton::NoToAll, QMessageBox::NoToAll},
};

QString captionOr(const QString &caption)
{
    return caption.isEmpty() ? QApplication::applicationName() : caption;
}

} // namespace

QString QtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // A caption that names its patterns already ("Všechny soubory
        // (*.*)") loses them: Qt shows the patterns it filters by once.
        QString caption = parts[i].trimmed();
        if (caption.endsWith(QLatin1Char(')')))
            if (const qsizetype open = caption.lastIndexOf(QLatin1Char('(')); open > 0)
                caption = caption.left(open).trimmed();
        filters << caption + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters.isEmpty() ? filter : filters.join(QStringLiteral(";;"));
}

void QtHost::showMessage(const QString &text, const QString &caption, port::MsgIcon icon)
{
    QMessageBox box(qtIcon(icon), captionOr(caption), text, QMessageBox::Ok, QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(port::ButtonCaption(port::MsgButton::Ok));
    box.exec();
}

namespace {

// The question box with the buttons; the default button is the first one
// offered, or for a question that overwrites the one that keeps the data.
port::MsgButton askWithBox(const QString &text, const QString &caption, int buttons, port::MsgIcon icon,
                           bool keepData)
{
    QMessageBox box(qtIcon(icon), captionOr(caption), text, QMessageBox::NoButton, QApplication::activeWindow());
    QMessageBox::StandardButton first = QMessageBox::NoButton;
    for (const ButtonPair &pair : kButtons)
        if (buttons & int(pair.ours)) {
            // Our own captions: Qt's standard buttons speak the language
            // of the translations installed, and none are.
            box.addButton(pair.qt)->setText(port::ButtonCaption(pair.ours));
            if (first == QMessageBox::NoButton)
                first = pair.qt;
        }
    if (keepData && (buttons & int(port::MsgButton::No)))
        first = QMessageBox::No;
    else if (keepData && (buttons & int(port::MsgButton::Cancel)))
        first = QMessageBox::Cancel;
    box.setDefaultButton(first);
    const int chosen = box.exec();
    for (const ButtonPair &pair : kButtons)
        if (chosen == pair.qt)
            return pair.ours;
    return port::MsgButton::Cancel;
}

} // namespace

port::MsgButton QtHost::ask(const QString &text, const QString &caption, int buttons, port::MsgIcon icon)
{
    return askWithBox(text, caption, buttons, icon, false);
}

port::MsgButton QtHost::askOverwrite(const QString &text, const QString &caption, int buttons,
                                     port::MsgIcon icon)
{
    return askWithBox(text, caption, buttons, icon, true);
}

void QtHost::progressText(const QString &text)
{
    if (onProgressText)
        onProgressText(text);
}

QString QtHost::StartFolder(const QString &wanted) const
{
    if (!wanted.trimmed().isEmpty()) {
        const QFileInfo info(pluvo::DiskPath(wanted));
        if (info.isDir())
            return QDir::cleanPath(info.absoluteFilePath());
        if (info.isFile())
            return QDir::cleanPath(info.absolutePath());
    }
    const QString fallback = onDefaultFolder ? onDefaultFolder() : QString();
    if (!fallback.isEmpty()) {
        const QFileInfo info(pluvo::DiskPath(fallback));
        if (info.isDir())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return QDir::homePath();
}

namespace {

// The file dialogs' columns in Czech whatever the machine's locale: Qt's
// file model writes sizes and dates in the system locale ("16 Dec 2026"
// under C) and the kind of a file in words its Czech translation lacks
// ("Folder", "SHP File").
class CzechFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || index.column() == 0 || !files)
            return QIdentityProxyModel::data(index, role);
        static const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case 1:
            if (info.isDir())
                return QString();
            return info.size() < 1024 ? czech.toString(info.size()) + QStringLiteral(" B")
                                      : czech.formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
        case 2:
            if (info.isDir())
                return QStringLiteral("Složka");
            return info.suffix().isEmpty() ? QStringLiteral("Soubor") : QStringLiteral("Soubor ") + info.suffix().toUpper();
        case 3:
            return czech.toString(info.lastModified(), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

// The detail view's columns of size, kind and date wide enough for their
// Czech texts ("Soubor GPKG", "1 023,9 kB", "28.12.26 23:59"; the widths
// Qt keeps from an earlier dialog may cut the kind to "Sou…VFK"), and
// again for what a folder read holds; the dialog as wide as its columns.
void giveFileColumnsRoom(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    static const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    const QString widest[] = {
        QString(),
        czech.formattedDataSize(1023 * 1024 + 900, 1, QLocale::DataSizeTraditionalFormat),
        QStringLiteral("Soubor GPKG"),
        czech.toString(QDateTime(QDate(2026, 12, 28), QTime(23, 59)), QLocale::ShortFormat),
    };
    const QPointer<QTreeView> shown(view);
    // The fit asks for itself again while the window manager has not yet
    // framed the shown dialog: grown without its frame, the dialog would
    // stick out of the screen by the frame's border.
    const auto fit = std::make_shared<std::function<void(int)>>();
    *fit = [shown, widest, weakFit = std::weak_ptr<std::function<void(int)>>(fit)](int retries) {
        QTreeView *tree = shown;
        if (!tree)
            return;
        QHeaderView *header = tree->header();
        // A cell's text has the view's margins at both sides, the heading
        // the sort arrow beside it.
        const int margins = 2 * tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 16;
        for (int column = 1; column < header->count() && column < 4; ++column) {
            const int text = std::max({tree->fontMetrics().horizontalAdvance(widest[column]),
                                       static_cast<const QAbstractItemView *>(tree)->sizeHintForColumn(column),
                                       header->fontMetrics().horizontalAdvance(
                                           tree->model()->headerData(column, Qt::Horizontal).toString())});
            if (header->sectionSize(column) < text + margins)
                header->resizeSection(column, text + margins);
        }
        // A shown dialog too narrow for its columns grows by what they
        // lack, as far as the screen lets it.
        QWidget *window = tree->window();
        const int lacking = header->length() - tree->viewport()->width();
        if (tree->isVisible() && lacking > 0 && window->screen()) {
            const QRect frame = window->frameGeometry(), inside = window->geometry();
            if (frame.size() == inside.size() && retries > 0) {
                if (auto again = weakFit.lock())
                    QTimer::singleShot(50, tree, [again, retries] { (*again)(retries - 1); });
                return;
            }
            const QRect grown = pluvo::FittedOnScreen(frame.adjusted(0, 0, lacking, 0), window->screen()->availableGeometry());
            // The manager carries the growth out later: the window is fitted
            // again then, with its frame as drawn.
            FitOnScreenOnceMoved(window);
            window->setGeometry(QRect(grown.topLeft() + (inside.topLeft() - frame.topLeft()),
                                      QSize(grown.width() - (frame.width() - inside.width()), inside.height())));
        }
    };
    constexpr int kFrameRetries = 20;
    (*fit)(kFrameRetries);
    // Again once shown (the view has its width then) and once a folder's
    // files are read; the view keeps the fit while it lives.
    QTimer::singleShot(0, view, [fit] { (*fit)(kFrameRetries); });
    if (auto *files = dialog.findChild<QFileSystemModel *>())
        QObject::connect(files, &QFileSystemModel::directoryLoaded, view, [fit] { (*fit)(kFrameRetries); });
}

// Qt's own file dialog (the native one cannot show the Czech columns),
// with its answer: the chosen files, none when cancelled.
QStringList runFileDialog(const QString &caption, const QString &start, const QString &filter,
                          QFileDialog::AcceptMode accept, QFileDialog::FileMode mode)
{
    QFileDialog dialog(QApplication::activeWindow(), caption, start, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new CzechFileColumns(&dialog));
    giveFileColumnsRoom(dialog);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace

bool QtHost::chooseFile(const QString &caption, const QString &folder, const QString &filter, bool forSaving,
                        QString &fileName)
{
    // A file name proposed is kept in the folder it names when that is on
    // the disk, else proposed in the start folder.
    QString start = StartFolder(folder);
    if (!fileName.isEmpty()) {
        const QFileInfo proposed(pluvo::NativePath(fileName));
        const QString proposedFolder = fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
                                           ? StartFolder(proposed.path())
                                           : start;
        start = QDir(proposedFolder).filePath(proposed.fileName());
    }
    const QStringList chosen =
        runFileDialog(caption, start, QtFileFilter(filter), forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen,
                      forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    fileName = chosen.first();
    return true;
}

bool QtHost::chooseFiles(const QString &caption, const QString &folder, const QString &filter,
                         QStringList &fileNames)
{
    const QStringList chosen = runFileDialog(caption, StartFolder(folder), QtFileFilter(filter), QFileDialog::AcceptOpen,
                                             QFileDialog::ExistingFiles);
    if (chosen.isEmpty())
        return false;
    fileNames = chosen;
    return true;
}

bool QtHost::chooseFolder(const QString &caption, QString &folder)
{
    Tf_SelectDir form(QApplication::activeWindow());
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    form.SetDirectory(StartFolder(folder));
    if (form.exec() != QDialog::Accepted || form.Directory().isEmpty())
        return false;
    folder = form.Directory();
    return true;
}

bool QtHost::chooseSource(port::SourceChoice &choice)
{
    return onChooseSource ? onChooseSource(choice) : port::Host::chooseSource(choice);
}

bool QtHost::askLogin(const QString &caption, port::LoginData &login)
{
    QDialog form(QApplication::activeWindow());
    form.setObjectName(QStringLiteral("TFVybBase"));
    form.setWindowTitle(caption);
    auto *alias = new QLineEdit(login.alias, &form);
    alias->setObjectName(QStringLiteral("EAlias"));
    auto *user = new QLineEdit(login.userName, &form);
    user->setObjectName(QStringLiteral("EUserName"));
    // The password is never preset and never shown.
    auto *password = new QLineEdit(&form);
    password->setObjectName(QStringLiteral("EPassword"));
    password->setEchoMode(QLineEdit::Password);
    auto *layout = new QFormLayout(&form);
    layout->addRow(QStringLiteral("ALIAS :"), alias);
    layout->addRow(QStringLiteral("USER NAME :"), user);
    layout->addRow(QStringLiteral("PASSWORD :"), password);
    auto *buttons = new QDialogButtonBox(&form);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("ButStorno"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &form, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &form, &QDialog::reject);
    layout->addRow(buttons);
    (user->text().isEmpty() ? user : password)->setFocus();
    if (form.exec() != QDialog::Accepted)
        return false;
    login.alias = alias->text();
    login.userName = user->text();
    login.password = password->text();
    return true;
}

void QtHost::setBusy(bool busy)
{
    if (busy) {
        if (m_busy++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busy > 0 && --m_busy == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void QtHost::beep()
{
    QApplication::beep();
}

} // namespace vorem::shell
