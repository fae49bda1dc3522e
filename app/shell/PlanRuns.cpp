/*
 * Runs a plan's statistics, with or without the reports, and its XML export as two tools. Both
 * DoIt methods go the same way: they refuse while a marked run works, find the folder with
 * PlanFolderForRuns, work on a unit of their own instead of the open one, and end with a protocol
 * line per file and one message. For the statistics PlanRunTurns takes the place of the program's
 * host, so that a progress text can also give the windows a turn. Other commands may run in such a
 * turn, so that run reaches its tool only by reference number or weak reference.
 */
#include "app/shell/PlanRuns.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/model/sets/ForestText.h"
#include "forest/reports/statistics/t_VypoctyLesnihoCelku.h"
#include "forest/reports/workbooks/PrimeSestavy.h"
#include "forest/unit/CelekZeSlozky.h"
#include "forest/unit/e_LesniCelek.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/WindowEvents.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"
#include "platform/port/ui/OverwriteQuestion.h"
#include "xml/core/e_DTDModel.h"
#include "xml/export/ExchangeSchema.h"
#include "xml/export/TExportLHCtoXML.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace vorem::shell {

using namespace pluvo;

namespace {

// The hourglass while a run holds the program.
struct BusyWhileRunning {
    BusyWhileRunning() { port::host().setBusy(true); }
    // The destructor ends the hourglass on whatever way the block is left, an exception included.
    ~BusyWhileRunning() { port::host().setBusy(false); }
};

// The name every plan run holds its mark under: one runs at a time.
QString planRunName()
{
    // PlanRunTurns sets its mark with this text and refusedWhilePlanRuns compares against it, so
    // both must take it from here.
    return QStringLiteral("Výpočty LHP");
}

// True, with a message, while a plan run works (the windows take their
// turns meanwhile, so the menu can start another).
bool refusedWhilePlanRuns()
{
    // Another kind of long run has another name and does not block; only a plan run's own mark
    // does.
    if (WorkingLongRun() != planRunName())
        return false;
    port::showMessage(QStringLiteral("Výpočty LHP právě běží; další práci s daty LHP spusťte, až doběhnou."));
    return true;
}

// While a plan run works: its steps show in the progress window and, at
// most every tenth of a second, the windows take their turn (they paint and
// answer input) with the messages waiting. The run's unit is its own, out
// of the object model, so nothing a window does meanwhile reaches it; the
// tool is held by its reference number only.
class PlanRunTurns final : public port::Host, public port::OverwriteAsking {
public:
    // The host in place is remembered before setHost puts this object there; the forwarding
    // methods below and the destructor depend on that pointer. The mark is a member, so it lasts
    // exactly as long as the object.
    PlanRunTurns(TTool &tool, const QString &title)
        : m_previous(&port::host()), m_tool(ElementHandles::refOf(&tool)), m_mark(planRunName())
    {
        port::setHost(this);
        m_previous->setBusy(true);
        tool.StartProgress(title, 0, 0);
        m_sinceTurn.start();
        // A first turn at once lets the progress window paint before the work sends its first
        // text.
        turn();
    }
    ~PlanRunTurns() override
    {
        // The tool is looked up again, since it may have been deleted during a turn; then only the
        // host has to be put back.
        if (TTool *tool = runningTool())
            tool->EndProgress();
        m_previous->progressText(QString());
        m_previous->setBusy(false);
        // The former host returns last. Until then calls still arrive at this object, so it must
        // not be destroyed while another host set later is in place.
        port::setHost(m_previous);
    }
    PlanRunTurns(const PlanRunTurns &) = delete;
    PlanRunTurns &operator=(const PlanRunTurns &) = delete;

    void progressText(const QString &text) override
    {
        m_previous->progressText(text);
        if (TTool *tool = runningTool())
            tool->SetProgressText(text);
        // Turns come only from here, so a stretch of work that sends no text leaves the windows
        // waiting. With texts at 40, 80 and 120 ms after the last turn, the first two are only
        // shown and the third gives a turn.
        if (m_sinceTurn.elapsed() >= kTurnMs)
            turn();
    }
    void showMessage(const QString &text, const QString &caption, port::MsgIcon icon) override
    {
        m_previous->showMessage(text, caption, icon);
    }
    port::MsgButton ask(const QString &text, const QString &caption, int buttons, port::MsgIcon icon) override
    {
        return m_previous->ask(text, caption, buttons, icon);
    }
    port::MsgButton askDestructive(const QString &text, const QString &caption, int buttons,
                                   port::MsgIcon icon) override
    {
        return m_previous->askDestructive(text, caption, buttons, icon);
    }
    port::MsgButton askOverwrite(const QString &text, const QString &caption, int buttons,
                                 port::MsgIcon icon) override
    {
        // This class offers OverwriteAsking whether or not the host behind it does. When that one
        // lacks it, the question goes out as a destructive one, so it is still asked.
        if (auto *own = dynamic_cast<port::OverwriteAsking *>(m_previous))
            return own->askOverwrite(text, caption, buttons, icon);
        return m_previous->askDestructive(text, caption, buttons, icon);
    }
    bool chooseFile(const QString &caption, const QString &folder, const QString &filter, bool forSaving,
                    QString &fileName) override
    {
        return m_previous->chooseFile(caption, folder, filter, forSaving, fileName);
    }
    bool chooseFiles(const QString &caption, const QString &folder, const QString &filter,
                     QStringList &fileNames) override
    {
        return m_previous->chooseFiles(caption, folder, filter, fileNames);
    }
    bool chooseFolder(const QString &caption, QString &folder) override
    {
        return m_previous->chooseFolder(caption, folder);
    }
    bool chooseSource(port::SourceChoice &choice) override { return m_previous->chooseSource(choice); }
    bool askLogin(const QString &caption, port::LoginData &login) override
    {
        return m_previous->askLogin(caption, login);
    }
    void setBusy(bool busy) override { m_previous->setBusy(busy); }
    bool hasPerson() const override { return m_previous->hasPerson(); }
    void beep() override { m_previous->beep(); }

private:
    static constexpr qint64 kTurnMs = 100;

    // Gives null when the number no longer leads to a TTool, so callers must test the result every
    // time and not keep it across a turn.
    TTool *runningTool() const { return dynamic_cast<TTool *>(ElementHandles::elementOf(m_tool)); }
    void turn()
    {
        // Messages are handled on both sides of the window events: first those already waiting,
        // then those the events have just posted, such as a menu command.
        ProcessPendingMessages();
        ProcessWindowEvents();
        ProcessPendingMessages();
        // Restarted after the work of the turn, so that a slow turn is followed by a full 100 ms
        // of the run and not by another turn at once.
        m_sinceTurn.restart();
    }

    port::Host *m_previous;
    qint32 m_tool;
    LongRunMark m_mark;
    QElapsedTimer m_sinceTurn;
};

TLesniCelek *openUnitForRuns()
{
    // Null without a world, and also when no element of that name is found or it is of another
    // class.
    TWorld *world = World();
    return world ? dynamic_cast<TLesniCelek *>(world->ObjectModel()->FindElementName(QStringLiteral("TLesniCelek")))
                 : nullptr;
}

// The files written, each a protocol line, and one message that says how
// many and where.
void reportWritten(const QString &what, const QStringList &files, const QString &folder)
{
    for (const QString &file : files)
        ProtokolRadek(QDir::toNativeSeparators(file));
    port::host().showMessage(QStringLiteral("%1: zapsáno souborů %2 do složky %3.")
                          .arg(what)
                          .arg(files.size())
                          .arg(QDir::toNativeSeparators(folder)),
                             what, port::MsgIcon::Information);
}

} // namespace

QString PlanFolderForRuns(const QString &given)
{
    // A given folder is taken as it stands, without a test that it exists; a wrong one shows up as
    // a failure of the run itself.
    if (!given.isEmpty())
        return given;
    if (TLesniCelek *unit = openUnitForRuns()) {
        const QString source = unit->ZdrojNazev();
        // A source that is not an existing folder, for instance a single file, is passed over and
        // the sample plan is tried next.
        if (!source.isEmpty() && QFileInfo(source).isDir())
            return source;
    }
    const QString sample = QDir(ProgramFolder()).filePath(QStringLiteral("vzor/LHP"));
    if (QFileInfo(sample).isDir())
        return sample;
    QString folder;
    // Cancelling gives an empty string, which both tools take as a silent end without a message.
    if (!port::host().chooseFolder(QStringLiteral("Složka dat LHP"), folder))
        return QString();
    return folder;
}

void InitPlanRunsModule()
{
    RegisterElementClasses<TVypoctyLHP, TExportLHPdoXML>();
}

} // namespace vorem::shell

namespace pluvo {

PLUVO_DEFINE_CLASS(TVypoctyLHP, TTool, "PlanRuns")

void TVypoctyLHP::declareProperties(PropertyTable<TVypoctyLHP> &t)
{
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
    t.add("Sestavy", &Self::Sestavy, &Self::SetSestavy);
    t.readOnly("Soubory", &Self::Soubory);
}

QString TVypoctyLHP::NumberToPropertyName(int number)
{
    // The order of the names is the order of a script's arguments: in TVypoctyLHP('', 'TRUE') the
    // empty text goes to Directory and TRUE to Sestavy. Reordering them would change what existing
    // scripts mean.
    return script::parameterAt(number, {"Directory", "Sestavy"});
}

void TVypoctyLHP::DoIt()
{
    if (vorem::shell::refusedWhilePlanRuns())
        return;
    // Cleared before the folder is sought, so a cancelled run leaves an empty list and not the
    // files of the run before.
    m_soubory.clear();
    const QString folder = vorem::shell::PlanFolderForRuns(m_directory);
    if (folder.isEmpty())
        return;
    QStringList files;
    QString error;
    bool done = false;
    // Copied to a local because the property could change, or the tool disappear, during a turn;
    // the title, the choice of run and the closing message must agree.
    const bool reportsToo = m_sestavy;
    // The windows take their turns during the run: from here on the tool
    // is reached through its reference number.
    const WeakRef<TVypoctyLHP> self = this;
    {
        const QString title = (reportsToo ? QStringLiteral("Výpočty a sestavy LHP: ") : QStringLiteral("Výpočty LHP: ")) +
                              QDir::toNativeSeparators(folder);
        // The block ends this object before any closing message, so the progress window and the
        // hourglass are gone and the former host is back by then.
        vorem::shell::PlanRunTurns turns(*this, title);
        // The host is now the object above, so this text reaches the progress window as well.
        port::host().progressText(title);
        if (reportsToo) {
            ParametryPrimychSestav reports;
            reports.planyPece = true;
            done = VypoctyAPrimeSestavyZeSlozky(folder, {}, true, reports, files, error);
        } else {
            done = VypoctyZeSlozky(folder, {}, true, files, error);
        }
    }
    // When the tool was deleted during the run, the list is dropped but the messages below still
    // appear, as they use locals only. A failed run also stores the files it had listed.
    if (self)
        self->m_soubory = files.join(QLatin1Char('\n'));
    if (!done) {
        port::showError(QStringLiteral("Výpočty LHP ve složce %1 neproběhly: %2")
                            .arg(QDir::toNativeSeparators(folder), error));
        return;
    }
    // The folder named in the message is the one holding the first file of the list.
    vorem::shell::reportWritten(reportsToo ? QStringLiteral("Výpočty a sestavy LHP") : QStringLiteral("Výpočty LHP"),
                                files, QFileInfo(files.value(0, folder)).absolutePath());
}

PLUVO_DEFINE_CLASS(TExportLHPdoXML, TTool, "PlanRuns")

void TExportLHPdoXML::declareProperties(PropertyTable<TExportLHPdoXML> &t)
{
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
    t.add("FileName", &Self::FileName, &Self::SetFileName);
}

QString TExportLHPdoXML::NumberToPropertyName(int number)
{
    return script::parameterAt(number, {"Directory", "FileName"});
}

void TExportLHPdoXML::DoIt()
{
    if (vorem::shell::refusedWhilePlanRuns())
        return;
    const QString folder = vorem::shell::PlanFolderForRuns(m_directory);
    if (folder.isEmpty())
        return;
    // A separate unit, freed on every return, so the one open in the object model is neither read
    // nor changed.
    auto unit = std::make_unique<TLesniCelek>();
    unit->SetName(QStringLiteral("TLesniCelek"));
    // The export reads the store and writes nothing into it: opened for
    // reading, its tables decode only the rows the export goes through.
    unit->SetJenCteni(true);
    QString error;
    // The store is read only after its source was found. An empty error text here gets the message
    // about the unreadable header instead.
    if (!NajdiZdrojVeSlozce(*unit, folder, error) || !unit->nactiSE()) {
        port::showError(QStringLiteral("Data LHP ve složce %1 nelze otevřít: %2")
                            .arg(QDir::toNativeSeparators(folder),
                                 error.isEmpty() ? QStringLiteral("hlavička LHC se nedá přečíst.") : error));
        return;
    }
    QString file = m_fileName;
    if (file.isEmpty()) {
        // The code makes the proposed name: 123456 gives 123456.xml in the plan folder, and a unit
        // without an LHC gives 0.xml.
        const int code = unit->LHC() ? unit->LHC()->LHC_KOD_XML() : 0;
        file = QDir(folder).filePath(QString::number(code) + QStringLiteral(".xml"));
        // The variable carries the proposal in and the choice out. A file name set beforehand
        // skips the question, so a script can export unattended.
        if (!port::host().chooseFile(QStringLiteral("Export LHP do XML"), file,
                                     QStringLiteral("Soubory XML (*.xml)|*.xml"), true, file) ||
            file.isEmpty())
            return;
    }
    // The installation's DTD beside the program; without it the stand-in
    // this program writes.
    QString dtd = ResolveCaseInsensitive(QDir(ProgramFolder()).filePath(QStringLiteral("DATAISLH.dtd")));
    // Declared outside the condition because the folder is deleted with this object, and the
    // exporter still needs the DTD in it during DoIt.
    QTemporaryDir standIn;
    if (!QFileInfo::exists(dtd)) {
        dtd = standIn.filePath(QStringLiteral("DATAISLH.dtd"));
        xml::WriteExchangeSchemas(dtd, standIn.filePath(QStringLiteral("DATAISLH.xsd")));
    }
    TExportLHCtoXML e;
    e.DTD()->SetTemplateDTDFileName(dtd);
    // The exporter gets a plain pointer; the unit, declared earlier, is destroyed after it.
    e.SetLesniCelek(unit.get());
    e.SetQOB(true);
    e.SetFileName(file);
    {
        // Only the hourglass here: unlike the statistics, this method gives no turns and sets no
        // mark of its own.
        vorem::shell::BusyWhileRunning busy;
        port::host().progressText(QStringLiteral("Export LHP do XML: ") + QDir::toNativeSeparators(file));
        e.DoIt();
        port::host().progressText(QString());
    }
    // The presence of the file decides between failure and success. A written document may still
    // have error lines, which go to the protocol and do not stop the closing message.
    if (!QFileInfo::exists(file)) {
        port::showError(QStringLiteral("Soubor %1 nebyl zapsán. %2").arg(QDir::toNativeSeparators(file), e.ErrorText()));
        return;
    }
    // Each error a line; the values written empty for a code the lists
    // lack the writer said per attribute.
    for (const QString &line : e.ErrorLines())
        ProtokolRadek(QStringLiteral("Export LHP do XML: ") + line);
    vorem::shell::reportWritten(QStringLiteral("Export LHP do XML"), {file}, QFileInfo(file).absolutePath());
}

} // namespace pluvo
