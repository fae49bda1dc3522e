#include "app/shell/QtHost.h"

#include "app/shell/SmallForms.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/ButtonCaptions.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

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
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                       QLatin1Char(')');
    return filters.isEmpty() ? filter : filters.join(QStringLiteral(";;"));
}

void QtHost::showMessage(const QString &text, const QString &caption, port::MsgIcon icon)
{
    QMessageBox box(qtIcon(icon), captionOr(caption), text, QMessageBox::Ok, QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(port::ButtonCaption(port::MsgButton::Ok));
    box.exec();
}

port::MsgButton QtHost::ask(const QString &text, const QString &caption, int buttons, port::MsgIcon icon)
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
    box.setDefaultButton(first);
    const int chosen = box.exec();
    for (const ButtonPair &pair : kButtons)
        if (chosen == pair.qt)
            return pair.ours;
    return port::MsgButton::Cancel;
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
    const QString chosen =
        forSaving ? QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, start, QtFileFilter(filter))
                  : QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, start, QtFileFilter(filter));
    if (chosen.isEmpty())
        return false;
    fileName = chosen;
    return true;
}

bool QtHost::chooseFiles(const QString &caption, const QString &folder, const QString &filter,
                         QStringList &fileNames)
{
    const QStringList chosen = QFileDialog::getOpenFileNames(QApplication::activeWindow(), caption,
                                                             StartFolder(folder), QtFileFilter(filter));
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
