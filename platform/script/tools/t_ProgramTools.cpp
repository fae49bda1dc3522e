/*
 * Gives scripts a way to start programs, open documents, fetch a URL and learn the size of the
 * printer's page. A run starts in DoIt, which hands the properties set beforehand to a platform
 * helper, and a refusal by that helper ends as an entry in the protocol. Names from the script
 * pass through DiskPath when they mean a place on disk. The tools share no state with one another.
 */
#include "platform/script/tools/t_ProgramTools.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/script/tools/MainToolServices.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/script/tools/t_FileTools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace pluvo {

using script::parameterAt;

namespace {

// A program named with a folder is found on disk; a bare name is looked for
// on the search path.
QString programPath(const QString &name)
{
    // Either slash counts as a folder: "tools\a.exe" goes through DiskPath, while "a.exe" is
    // passed on as it is.
    if (!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')))
        return name;
    return DiskPath(name);
}

} // namespace

// ------------------------------------------------------------- TRunProcess

PLUVO_DEFINE_CLASS(TRunProcess, TTool, "t_ProgramTools")

void TRunProcess::declareProperties(PropertyTable<TRunProcess> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("Params", &Self::Params, &Self::SetParams);
}

QString TRunProcess::NumberToPropertyName(int number)
{
    return parameterAt(number, {"FileName", "Params"});
}

void TRunProcess::DoIt()
{
    TTool::DoIt();
    // Starts as true so that a run with both properties empty does nothing and reports nothing.
    bool started = true;
    if (!m_fileName.isEmpty()) {
        // Params stays one argument even with blanks in it: "a b" reaches the program whole. Empty
        // Params give no argument at all, not an empty one.
        QStringList arguments;
        if (!m_params.isEmpty())
            arguments << m_params;
        started = LaunchProgram(programPath(m_fileName), arguments);
    } else if (!m_params.isEmpty()) {
        started = OpenWithDesktop(m_params);
    }
    if (!started)
        ReportToProtocol(
            this,
            QStringLiteral("Program %1 nelze spustit").arg(m_fileName.isEmpty() ? m_params : m_fileName));
}

// --------------------------------------------------------------- THTMLHelp

PLUVO_DEFINE_CLASS(THTMLHelp, TResultTool, "t_ProgramTools")

void THTMLHelp::declareProperties(PropertyTable<THTMLHelp> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
}

QString THTMLHelp::NumberToPropertyName(int number)
{
    return parameterAt(number, {}, "FileName");
}

void THTMLHelp::DoIt()
{
    TTool::DoIt();
    if (m_fileName.isEmpty())
        return;
    // The report names the file as the script wrote it, not the path DiskPath made of it.
    if (!OpenWithDesktop(DiskPath(m_fileName)))
        ReportToProtocol(this, QStringLiteral("Nápovědu %1 nelze otevřít").arg(m_fileName));
}

// ------------------------------------------------------------------- TWGet

PLUVO_DEFINE_CLASS(TWGet, TResultTool, "t_ProgramTools")

void TWGet::declareProperties(PropertyTable<TWGet> &t)
{
    t.add("URL", &Self::URL, &Self::SetURL);
    t.add("FileName", &Self::FileName, &Self::SetFileName);
}

QString TWGet::NumberToPropertyName(int number)
{
    return parameterAt(number, {"URL"}, "FileName");
}

void TWGet::DoIt()
{
    TTool::DoIt();
    QString error;
    if (DownloadURLToFile(m_url, m_fileName, error)) {
        SetResult(QStringLiteral("1"));
        return;
    }
    // Both outcomes set Result, so a script can test it without reading the protocol.
    SetResult(QStringLiteral("0"));
    ReportToProtocol(this, error);
}

// ------------------------------------------------------------ TPrinterInfo

PLUVO_DEFINE_CLASS_NOPROPS(TPrinterInfo, TTool, "t_ProgramTools")

QString TPrinterInfo::NumberToPropertyName(int number)
{
    return parameterAt(number, {}, "Output");
}

void TPrinterInfo::DoIt()
{
    TTool::DoIt();
    TElement *output = Output();
    auto *coordinate = dynamic_cast<TCoordinate *>(output);
    if (output && !coordinate)
        return;
    // No coordinate at this point means that Output was none, as an element of another class has
    // already returned.
    if (!coordinate) {
        coordinate = new T2DCoordinate;
        // Without an owner the coordinate stays reachable by its reference
        // number until a script adds it somewhere or frees it.
        ElementHandles::refOf(coordinate);
        SetOutput(coordinate);
    }
    // A print job of the question goes into a temporary file, never into
    // the program's folder, and is gone afterwards.
    QTemporaryFile spool(QDir::tempPath() + QStringLiteral("/vorem-XXXXXX.prn"));
    // Stays empty when no temporary file can be made; the printer is asked all the same.
    QString spoolPath;
    if (spool.open()) {
        spoolPath = spool.fileName();
        // Closing leaves the file on disk under its name. QTemporaryFile deletes it when spool
        // goes out of scope, so spool must outlive the call below.
        spool.close();
    }
    const std::optional<QSizeF> page = CurrentPrinterPage(spoolPath);
    // Without a page the coordinate keeps the values it had, and one made above remains as Output.
    if (!page) {
        ReportToProtocol(this, QStringLiteral("Tiskárna není k dispozici"));
        return;
    }
    coordinate->SetX(page->width());
    coordinate->SetY(page->height());
}

} // namespace pluvo
