#pragma once

// Script tools that reach outside the program: starting programs, opening
// help files, downloading URLs and asking the printer for its page.

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

// Starts the program FileName with Params as its one argument; without a
// program, opens Params with the desktop's default program.
class TRunProcess : public TTool {
    PLUVO_CLASS(TRunProcess, TTool)
public:
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    QString Params() const { return m_params; }
    void SetParams(const QString &v) { m_params = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_fileName;
    QString m_params;
};

// Opens the help file FileName in the desktop's help viewer.
class THTMLHelp : public TResultTool {
    PLUVO_CLASS(THTMLHelp, TResultTool)
public:
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_fileName;
};

// Downloads URL into FileName: "1" on success, "0" otherwise (the reason
// goes to the protocol).
class TWGet : public TResultTool {
    PLUVO_CLASS(TWGet, TResultTool)
public:
    QString URL() const { return m_url; }
    void SetURL(const QString &v) { m_url = v; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_url;
    QString m_fileName;
};

// The printable page of the current printer (millimetres) into the
// coordinate element Output: X the width, Y the height. A new coordinate is
// made when Output is none; Output of another class is left alone.
class TPrinterInfo : public TTool {
    PLUVO_CLASS(TPrinterInfo, TTool)
public:
    QString NumberToPropertyName(int number) override;
    void DoIt() override;
};

} // namespace pluvo
