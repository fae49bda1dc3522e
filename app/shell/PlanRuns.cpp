#include "app/shell/PlanRuns.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/model/sets/ForestText.h"
#include "forest/reports/statistics/t_VypoctyLesnihoCelku.h"
#include "forest/reports/workbooks/PrimeSestavy.h"
#include "forest/unit/CelekZeSlozky.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/xml/core/e_DTDModel.h"
#include "forest/xml/export/ExchangeSchema.h"
#include "forest/xml/export/TExportLHCtoXML.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace vorem::shell {

using namespace pluvo;

namespace {

// The hourglass while a run holds the program.
struct BusyWhileRunning {
    BusyWhileRunning() { port::host().setBusy(true); }
    ~BusyWhileRunning() { port::host().setBusy(false); }
};

TLesniCelek *openUnitForRuns()
{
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
    if (!given.isEmpty())
        return given;
    if (TLesniCelek *unit = openUnitForRuns()) {
        const QString source = unit->ZdrojNazev();
        if (!source.isEmpty() && QFileInfo(source).isDir())
            return source;
    }
    const QString sample = QDir(ProgramFolder()).filePath(QStringLiteral("vzor/LHP"));
    if (QFileInfo(sample).isDir())
        return sample;
    QString folder;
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
    return script::parameterAt(number, {"Directory", "Sestavy"});
}

void TVypoctyLHP::DoIt()
{
    m_soubory.clear();
    const QString folder = vorem::shell::PlanFolderForRuns(m_directory);
    if (folder.isEmpty())
        return;
    QStringList files;
    QString error;
    bool done = false;
    {
        vorem::shell::BusyWhileRunning busy;
        port::host().progressText(QStringLiteral("Výpočty LHP: ") + QDir::toNativeSeparators(folder));
        if (m_sestavy) {
            ParametryPrimychSestav reports;
            reports.planyPece = true;
            done = VypoctyAPrimeSestavyZeSlozky(folder, {}, true, reports, files, error);
        } else {
            done = VypoctyZeSlozky(folder, {}, true, files, error);
        }
        port::host().progressText(QString());
    }
    m_soubory = files.join(QLatin1Char('\n'));
    if (!done) {
        port::showError(QStringLiteral("Výpočty LHP ve složce %1 neproběhly: %2")
                            .arg(QDir::toNativeSeparators(folder), error));
        return;
    }
    vorem::shell::reportWritten(m_sestavy ? QStringLiteral("Výpočty a sestavy LHP") : QStringLiteral("Výpočty LHP"),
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
    const QString folder = vorem::shell::PlanFolderForRuns(m_directory);
    if (folder.isEmpty())
        return;
    auto unit = std::make_unique<TLesniCelek>();
    unit->SetName(QStringLiteral("TLesniCelek"));
    QString error;
    if (!NajdiZdrojVeSlozce(*unit, folder, error) || !unit->nactiSE()) {
        port::showError(QStringLiteral("Data LHP ve složce %1 nelze otevřít: %2")
                            .arg(QDir::toNativeSeparators(folder),
                                 error.isEmpty() ? QStringLiteral("hlavička LHC se nedá přečíst.") : error));
        return;
    }
    QString file = m_fileName;
    if (file.isEmpty()) {
        const int code = unit->LHC() ? unit->LHC()->LHC_KOD_XML() : 0;
        file = QDir(folder).filePath(QString::number(code) + QStringLiteral(".xml"));
        if (!port::host().chooseFile(QStringLiteral("Export LHP do XML"), file,
                                     QStringLiteral("Soubory XML (*.xml)|*.xml"), true, file) ||
            file.isEmpty())
            return;
    }
    // The installation's DTD beside the program; without it the stand-in
    // this program writes.
    QString dtd = ResolveCaseInsensitive(QDir(ProgramFolder()).filePath(QStringLiteral("DATAISLH.dtd")));
    QTemporaryDir standIn;
    if (!QFileInfo::exists(dtd)) {
        dtd = standIn.filePath(QStringLiteral("DATAISLH.dtd"));
        xml::WriteExchangeSchemas(dtd, standIn.filePath(QStringLiteral("DATAISLH.xsd")));
    }
    TExportLHCtoXML e;
    e.DTD()->SetTemplateDTDFileName(dtd);
    e.SetLesniCelek(unit.get());
    e.SetQOB(true);
    e.SetFileName(file);
    {
        vorem::shell::BusyWhileRunning busy;
        port::host().progressText(QStringLiteral("Export LHP do XML: ") + QDir::toNativeSeparators(file));
        e.DoIt();
        port::host().progressText(QString());
    }
    if (!QFileInfo::exists(file)) {
        port::showError(QStringLiteral("Soubor %1 nebyl zapsán. %2").arg(QDir::toNativeSeparators(file), e.ErrorText()));
        return;
    }
    if (!e.ErrorText().trimmed().isEmpty())
        ProtokolRadek(QStringLiteral("Export LHP do XML: ") + e.ErrorText().trimmed());
    vorem::shell::reportWritten(QStringLiteral("Export LHP do XML"), {file}, QFileInfo(file).absolutePath());
}

} // namespace pluvo
