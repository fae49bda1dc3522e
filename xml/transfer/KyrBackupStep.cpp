// The back-up question after a transfer into a numbered folder, and the
// folder moves that follow the answer.

#include "forest/unit/KyrTransferStores.h"
#include "xml/transfer/LoadKyrIntoQob.h"

#include "platform/port/bde/paradox/FolderMoves.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>

namespace pluvo {

namespace {

// Holds the one handler of the whole program, empty until SetShowFDotNaZal stores one.
ShowFDotNaZal &installedShower()
{
    static ShowFDotNaZal show;
    return show;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A free name beside `folder` for a folder set aside during the moves.
QString asideName(const QString &folder, const QString &suffix)
{
    // For "LHC" and the suffix "FF" it tries "LHCFF", then "LHCFF2", "LHCFF3" and so on until no
    // such entry exists.
    QString name = folder + suffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = folder + suffix + QString::number(n);
    return name;
}

} // namespace

void SetShowFDotNaZal(ShowFDotNaZal show)
{
    installedShower() = std::move(show);
}

void ShowBackupQuestion(TFDotNaZal &form)
{
    // An installed handler replaces the message box completely. RunBackupStep reads form.answer
    // right after it returns, so the choice must be made by then.
    if (installedShower()) {
        installedShower()(form);
        return;
    }
    QString text = form.Label1 + QLatin1Char('\n') + form.Label2 + QStringLiteral("\n\nAno: ") + form.ButZal1 +
                   QStringLiteral("\nNe: ") + form.ButBezZal;
    int buttons = int(port::MsgButton::Yes) | int(port::MsgButton::No);
    if (form.ButZalXVisible) {
        text += QStringLiteral("\nStorno: ") + form.ButZalX;
        buttons |= int(port::MsgButton::Cancel);
    }
    switch (port::host().ask(text, form.Caption, buttons, port::MsgIcon::Question)) {
    case port::MsgButton::Yes:
        form.ButZal1Click();
        break;
    case port::MsgButton::No:
        form.ButBezZalClick();
        break;
    // Whatever is neither Yes nor No counts as the third button.
    default:
        form.ButZalXClick();
        break;
    }
}

// Returns the folder that holds the converted data at the end: the source name after successful
// moves, the numbered one when they were refused.
QString RunBackupStep(const QString &source, const QString &numbered)
{
    const QString &S = source;
    const QString &T = numbered;
    TFDotNaZal form;
    // The first back-up name of the series: "LHC(3)" gives "LHC(1)".
    const QString B1 = T.left(T.lastIndexOf(QLatin1Char('('))) + QStringLiteral("(1)");
    form.Label2 = quoted(S);
    if (T != B1) {
        form.ButZal1 = QStringLiteral("Původním zdrojem přemazat ") + quoted(B1);
        form.ButZalX = QStringLiteral("Původní zdroj ponechat v ") + quoted(T);
        form.ButZalXVisible = true;
    } else {
        form.ButZal1 = QStringLiteral("Původní zdroj ponechat v ") + quoted(B1);
        form.ButZalXVisible = false;
    }
    ShowBackupQuestion(form);
    QString answer = form.answer;
    // Here the first back-up is the folder with the converted data. The ZAL1 branch would set that
    // folder aside and delete it, so the answer is turned into the plain exchange of the two
    // folders.
    if (answer == QLatin1String("ZAL1") && T == B1)
        answer = QStringLiteral("ZALX");

    // Every move is checked; a refused one puts back the moves before it,
    // and nothing is deleted until the folders stand where they should.
    bde::FolderMoves moves;
    QString toDelete;
    bool ok = false;
    if (answer == QLatin1String("BEZZAL")) {
        toDelete = asideName(S, QStringLiteral("FF"));
        ok = moves.move(S, toDelete) && moves.move(T, S);
    } else if (answer == QLatin1String("ZAL1")) {
        // The old first back-up steps aside, the source takes its name, and the converted data
        // takes the name of the source.
        toDelete = asideName(B1, QStringLiteral("FF"));
        ok = moves.move(B1, toDelete) && moves.move(S, B1) && moves.move(T, S);
    } else {
        // An exchange by way of a third name. toDelete stays empty, so both folders survive.
        const QString aside = asideName(S, QStringLiteral("FF"));
        ok = moves.move(S, aside) && moves.move(T, S) && moves.move(aside, T);
    }
    if (!ok) {
        moves.undo();
        port::showError(QStringLiteral("Adresáře nelze přejmenovat; převedená data zůstala v adresáři ") + quoted(T) +
                        QStringLiteral(" a původní data v ") + quoted(S) + QLatin1Char('.'));
        return T;
    }
    // A failed deletion is only reported; the folders already stand in their places, so the result
    // is still the source name.
    if (!toDelete.isEmpty() && !QDir(toDelete).removeRecursively())
        port::showError(QStringLiteral("Původní data v adresáři ") + quoted(toDelete) +
                        QStringLiteral(" nelze celá smazat."));
    return S;
}

} // namespace pluvo
