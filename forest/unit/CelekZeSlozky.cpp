#include "forest/unit/CelekZeSlozky.h"

#include "forest/unit/e_LesniCelek.h"

#include <QDir>

namespace pluvo {

bool NajdiZdrojVeSlozce(TLesniCelek &unit, const QString &slozka, QString &chyba)
{
    unit.NajdiTypDatLHP(false, slozka, false, false, true, true);
    const QString data = QDir(slozka).filePath(QStringLiteral("DATA"));
    if (unit.GetTypDatLHP() == NeniLHP && QDir(data).exists())
        unit.NajdiTypDatLHP(false, data, false, false, true, true);
    if (unit.GetTypDatLHP() != NeniLHP)
        return true;
    chyba = QStringLiteral("V adresáři \"") + slozka + QStringLiteral("\" nejsou data LHP");
    return false;
}

} // namespace pluvo
