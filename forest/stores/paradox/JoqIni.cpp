#include "forest/stores/paradox/JoqIni.h"

namespace pluvo {

bool PouzitDataNacist = false;
bool BezDotazuNaZdroj = false;

QString JoqIniPath(const QString &programFolder)
{
    return programFolder + QStringLiteral("/joq.ini");
}

QString FolderOfEntry(const QString &entry)
{
    return entry.mid(entry.indexOf(QLatin1Char('=')) + 1);
}

} // namespace pluvo
