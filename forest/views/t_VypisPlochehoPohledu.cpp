/*
 * Collects the report lines for one folder and stand, then saves them as UTF-8 text with a newline
 * after each line, the last one included. The target is opened only once the lines are complete,
 * and a failure of either step leaves DoIt as an EPluvoError.
 */
#include "forest/views/t_VypisPlochehoPohledu.h"

#include "forest/views/VypisPohledu.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/tools/PositionalParameters.h"

#include <QFile>
#include <QSaveFile>

namespace pluvo {

PLUVO_DEFINE_CLASS(TVypisPlochehoPohledu, TTool, "t_VypisPlochehoPohledu")

void TVypisPlochehoPohledu::declareProperties(PropertyTable<TVypisPlochehoPohledu> &t)
{
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
    t.add("Porost", &Self::Porost, &Self::SetPorost);
    t.add("Soubor", &Self::Soubor, &Self::SetSoubor);
}

QString TVypisPlochehoPohledu::NumberToPropertyName(int number)
{
    // The list order decides which property a positional script argument fills, so changing it
    // changes the meaning of calls that pass arguments without names.
    return script::parameterAt(number, {"Directory", "Porost", "Soubor"});
}

void TVypisPlochehoPohledu::DoIt()
{
    QStringList lines;
    QString error;
    if (!VypisPlochehoPohledu(m_directory, m_porost, lines, error))
        throw EPluvoError(error);
    // Written beside and renamed, so a failed write leaves the old file.
    QSaveFile file(m_soubor);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) ||
        file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 || !file.commit())
        throw EPluvoError(QStringLiteral("Soubor ") + m_soubor + QStringLiteral(" nelze zapsat: ") +
                          file.errorString());
}

} // namespace pluvo
