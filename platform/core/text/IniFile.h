#pragma once

// INI files in the Windows profile format: "[Section]" lines and
// "Ident=Value" lines. Sections and idents are matched without regard to
// letter case; the first of several equal idents answers. Rewriting keeps
// every line that was not changed (comments, blank lines, order, spelling of
// names) and the file's encoding and line ends; a new ident goes after the
// last ident of its section, a new section at the end of the file. A file
// that does not exist reads as empty and is created by the first save.
//
// The document is read once when the object is made; writes change it in
// memory and save() puts it on disk safely (a temporary file beside it,
// renamed over the old one). The free functions below do one read or one
// write per call, as the profile functions of the old system did.

#include "platform/core/text/TextFile.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace pluvo {

class IniFile {
public:
    // The path text may use "\" and differ from the disk in letter case.
    explicit IniFile(const QString &path);

    const QString &path() const { return m_path; }
    // Whether the file existed when read (or has been saved since).
    bool exists() const { return m_exists; }
    TextEncoding encoding() const { return m_encoding; }

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;
    QString ReadString(const QString &section, const QString &ident,
                       const QString &defaultValue = QString()) const;
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    // "ANO" is true and "NE" false (also "1"/"0", "TRUE"/"FALSE"); anything
    // else, or a missing ident, gives the default.
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    // The idents of a section, in file order.
    QStringList ReadSection(const QString &section) const;
    // "Ident=Value" for every ident of a section, in file order.
    QStringList ReadSectionValues(const QString &section) const;
    QStringList ReadSections() const;

    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, int value);
    // Written as "ANO" or "NE".
    void WriteBool(const QString &section, const QString &ident, bool value);
    void DeleteKey(const QString &section, const QString &ident);
    void EraseSection(const QString &section);

    bool modified() const { return m_modified; }
    // Writes the document when it was modified; false when writing failed.
    bool save();
    // The document as it would be written.
    QString text() const;

private:
    struct Line {
        QString raw;   // the line as read or written
        QString ident; // empty for section headers, comments, blank lines
        QString value;
        bool isKey = false;
    };
    struct Section {
        QString name;   // empty for the lines before the first header
        QString header; // the header line as read
        std::vector<Line> lines;
        QHash<QString, int> index; // folded ident -> first line
        void reindex();
        const Line *find(const QString &ident) const;
    };

    void parse(const QString &text);
    Section *section(const QString &name);
    const Section *section(const QString &name) const;
    Section &sectionForWrite(const QString &name);
    void reindexSections();

    QString m_path;
    bool m_exists = false;
    bool m_modified = false;
    TextEncoding m_encoding = TextEncoding::Utf8;
    QString m_lineEnd = QStringLiteral("\r\n");
    std::vector<Section> m_sections; // [0] holds the lines before the first header
    QHash<QString, int> m_sectionIndex;
};

// "ANO" / "NE".
QString AnoNe(bool value);
// True for "ANO" (any case, surrounding spaces ignored), "1", "TRUE".
bool IsAno(const QString &text);

// One-shot profile access.
QString ReadProfileString(const QString &file, const QString &section, const QString &ident,
                          const QString &defaultValue = QString());
bool WriteProfileString(const QString &file, const QString &section, const QString &ident,
                        const QString &value);

} // namespace pluvo
