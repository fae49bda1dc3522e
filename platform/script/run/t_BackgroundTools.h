#pragma once

// The two tools that work in the background: one frees an element, one runs
// a script file. Both return at once; when their thread has ended, the main
// tool's thread-end handler runs on the main thread.
//
// Neither thread touches an element the main thread can reach. TFree_ first
// takes its element out of the model on the main thread (see
// DetachForBackgroundFree), so the thread frees a tree nobody else sees.
// TQEX_'s thread reads the script file; its lines then run on the main
// thread, through a fresh interpreter, when the thread's end is handled, so
// a script never races the program over the object model.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TCommandLine;

// Frees Input in the background.
class TFree_ : public TTool {
    PLUVO_CLASS(TFree_, TTool)
public:
    void DoIt() override;
};

// Runs the script file FileName (made absolute against the program's
// folder) in the background.
class TQEX_ : public TTool {
    PLUVO_CLASS(TQEX_, TTool)
public:
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    // An interpreter kept as the tool's child.
    TCommandLine *Cmd() const;
    void SetCmd(TCommandLine *interpreter);
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_fileName;
    ChildField<TCommandLine> m_cmd;
};

// The thread of TFree_: frees its element.
class TFree_Thread {
public:
    // Takes the element over (none: frees nothing) and starts.
    static void Start(TElement *element);
};

// The thread of TQEX_: reads the script file, whose lines then run on the
// main thread.
class TTool_Thread {
public:
    static void Start(const QString &fileName);
};

} // namespace pluvo
