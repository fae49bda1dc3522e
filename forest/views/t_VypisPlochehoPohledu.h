#pragma once

// The script tool that writes the flat view of one stand into a text file:
// the unit of a source folder opened, its chain put on the stand, every
// readable column with its kind and value, then the default query
// catalogue with the kinds of its columns.
//
//   TVypisPlochehoPohledu('vzor/LHP', '1A1', 'pohled.txt')

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TVypisPlochehoPohledu : public TTool {
    PLUVO_CLASS(TVypisPlochehoPohledu, TTool)
public:
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &folder) { m_directory = folder; }
    QString Porost() const { return m_porost; }
    void SetPorost(const QString &designation) { m_porost = designation; }
    QString Soubor() const { return m_soubor; }
    void SetSoubor(const QString &file) { m_soubor = file; }

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    QString m_directory;
    QString m_porost;
    QString m_soubor;
};

} // namespace pluvo
