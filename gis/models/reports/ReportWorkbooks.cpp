/*
 * Saves report workbooks, keeps track of the session's current one and converts number formats
 * between the program's decimal separator and the point. HandOverWorkbook settles a path, saves
 * and records that path; CurrentSessionWorkbook returns the working workbook while someone still
 * holds it and otherwise reopens the file last saved. Both rely on one session record, which
 * ForgetSessionWorkbooks clears.
 */
#include "gis/models/reports/ReportWorkbooks.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_Element.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/world/e_World.h"
#include "platform/port/excel/ExcelError.h"
#include "platform/port/ui/Host.h"
#include "platform/port/ui/SaveTarget.h"
#include "platform/script/tools/MainToolServices.h"

#include <QDir>
#include <QFileInfo>

namespace pluvo {

namespace {

// The weak pointer runs out with the workbook's last holder, while the path outlives it and allows
// reopening from disk.
struct ReportSession {
    std::weak_ptr<SessionWorkbook> working; // its maker still holds it
    QString lastSaved;
};

ReportSession &reportSession()
{
    static ReportSession session;
    return session;
}

bool reportHasDisplay()
{
    // Checked first, because an offscreen run may still inherit DISPLAY from the desktop it was
    // started on.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == u"offscreen")
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

// Empty when any link is missing: the world, its main tool, an open project, the folder setting,
// or the folder itself on disk.
QString ProjectDataFolder()
{
    TWorld *world = World();
    TElement *main = world ? world->MainToolIfAny() : nullptr;
    TElement *project = main && main->HasPropertyByName(QStringLiteral("Project"))
                            ? main->ExecuteCommandLineToElement(QStringLiteral("Project"))
                            : nullptr;
    if (project && project->HasPropertyByName(QStringLiteral("DataDirectory"))) {
        // The project, when one is open, names its data folder.
        const QString data = project->GetPropertyStringByName(QStringLiteral("DataDirectory"));
        if (!data.isEmpty()) {
            const QString folder = DiskPath(ExpandProgramPath(data));
            if (QFileInfo(folder).isDir())
                return QDir(folder).absolutePath();
        }
    }
    return QString();
}

QString ReportFolder()
{
    const QString data = ProjectDataFolder();
    return data.isEmpty() ? QDir::currentPath() : data;
}

// A workbook that already has a path is saved there again without a question. Otherwise the name
// comes from its file name, then its first sheet, then "Sešit". False means nothing was saved,
// whether through a missing workbook, a cancelled choice or an Excel error.
bool HandOverWorkbook(const std::shared_ptr<SessionWorkbook> &book)
{
    if (!book || !book->workbook)
        return false;
    QString path = book->path;
    if (path.isEmpty()) {
        const QString name = !book->fileName.isEmpty()           ? book->fileName
                             : book->workbook->sheetCount() > 0 ? book->workbook->sheetAt(0)->name()
                                                                : QStringLiteral("Sešit");
        const QString file = port::SafeFileName(name, QStringLiteral(".xlsx")) + QStringLiteral(".xlsx");
        if (ProjectDataFolder().isEmpty() && port::host().hasPerson()) {
            // No project names a folder: the person says where the file goes
            // (the file dialog asks before replacing one).
            path = QDir::current().filePath(file);
            if (!port::host().chooseFile(QStringLiteral("Uložení sešitu"), QDir::currentPath(),
                                         QStringLiteral("Sešit Excel (*.xlsx)|*.xlsx"), true, path) ||
                path.isEmpty())
                return false;
            // A typed "report" becomes "report.xlsx"; a name that has a suffix keeps it.
            if (QFileInfo(path).suffix().isEmpty())
                path += QStringLiteral(".xlsx");
        } else {
            // A first save names the file after the report; an earlier
            // run's file of that name stays unless the person says to
            // replace it.
            path = port::PathToSave(QDir(ReportFolder()).filePath(file));
        }
    }
    try {
        book->workbook->saveAs(path);
    } catch (const excel::ExcelError &e) {
        port::showError(e.message());
        return false;
    }
    // Recorded only after the save succeeded, so a failed first save leaves the workbook without a
    // path and the next attempt settles one afresh.
    book->path = path;
    reportSession().lastSaved = path;
    // No sender: the maker may be freed before the line is delivered.
    TPluvoTextMessage::CreateText(tm_AddToProtocol, nullptr, nullptr,
                                  QStringLiteral("Sešit uložen: ") + QDir::toNativeSeparators(path))
        ->Post();
    if (reportHasDisplay())
        OpenWithDesktop(path);
    return true;
}

std::shared_ptr<SessionWorkbook> CurrentSessionWorkbook()
{
    ReportSession &session = reportSession();
    if (auto working = session.working.lock())
        return working;
    // The file may have been removed since it was saved.
    if (session.lastSaved.isEmpty() || !QFileInfo::exists(session.lastSaved))
        return nullptr;
    auto book = std::make_shared<SessionWorkbook>();
    try {
        book->workbook = excel::Workbook::open(session.lastSaved);
    } catch (const excel::ExcelError &e) {
        port::showError(e.message());
        return nullptr;
    }
    book->path = session.lastSaved;
    // Held weakly here too, so the caller must keep the returned pointer; once it is dropped, the
    // next call opens the file again.
    session.working = book;
    return book;
}

// The caller goes on owning the workbook. Passing null drops the working one, and the last saved
// file is then used instead.
void SetCurrentSessionWorkbook(const std::shared_ptr<SessionWorkbook> &book)
{
    reportSession().working = book;
}

void ForgetSessionWorkbooks()
{
    reportSession() = ReportSession();
}

// Works out the text a pattern gives for zero. With a decimal comma, "#,##0.00" becomes "0,00" and
// "0.##" becomes "0".
QString LocalZeroFormat(const QString &pattern)
{
    // Zero takes the third section of a pattern when it has one.
    const QStringList sections = pattern.split(u';');
    // "0.00;-0.00;-" has three sections and gives "-"; with one or two sections the first is used.
    const QString section = sections.size() >= 3 ? sections[2] : sections[0];
    const QChar separator = ProgramDecimalSeparator();
    QString out;
    bool inDecimals = false;
    // The separator waits until a 0 follows the point, so decimals made only of # leave no
    // dangling separator.
    bool pointPending = false;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        // Inside quotes everything is copied literally, and only the mark that opened the quote
        // closes it.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (c == u'.' && !inDecimals) {
            inDecimals = true;
            pointPending = true;
            continue;
        }
        if (c == u'0') {
            if (pointPending) {
                out += separator;
                pointPending = false;
            }
            out += u'0';
        } else if (c == u'#' || c == u',') {
            // Optional digits of zero show nothing, nor do thousands.
        } else {
            pointPending = false;
            out += c;
        }
    }
    return out;
}

// With a decimal comma "0,00" becomes "0.00". Every separator in the text is replaced, not just
// the first.
QString WorkbookFormatCode(const QString &localFormat)
{
    QString code = localFormat;
    if (ProgramDecimalSeparator() != u'.')
        code.replace(ProgramDecimalSeparator(), u'.');
    return code;
}

// The opposite direction: "0.00" becomes "0,00" where the program uses a comma.
QString LocalFormatOfCode(const QString &code)
{
    QString local = code;
    if (ProgramDecimalSeparator() != u'.')
        local.replace(u'.', ProgramDecimalSeparator());
    return local;
}

} // namespace pluvo
