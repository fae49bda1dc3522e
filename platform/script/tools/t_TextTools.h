#pragma once

// Script tools over texts: joining, upper case, parts, splitting at a
// delimiter, replacing and translating, the first number in a text, code
// page conversion and digests.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/core/values/e_ListElements.h"

namespace pluvo {

// The text of the string value element Input followed by everything written
// to NextString; the text is written back into the element.
class TCat : public TResultTool {
    PLUVO_CLASS(TCat, TResultTool)
public:
    QString NextString() const { return m_next; }
    // Appends.
    void SetNextString(const QString &v) { m_next += v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_next;
};

// Text in upper case, letters of any language.
class TUpperCase : public TResultTool {
    PLUVO_CLASS(TUpperCase, TResultTool)
public:
    QString Text() const { return m_text; }
    void SetText(const QString &v) { m_text = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_text;
};

// aCount characters of aString from position aStart (from 1).
class TStringCopy : public TResultTool {
    PLUVO_CLASS(TStringCopy, TResultTool)
public:
    QString aString() const { return m_string; }
    void SetaString(const QString &v) { m_string = v; }
    int aStart() const { return m_start; }
    void SetaStart(int v) { m_start = v; }
    int aCount() const { return m_count; }
    void SetaCount(int v) { m_count = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_string;
    int m_start = 0;
    int m_count = 0;
};

// The left (aStart 0) or right (aStart 1) trimmed part of aString split at
// the first character of aDelimiter ("=" when empty).
class TStringToDelimiter : public TResultTool {
    PLUVO_CLASS(TStringToDelimiter, TResultTool)
public:
    QString aString() const { return m_string; }
    void SetaString(const QString &v) { m_string = v; }
    QString aDelimiter() const { return m_delimiter; }
    void SetaDelimiter(const QString &v) { m_delimiter = v; }
    int aStart() const { return m_start; }
    void SetaStart(int v) { m_start = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_string;
    QString m_delimiter;
    int m_start = 0;
};

// aString with every OldPattern, in any letter case, replaced by NewPattern.
class TStringReplace : public TResultTool {
    PLUVO_CLASS(TStringReplace, TResultTool)
public:
    QString aString() const { return m_string; }
    void SetaString(const QString &v) { m_string = v; }
    QString OldPattern() const { return m_oldPattern; }
    void SetOldPattern(const QString &v) { m_oldPattern = v; }
    QString NewPattern() const { return m_newPattern; }
    void SetNewPattern(const QString &v) { m_newPattern = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

protected:
    // Every occurrence of `from`, compared without regard to case, replaced.
    static QString replaceAll(const QString &text, const QString &from, const QString &to);

    QString m_string;
    QString m_oldPattern;
    QString m_newPattern;
};

// aString with the names of the items of TranslateTable replaced by their
// texts, item by item in order. A table given to the tool (one a script made
// with CREATE, say) is referred to, not owned: it stays its maker's and
// serves any number of calls. Without one the tool has its own empty table,
// its child, made on first read.
class TStringTranslate : public TStringReplace {
    PLUVO_CLASS(TStringTranslate, TStringReplace)
public:
    TStringListElement *TranslateTable()
    {
        if (TStringListElement *given = m_given.get())
            return given;
        return m_own.getOrCreate(*this);
    }
    void SetTranslateTable(TStringListElement *table) { m_given = table; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    TStringListElement *TranslateTableProp() const
    {
        return const_cast<TStringTranslate *>(this)->TranslateTable();
    }
    WeakRef<TStringListElement> m_given;
    ChildField<TStringListElement> m_own;
};

// The first run of digits of the string value element Input, else of
// aString; "0" when there is none.
class TStringToInteger : public TResultTool {
    PLUVO_CLASS(TStringToInteger, TResultTool)
public:
    QString aString() const { return m_string; }
    void SetaString(const QString &v) { m_string = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_string;
};

// Text converted from the code page CP1 to CP2 (named by their first three
// letters: "ans"/"ibm" plain letters, "125"/"win" Windows-1250,
// "852"/"lat" code page 852, "kam" Kamenický, "885" ISO 8859-2, "utf"
// UTF-8).
class TConvertCodePage : public TResultTool {
    PLUVO_CLASS(TConvertCodePage, TResultTool)
public:
    QString Text() const { return m_text; }
    void SetText(const QString &v) { m_text = v; }
    QString CP1() const { return m_cp1; }
    void SetCP1(const QString &v) { m_cp1 = v.toLower(); }
    QString CP2() const { return m_cp2; }
    void SetCP2(const QString &v) { m_cp2 = v.toLower(); }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

    // The conversion itself; the text unchanged where none is done.
    static QString Convert(const QString &text, const QString &from, const QString &to);

private:
    QString m_text;
    QString m_cp1;
    QString m_cp2;
};

// The MD5 or SHA-1 digest of aString's bytes in the system's code page, as
// lower-case hexadecimal; "0" for another HashType.
class THashString : public TResultTool {
    PLUVO_CLASS(THashString, TResultTool)
public:
    QString aString() const { return m_string; }
    void SetaString(const QString &v) { m_string = v; }
    QString HashType() const { return m_hashType; }
    void SetHashType(const QString &v) { m_hashType = v.toUpper(); }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_string;
    QString m_hashType;
};

} // namespace pluvo
