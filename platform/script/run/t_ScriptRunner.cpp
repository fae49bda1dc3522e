/*
 * Gives scripts four tools: one runs a script file, one repeats a script over an entity's
 * children, one shows a text and one asks for files. The script tools work through TCommandLine,
 * either a temporary interpreter for a single run or, in the for-each case, the tool itself, whose
 * lines and variables last across the children. The other two pass their properties to the host,
 * and the file dialog writes the answer back into its own properties for the script to read.
 */
#include "platform/script/run/t_ScriptRunner.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/Host.h"
#include "platform/script/line/ElementFreeing.h"
#include "platform/script/tools/MainToolServices.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/script/line/e_ElementVar.h"

namespace pluvo {

using script::parameterAt;

// ------------------------------------------------------------- TScriptTool

PLUVO_DEFINE_CLASS(TScriptTool, TTool, "t_ScriptRunner")

void TScriptTool::declareProperties(PropertyTable<TScriptTool> &t)
{
    t.add("Script", &Self::Script, &Self::SetScript);
}

QString TScriptTool::NumberToPropertyName(int number)
{
    return parameterAt(number, {}, "Script");
}

void TScriptTool::DoIt()
{
    TTool::DoIt();
    if (m_script.isEmpty())
        return;
    auto *interpreter = new TCommandLine;
    // The guard exists before the run, so the interpreter is released on leaving the function,
    // also when DoIt throws.
    FreeAfterCall freeInterpreter(interpreter);
    interpreter->SetFileName(ExpandProgramPath(m_script));
    interpreter->DoIt();
}

// -------------------------------------------------------- TForEachDoScript

PLUVO_DEFINE_CLASS(TForEachDoScript, TCommandLine, "t_ScriptRunner")

void TForEachDoScript::declareProperties(PropertyTable<TForEachDoScript> &t)
{
    t.writeOnly("NextAutoVar", &Self::SetNextAutoVar);
}

void TForEachDoScript::SetNextAutoVar(TElement *element)
{
    if (!element)
        return;
    auto *variable = new TElementVar;
    variable->SetElementClass(TElement::staticClass().name);
    variable->SetName(element->GetName().toUpper());
    variable->SetAsPointer(element);
    Vars()->AddElement(variable);
}

QString TForEachDoScript::NumberToPropertyName(int number)
{
    // Position 2 and each later one map to the same write-only property, whose setter adds one
    // variable per call, so a script can pass several elements in a row.
    return parameterAt(number, {"ActualDirectory", "FileName"}, "NextAutoVar");
}

void TForEachDoScript::DoIt()
{
    auto *entity = dynamic_cast<TEntity *>(Input());
    if (!entity)
        return;
    // The children as they were at the start; one the script frees on the
    // way is skipped.
    std::vector<WeakRef<TElement>> children;
    // Weak references in a separate list let the script add or delete children without upsetting
    // the loop; children added meanwhile get no run.
    for (TElement *child : entity->Children())
        children.emplace_back(child);
    for (const WeakRef<TElement> &ref : children) {
        TElement *child = ref.get();
        if (!child)
            continue;
        SetInput(child);
        // The first run reads the file; the lines stay for the next ones.
        TCommandLine::DoIt();
    }
}

// ------------------------------------------------------------ TShowMessage

PLUVO_DEFINE_CLASS(TShowMessage, TTool, "t_ScriptRunner")

void TShowMessage::declareProperties(PropertyTable<TShowMessage> &t)
{
    t.add("Text", &Self::Text, &Self::SetText);
}

QString TShowMessage::NumberToPropertyName(int number)
{
    // Each position means Text, so with two parameters the second overwrites the first.
    return parameterAt(number, {}, "Text");
}

void TShowMessage::DoIt()
{
    TTool::DoIt();
    port::host().showMessage(m_text);
}

// ------------------------------------------------------- TSelectFileDialog

PLUVO_DEFINE_CLASS(TSelectFileDialog, TTool, "t_ScriptRunner")

void TSelectFileDialog::declareProperties(PropertyTable<TSelectFileDialog> &t)
{
    t.add("Filter", &Self::Filter, &Self::SetFilter);
    t.add("InitialDir", &Self::InitialDir, &Self::SetInitialDir);
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("Caption", &Self::Caption, &Self::SetCaption);
    t.add("Result", &Self::Result, &Self::SetResult);
    t.add("MultiSelect", &Self::MultiSelect, &Self::SetMultiSelect);
    t.readOnly("Files", &Self::FilesProp);
}

void TSelectFileDialog::DoIt()
{
    TTool::DoIt();
    m_result = false;
    // A hook replaces the host's dialog: it changes m_fileName in place and its return value
    // becomes Result.
    if (const SelectFileHook &hook = GetSelectFileHook()) {
        m_result = hook(m_caption, m_initialDir, m_fileName, m_filter);
        return;
    }
    TStringListElement *files = Files();
    // Emptied before asking, so a cancelled dialog leaves no files from an earlier run, while
    // FileName keeps its old value.
    files->FreeAll();
    QStringList chosen;
    if (m_multiSelect) {
        if (!m_fileName.isEmpty())
            chosen << m_fileName;
        // An accepted but empty choice counts as cancelled, since chosen.first() below needs an
        // entry.
        if (!port::host().chooseFiles(m_caption, m_initialDir, m_filter, chosen) || chosen.isEmpty())
            return;
    } else {
        QString fileName = m_fileName;
        if (!port::host().chooseFile(m_caption, m_initialDir, m_filter, false, fileName))
            return;
        chosen << fileName;
    }
    m_fileName = chosen.first();
    for (const QString &file : chosen)
        files->AddString(file);
    m_result = true;
}

} // namespace pluvo
