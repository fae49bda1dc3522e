#pragma once

// Code-page checks of map texts. Texts reach the map from TopoL blocks and
// other exchange files written in one of four 8-bit Czech code pages; a
// text decoded with the wrong one shows wrong accented letters. The checks
// test whether every accented byte of a text (in the system's code page,
// Windows-1250) is a Czech or Slovak letter of the expected code page and
// on a failure name the code pages the text would fit.
//
// Code pages are numbered 0 (IBM, no accented letters), 1 (Kamenický),
// 852, 1250, and -1 (undetermined, fits every text).

#include "gis/forest-editing/checks/t_CheckTool.h"

namespace pluvo {

class TCheckTextCodePage : public TCheckTool {
    PLUVO_CLASS(TCheckTextCodePage, TCheckTool)
public:
    bool RunCheck() override;
    QString GetErrorMsg() override { return m_errorText; }

    int CodePage() const { return m_codePage; }
    void SetCodePage(int v) { m_codePage = v; }
    bool AutoCodePage() const { return m_autoCodePage; }
    // Either way also makes the expected code page undetermined and
    // clears MultiCp.
    void SetAutoCodePage(bool on);
    bool RealCPOnly() const { return m_realCPOnly; }
    void SetRealCPOnly(bool on) { m_realCPOnly = on; }
    bool MultiCp() const { return m_multiCp; }
    void SetMultiCp(bool on) { m_multiCp = on; }
    int ErrCodePage() const { return m_errCodePage; }
    void SetErrCodePage(int v) { m_errCodePage = v; }
    bool IgnoreGeometry() const { return m_ignoreGeometry; }
    void SetIgnoreGeometry(bool on) { m_ignoreGeometry = on; }

    // Whether the text fits the code page (see the header comment).
    static bool TextFitsCodePage(const QString &text, int codePage);
    // The code page a TopoL text's code-page byte declares: 0 IBM, 1 852,
    // 2 Kamenický, 3 1250; -1 for any other byte.
    static int DeclaredCodePage(int codePageByte);
    // "[1250]", "[852]", "[Kam]", "[IBM]"; empty for -1 and others.
    static QString CodePageLabel(int codePage);

protected:
    // The head of a failure text: "cp " with RealCPOnly, else "Má být ",
    // the label of the expected code page and " je ".
    QString failureHead() const;
    void fail(const QString &text);

    int m_codePage = 0;
    QString m_errorText;
    bool m_autoCodePage = false;
    bool m_realCPOnly = false;
    bool m_multiCp = false;
    int m_errCodePage = 0;
    bool m_ignoreGeometry = false;
};

// The same test of the text of a named property of any map object.
class TCheckGeometryElementCodePage : public TCheckTextCodePage {
    PLUVO_CLASS(TCheckGeometryElementCodePage, TCheckTextCodePage)
public:
    bool RunCheck() override;

    QString PropertyName() const { return m_propertyName; }
    void SetPropertyName(const QString &name) { m_propertyName = name; }

private:
    QString m_propertyName;
};

} // namespace pluvo
