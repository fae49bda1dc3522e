#pragma once

// TIniFileTool reads and writes INI files into and out of typed value
// elements. Its work is done by its property accessors: set FileName,
// Section and Ident, then read or write Value, or read the whole section as
// a string list. The file is opened for each access; nothing is cached.

#include "platform/core/tools/t_Tool.h"
#include "platform/core/values/e_ListElements.h"

namespace pluvo {

class TIniFileTool : public TTool {
    PLUVO_CLASS(TIniFileTool, TTool)
public:
    QString FileName() const { return m_fileName; }
    // A bare name of a file that does not exist here but does in the
    // settings folder of the old system stands for that file.
    void SetFileName(const QString &name);
    QString Section() const { return m_section; }
    void SetSection(const QString &v) { m_section = v; }
    QString Ident() const { return m_ident; }
    void SetIdent(const QString &v) { m_ident = v; }
    QString DefaultValue() const { return m_default; }
    void SetDefaultValue(const QString &v) { m_default = v; }

    // The text of Ident in Section (DefaultValue when absent); empty when the
    // file does not exist. Written only into an existing file.
    QString Value() const;
    void SetValue(const QString &text);
    // The idents of the section as items valued from the section; none when
    // the file or the section's idents are missing.
    TStringListElement *IdentsElement();
    // The section's "ident=value" lines as items; none likewise.
    TStringListElement *ValuesElement();
    // Every item written as name=value into Section; creates the file.
    void SetValuesElement(TStringListElement *list);
    TStringListElement *PreSetStringListElement() const;
    void SetPreSetStringListElement(TStringListElement *list);

    // The section's idents with their values as a new list the caller owns;
    // none when the file does not exist or the section has no ident.
    TStringListElement *GetValues() const;

private:
    bool fileExists() const;
    // The preset list, else a new list held by the tool.
    TStringListElement *targetList();

    QString m_fileName;
    QString m_section;
    QString m_ident;
    QString m_default;
    WeakRef<TStringListElement> m_preset;
};

// Registers TIniFileTool (after the tools). Harmless when run again.
void RegisterIniToolClasses();

} // namespace pluvo
