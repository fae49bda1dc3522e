/*
 * Gives the joining tools their common input check, protocol file and progress. A joiner fetches
 * its list, calls BeginSteps, then Step at each position, and finally EndSteps. Step also runs the
 * message loop, so lines may be freed between two positions.
 */
#include "platform/geometry/joining/t_ProtocolTool.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/geometry/joining/e_LinesAbscEntity.h"
#include "platform/port/ui/Host.h"

#include <QFile>

namespace pluvo {

PLUVO_DEFINE_CLASS(TProtocolTool, TTool, "t_ProtocolTool")

void TProtocolTool::declareProperties(PropertyTable<TProtocolTool> &t)
{
    t.add("Protocol", &Self::Protocol, &Self::SetProtocol);
    t.add("UseProtocol", &Self::UseProtocol, &Self::SetUseProtocol);
    t.add("ProtocoledLine", &Self::ProtocoledLine, &Self::SetProtocoledLine);
}

void TProtocolTool::WriteProtocolLine(const QString &text)
{
    if (!m_useProtocol)
        return;
    QFile file(m_protocol);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        // Appending failed: the file is made anew.
        if (m_protocol.isEmpty() ||
            !file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            const QString message = QStringLiteral("Protocol ") + text + QStringLiteral(" open error");
            port::showError(message);
            throw EPluvoError(message);
        }
    }
    const QByteArray line = (text + QLatin1Char('\n')).toUtf8();
    // The size is counted in UTF-8 bytes, where "č" takes two. Flushing here turns a failed
    // buffered write into an error before the file closes.
    if (file.write(line) != line.size() || !file.flush())
        throw EPluvoError(QStringLiteral("Protocol ") + m_protocol + QStringLiteral(" write error"));
}

void TProtocolTool::TakeProtocolFrom(const TProtocolTool &other)
{
    m_protocol = other.m_protocol;
    m_useProtocol = other.m_useProtocol;
    m_protocoledLine = other.m_protocoledLine;
}

TLinesAbscEntity *TProtocolTool::InputList() const
{
    return dynamic_cast<TLinesAbscEntity *>(Input());
}

void TProtocolTool::BeginSteps(const TLinesAbscEntity &list, const QString &processName)
{
    // A list of 1000 segments runs without progress, one of 1001 with it.
    if (list.GetCount() > 1000)
        StartProgress(processName, 0, list.GetCount());
}

void TProtocolTool::Step(TLinesAbscEntity &list, int position, const QString &text)
{
    if (position % 10 != 0)
        return;
    // The text is made only for a progress that shows it: a joiner runs
    // for every line of a layer, most of them without progress.
    if (InProgress()) {
        SetProgressText(text + QString::number(position));
        SetProgress(position);
    }
    ProcessPendingMessages();
    // Handling messages can free lines the segments refer to, so callers fetch their segment after
    // Step, not before.
    list.RefreshLinesIfFreed();
}

// Joiners call this for short lists too, where no progress was started.
void TProtocolTool::EndSteps()
{
    SetProgressText(QStringLiteral("OK."));
    EndProgress();
}

} // namespace pluvo
