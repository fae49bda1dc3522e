#include "forest/unit/CelekZeSlozky.h"

#include "forest/unit/e_LesniCelek.h"

#include <QDir>
#include <QFileInfo>

namespace pluvo {

bool NajdiZdrojVeSlozce(TLesniCelek &unit, const QString &slozka, QString &chyba)
{
    // The unit finds the plan-level folder beside the source's folder: a
    // folder given relative to the working folder is made whole first.
    const QString kde = slozka.isEmpty() ? slozka : QFileInfo(slozka).absoluteFilePath();
    unit.NajdiTypDatLHP(false, kde, false, false, true, true);
    const QString data = QDir(kde).filePath(QStringLiteral("DATA"));
    if (unit.GetTypDatLHP() == NeniLHP && QDir(data).exists())
        unit.NajdiTypDatLHP(false, data, false, false, true, true);
    if (unit.GetTypDatLHP() != NeniLHP)
        return true;
    chyba = QStringLiteral("V adresáři \"") + slozka + QStringLiteral("\" nejsou data LHP");
    return false;
}

} // namespace pluvo
