// Writes the note pin picture "Bakule.png" into the folder given as the
// only parameter; run when VOREM is built.

#include "platform/display/annotations/NotePin.h"
#include "platform/display/annotations/t_AnnotationInterprets.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "použití: vorem_note_pin <složka>\n";
        return 2;
    }
    QString reason;
    const QString file = QDir(QString::fromLocal8Bit(argv[1])).filePath(QLatin1String(pluvo::kNotePinFileName));
    if (!pluvo::WriteNotePinPicture(file, &reason)) {
        err << reason << "\n";
        return 1;
    }
    return 0;
}
