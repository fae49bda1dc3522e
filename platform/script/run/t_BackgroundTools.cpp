/*
 * Runs two jobs off the main thread: the deletion of an element tree and the reading of a script
 * file. Each tool prepares on the main thread, by detaching the tree or expanding the path, and
 * then gives BackgroundThread::Start a function for the worker and, for scripts, a second one for
 * the main thread at the worker's end. Detaching has to come before the start, so that the worker
 * never deletes what the model still holds.
 */
#include "platform/script/run/t_BackgroundTools.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"
#include "platform/script/run/BackgroundThread.h"
#include "platform/script/line/ElementFreeing.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/script/line/t_CommandLine.h"
#include "platform/script/tools/t_FileTools.h"

#include <QFileInfo>

#include <memory>

namespace pluvo {

// ------------------------------------------------------------ TFree_Thread

void TFree_Thread::Start(TElement *element)
{
    BackgroundThread::Start([element] { delete element; });
}

// ------------------------------------------------------------ TTool_Thread

void TTool_Thread::Start(const QString &fileName)
{
    // What the thread read, handed to the main thread with its end.
    struct Script {
        bool read = false;
        QStringList lines;
    };
    // Both functions hold this record, so it outlives the call. The worker has finished writing
    // before the second function reads, so no lock is needed.
    auto script = std::make_shared<Script>();
    const QString disk = DiskPath(fileName);
    BackgroundThread::Start(
        [script, disk] {
            DecodedText text;
            if (QFileInfo(disk).isFile() && ReadTextFile(disk, text)) {
                script->lines = SplitTextLines(text.text);
                script->read = true;
            }
        },
        [script, fileName] {
            std::unique_ptr<TCommandLine> interpreter(new TCommandLine);
            interpreter->SetFileName(fileName);
            // A file the thread could not read is reported by the
            // interpreter, which tries it itself.
            if (script->read)
                interpreter->SetLines(script->lines);
            // A file that was read but holds no lines ends here without a run; an unread one still
            // goes to DoIt, so that the error appears.
            if (!script->read || !script->lines.isEmpty())
                interpreter->DoIt();
        });
}

// ------------------------------------------------------------------ TFree_

PLUVO_DEFINE_CLASS_NOPROPS(TFree_, TTool, "t_BackgroundTools")

void TFree_::DoIt()
{
    TTool::DoIt();
    TElement *element = Input();
    // Nothing of the tool is touched after the hand-over: the tool may lie
    // in the tree being freed.
    SetInput(nullptr);
    SetOutput(nullptr);
    // If detaching throws, this stays null: the thread deletes nothing, yet it still starts and
    // its end is handled as usual.
    TElement *handed = nullptr;
    try {
        handed = DetachForBackgroundFree(element);
    } catch (const std::exception &e) {
        ReportToProtocol(this, ExceptionText(e));
    }
    TFree_Thread::Start(handed);
}

// ------------------------------------------------------------------- TQEX_

PLUVO_DEFINE_CLASS(TQEX_, TTool, "t_BackgroundTools")

void TQEX_::declareProperties(PropertyTable<TQEX_> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("Cmd", &Self::Cmd, &Self::SetCmd).stored(false);
}

TCommandLine *TQEX_::Cmd() const
{
    return m_cmd.get();
}

void TQEX_::SetCmd(TCommandLine *interpreter)
{
    m_cmd.replace(*this, interpreter);
}

QString TQEX_::NumberToPropertyName(int number)
{
    // The list of leading names is empty, so the first position already means FileName.
    return script::parameterAt(number, {}, "FileName");
}

void TQEX_::DoIt()
{
    TTool::DoIt();
    TTool_Thread::Start(ExpandProgramPath(m_fileName));
}

} // namespace pluvo
