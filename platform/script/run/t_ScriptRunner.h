#pragma once

// Tools that run script files, run a script for each child of an entity,
// show a message and let the user choose files.

#include "platform/core/elements/ChildField.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/script/line/t_CommandLine.h"

namespace pluvo {

// After the tool's own run, runs the script file Script (made absolute
// against the program's folder) through a fresh interpreter.
class TScriptTool : public TTool {
    PLUVO_CLASS(TScriptTool, TTool)
public:
    QString Script() const { return m_script; }
    void SetScript(const QString &v) { m_script = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_script;
};

// Runs its script once for each child of the entity Input, the child being
// the active element; the file is read once, variables and functions stay
// from one child to the next.
class TForEachDoScript : public TCommandLine {
    PLUVO_CLASS(TForEachDoScript, TCommandLine)
public:
    // A new element variable named after the element (upper case) that
    // refers to it.
    void SetNextAutoVar(TElement *element);
    // 0 ActualDirectory, 1 FileName, further: NextAutoVar.
    QString NumberToPropertyName(int number) override;
    void DoIt() override;
};

// Shows Text in a message box.
class TShowMessage : public TTool {
    PLUVO_CLASS(TShowMessage, TTool)
public:
    QString Text() const { return m_text; }
    void SetText(const QString &v) { m_text = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_text;
};

// Lets the user choose a file (or several with MultiSelect): Result true
// when one was chosen, FileName the (first) file, Files every file.
class TSelectFileDialog : public TTool {
    PLUVO_CLASS(TSelectFileDialog, TTool)
public:
    QString Filter() const { return m_filter; }
    void SetFilter(const QString &v) { m_filter = v; }
    QString InitialDir() const { return m_initialDir; }
    void SetInitialDir(const QString &v) { m_initialDir = v; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &v) { m_caption = v; }
    bool Result() const { return m_result; }
    void SetResult(bool v) { m_result = v; }
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool v) { m_multiSelect = v; }
    // The child "FILES", made on first use.
    TStringListElement *Files() { return m_files.getOrCreate(*this, QStringLiteral("FILES")); }
    void DoIt() override;

private:
    TStringListElement *FilesProp() const { return const_cast<TSelectFileDialog *>(this)->Files(); }

    QString m_filter;
    QString m_initialDir;
    QString m_fileName;
    QString m_caption;
    bool m_result = false;
    bool m_multiSelect = false;
    ChildField<TStringListElement> m_files;
};

} // namespace pluvo
