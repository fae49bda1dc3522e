// Writes a picture of the text window with protocol lines in three
// colours, the code-page tools shown with a detected code page, and a
// selection found by the search; the folder chooser and the gauge window
// beside it go into pictures of their own.
//
//     vorem_text_window_picture out.png

#include "app/shell/SmallForms.h"
#include "app/shell/TextWindow.h"
#include "platform/port/codepage/CzechLetters.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "použití: vorem_text_window_picture <obrázek.png>\n";
        return 2;
    }
    const QString picture = QString::fromLocal8Bit(argv[1]);
    vorem::shell::TStdtxtForm form;
    form.setWindowTitle(QStringLiteral("Protokol"));
    form.move(40, 40);
    form.resize(720, 420);
    form.show();
    form.WriteLnText(QStringLiteral("Načítání porostů LHC 101 ..."));
    form.WriteText(QStringLiteral("Porost 1A1: "));
    form.SetTextColor(Qt::red);
    form.WriteLnText(QStringLiteral("zásoba chybí"));
    form.SetTextColor(Qt::darkGreen);
    form.WriteLnText(QStringLiteral("Porost 1A2: v pořádku"));
    form.SetTextColor(Qt::black);
    // A line of an old DOS file in code page 852.
    form.WriteLnText(pluvo::FromAnsi(pluvo::Convert1250To852(pluvo::ToAnsi(QStringLiteral("Žluťoučký kůň")))));
    form.WriteLnText(QStringLiteral("Hotovo."));
    form.Action(QStringLiteral("a_CodePageTools"))->setChecked(true);
    form.findChild<QPushButton *>(QStringLiteral("b_CP"))->click();
    form.Editor()->moveCursor(QTextCursor::Start);
    form.FindNext(QStringLiteral("1A2"));
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    if (!form.grab().save(picture)) {
        err << "Obrázek " << picture << " nelze zapsat\n";
        return 1;
    }

    vorem::shell::Tf_SelectDir chooser;
    chooser.move(40, 40);
    chooser.show();
    chooser.SetDirectory(QDir::tempPath());
    chooser.StartNewDir();
    vorem::shell::TF_gaugeForm *gauge = new vorem::shell::TF_gaugeForm;
    gauge->setWindowTitle(QStringLiteral("Načítání"));
    gauge->SetMaxValue(40);
    gauge->SetProgress(25);
    gauge->show();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    QString base = picture;
    base.chop(4);
    const bool saved = chooser.grab().save(base + QStringLiteral("_chooser.png")) &&
                       gauge->grab().save(base + QStringLiteral("_gauge.png"));
    gauge->close();
    QTextStream(stdout) << "textové okno: " << picture << "\nstav: " << form.StatusText()
                        << "\nkódová stránka: " << form.CodePageField()->text() << "\n";
    return saved ? 0 : 1;
}
