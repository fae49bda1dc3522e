#pragma once

// The tool-window side of the shell without any window: a form tool owns a
// form, a form knows its tool, and a map window can be told to show an
// element. The shell's windows derive from these and draw what they hold.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/plane/e_Coordinate.h"

#include <functional>

namespace pluvo {

class TPLUVOForm;

// The base form of every tool window: it knows the tool it serves and
// whether it is shown. The window that shows it hands over the window
// system's notices: files dropped on it, the start and end of moving or
// resizing it, and requests to close it.
class TPLUVOForm : public TOwnerEntity {
    PLUVO_CLASS(TPLUVOForm, TOwnerEntity)
public:
    TTool *Tool() const { return m_tool; }
    void SetTool(TTool *tool) { m_tool = tool; }
    bool Visible() const { return m_visible; }
    virtual void SetVisible(bool on) { m_visible = on; }

    // Whether a close request may close the window; tools that handle
    // closing themselves set it to false.
    bool IsPossibleToClose() const { return m_possibleToClose; }
    void SetIsPossibleToClose(bool on) { m_possibleToClose = on; }
    // Whether files dropped from the desktop are taken.
    bool AcceptDropFiles() const { return m_acceptDropFiles; }
    void SetAcceptDropFiles(bool on) { m_acceptDropFiles = on; }
    // True while the person moves or resizes the window.
    bool SizeMove() const { return m_sizeMove; }
    std::function<void()> OnStartSizeMove;
    std::function<void()> OnEndSizeMove;
    void StartSizeMove();
    void EndSizeMove();
    // Files dropped on the window: one text message tm_DropFile per file
    // with its full name to the tool, then one with an empty text that
    // ends the drop. Nothing without a tool or while drops are refused.
    virtual void DropFiles(const QStringList &fullNames);

private:
    // The form serves the tool; the tool owns the form.
    WeakRef<TTool> m_tool;
    bool m_visible = false;
    bool m_possibleToClose = true;
    bool m_acceptDropFiles = false;
    bool m_sizeMove = false;
};

// The base frame of frame tools: dropped files go to its tool one message
// per file, and each file's name is shown.
class TPluvo_Frame : public TOwnerEntity {
    PLUVO_CLASS(TPluvo_Frame, TOwnerEntity)
public:
    TTool *Tool() const { return m_tool; }
    void SetTool(TTool *tool) { m_tool = tool; }
    bool AcceptDropFiles() const { return m_acceptDropFiles; }
    void SetAcceptDropFiles(bool on) { m_acceptDropFiles = on; }
    void DropFiles(const QStringList &fullNames);

private:
    WeakRef<TTool> m_tool;
    bool m_acceptDropFiles = false;
};

// A version as two numbers; VersionString is "major.minor".
class TVersionInfoElement : public TOwnerElement {
    PLUVO_CLASS(TVersionInfoElement, TOwnerElement)
public:
    int MajorVersion() const { return m_major; }
    void SetMajorVersion(int v) { m_major = v; }
    int MinorVersion() const { return m_minor; }
    void SetMinorVersion(int v) { m_minor = v; }
    QString VersionString() const { return QString::number(m_major) + QLatin1Char('.') + QString::number(m_minor); }

private:
    int m_major = 0;
    int m_minor = 0;
};

// The folder-selection tool: the host's folder chooser (or the main tool's
// hook, when a host program set one) with Directory in and out.
class TSelectDirDialog : public TTool {
    PLUVO_CLASS(TSelectDirDialog, TTool)
public:
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &folder) { m_directory = folder; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { m_caption = caption; }
    int Left() const { return m_left; }
    void SetLeft(int v) { m_left = v; }
    int Top() const { return m_top; }
    void SetTop(int v) { m_top = v; }
    bool Result() const { return m_result; }
    void SetResult(bool on) { m_result = on; }
    void DoIt() override;

    // A host program's replacement of the chooser: caption, root and the
    // folder (which it may change); true when a folder was chosen.
    using SelectDirectoryHook = std::function<bool(const QString &caption, const QString &root, QString &folder)>;
    static void SetSelectDirectoryHook(SelectDirectoryHook hook);

private:
    QString m_directory;
    QString m_caption;
    int m_left = 0;
    int m_top = 0;
    bool m_result = false;
};

// An interface tool that owns a form.
class TFormTool : public TTool {
    PLUVO_CLASS(TFormTool, TTool)
public:
    // Creates the form and ties it to the tool; nothing in the base.
    virtual void CreateForm() {}
    TPLUVOForm *Form() const { return m_form.get(); }
    // Takes the form as the tool's child; the old one is freed.
    void SetForm(TPLUVOForm *form);
    // Makes the tool one of this tool's tools (a child it keeps).
    void AddTool(TTool *tool);
    // Shows or hides the form; the form is created first when needed.
    void SetVisible(bool on);

private:
    ChildField<TPLUVOForm> m_form;
};

// A map window, as the logic sees it: it can be told to show an element.
// The window draws; the logic only says what to fit into it.
class TGraphicForm : public TOwnerEntity {
    PLUVO_CLASS(TGraphicForm, TOwnerEntity)
public:
    // Fits the window's view to the element's box (grown by nothing here).
    void SetElementForProjection(TElement *element);
    // Fits the window's view to a box; the window redraws.
    virtual void ProjectRectangle(const TDoubleRect &box) { m_projected = box; }
    // The box last fitted.
    const TDoubleRect &ProjectedRectangle() const { return m_projected; }

private:
    TDoubleRect m_projected;
};

} // namespace pluvo
