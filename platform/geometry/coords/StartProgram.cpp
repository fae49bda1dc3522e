#include "platform/geometry/coords/StartProgram.h"

#include <QProcess>

namespace pluvo {

qint64 StartProgram(const QString &programFile, const QString &argument)
{
    // The argument travels as one argument, whole: the quotes a Windows
    // command line puts around it are not needed where arguments are passed
    // apart.
    QStringList arguments;
    if (!argument.isEmpty())
        arguments << argument;
    qint64 pid = 0;
    if (programFile.isEmpty() || !QProcess::startDetached(programFile, arguments, QString(), &pid))
        return 0;
    return pid;
}

} // namespace pluvo
