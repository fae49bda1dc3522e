#pragma once

// The script tools that convert: a whole unit, compartment by compartment,
// into a generation-98 store, and every Paradox table of a folder into a
// dBASE table.
//
//   TConvertLesniCelek('/data/qob97', '/data/qob98/DATA')
//   TConvert_DB_to_DBF_InDirectory('/data/qob98/DATA', 'DBF')

#include "platform/core/tools/t_Tool.h"

#include <functional>

namespace pluvo {

class TLesniCelek;

// Writes every compartment of the unit (positioned on its first one) into a
// new generation-98 store made beside `targetFolder`, and puts the new store
// in its place only after the last compartment, trading places with the
// target in one step where the file system can: any failure, a kill, or
// `proceed` answering false before a compartment, leaves the target as it
// was. The plan-level folder PHS beside the target is shared (its missing
// tables are made). A compartment the walk passed by unread, or read only
// in part, stops the conversion, which names it. A compartment's text
// longer than its column in the new store, or any text with a character
// the new tables' code page lacks, is never cut or replaced: the
// conversion stops with a message naming the table, the row and the
// column. False after a Czech message naming the fault.
bool PrevedLesniCelekDoQob98(TLesniCelek &unit, const QString &targetFolder,
                             const std::function<bool(int index, int odd)> &proceed = {});

// Whether two folders are the same or one lies inside the other.
bool AdresarePrekryvaji(const QString &a, const QString &b);

class TConvertLesniCelek : public TTool {
    PLUVO_CLASS(TConvertLesniCelek, TTool)
public:
    QString QOBDirectory() const { return m_from; }
    void SetQOBDirectory(const QString &folder) { m_from = folder; }
    QString QOBOutputDirectory() const { return m_to; }
    void SetQOBOutputDirectory(const QString &folder) { m_to = folder; }

    // Opens the unit of QOBDirectory on its first compartment; false after
    // the message of a folder without plan data.
    bool CreateLesniCelek();
    void DestroyLesniCelek();
    TLesniCelek *LesniCelek() const { return m_unit; }

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    QString m_from, m_to;
    TLesniCelek *m_unit = nullptr;
};

class TConvert_DB_to_DBF_InDirectory : public TTool {
    PLUVO_CLASS(TConvert_DB_to_DBF_InDirectory, TTool)
public:
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &folder) { m_directory = folder; }
    QString OutDirectory() const { return m_out; }
    void SetOutDirectory(const QString &folder) { m_out = folder; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &text) { m_comment = text; }

    // Error 1: Directory is no folder; 2: a table could not be converted
    // (the message names it; tables converted before it stay).
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    QString m_directory, m_out, m_comment;
};

} // namespace pluvo
