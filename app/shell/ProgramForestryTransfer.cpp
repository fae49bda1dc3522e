// The forestry buttons' work as the program runs it: the map-to-plan
// library's test of the map, its forms and its transfers.

#include "app/shell/ForestryButtons.h"

#include "forest/unit/e_LesniCelek.h"
#include "gis/models/forest/lookup/ForestModelLookup.h"
#include "gis/models/reports/plan/PlochovkaParcely.h"
#include "gis/models/reports/plan/VlastniciParcel.h"
#include "xml/transfer/LoadKyrIntoQob.h"
#include "xml/transfer/TransferOptionsForm.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vorem::shell {

namespace {

// The folder whose "chyby" takes the error table: the unit's source when
// it names one, else the folder the data went into.
QString errorFolder(pluvo::TLesniCelek &unit, const pluvo::KyrTransferResult &result)
{
    // The unit's source counts only when it is an existing folder; a source that is a file falls
    // through to the transfer's target.
    const QString source = unit.ZdrojNazev();
    if (!source.isEmpty() && QFileInfo(source).isDir())
        return source;
    // Without a target there is no folder to name, and the caller gets an empty string.
    if (result.target.isEmpty())
        return {};
    const QFileInfo target(result.target);
    // A target folder is returned itself, a target file gives the folder around it: both
    // "/data/plan" and "/data/plan/unit.dat" lead to "/data/plan".
    return target.isDir() ? target.absoluteFilePath() : target.absolutePath();
}

pluvo::KyrTransferOutput outputOf(ForestryWork &work, QLineEdit *edit)
{
    pluvo::KyrTransferOutput out;
    // The callbacks hold the work by reference and the field by pointer, so the returned output
    // must not be used after either is gone.
    out.fill.memo = [&work](const QString &line) { work.Add(line); };
    // Without a field the info and unit progress callbacks stay empty; lines for the memo still
    // arrive.
    if (edit) {
        out.fill.info = [edit](const QString &text) { edit->setText(text); };
        out.unitProgress = out.fill.info;
    }
    return out;
}

// The parcel reports tell their progress in the one-line field and what
// they met in the memo.
pluvo::PrubehSestavy reportProgress(ForestryWork &work)
{
    pluvo::PrubehSestavy progress;
    progress.memo = [&work](const QString &line) { work.Add(line); };
    if (QLineEdit *edit = work.Edit())
        progress.info = [edit](const QString &text) {
            edit->setText(text);
            // setText only schedules a paint for the event loop, which does not run while a report
            // computes; repaint draws the new text at once.
            edit->repaint();
        };
    return progress;
}

// The two-number question as a modal window: two labelled fields, OK and
// Storno.
void showTwoNumbers(pluvo::TFdotazNaDveCisla &form)
{
    // The dialog lives on the stack and owns its fields, so their texts are copied into the form
    // before this function returns.
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("TFdotazNaDveCisla"));
    dialog.setWindowTitle(form.Caption);
    auto *layout = new QFormLayout(&dialog);
    auto *edit1 = new QLineEdit(form.Edit1, &dialog);
    auto *edit2 = new QLineEdit(form.Edit2, &dialog);
    edit1->setObjectName(QStringLiteral("Edit1"));
    edit2->setObjectName(QStringLiteral("Edit2"));
    layout->addRow(new QLabel(form.Label1, &dialog), edit1);
    layout->addRow(new QLabel(form.Label2, &dialog), edit2);
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    // The texts are written back after Storno too; ok is what tells the caller whether to use
    // them.
    form.ok = dialog.exec() == QDialog::Accepted;
    form.Edit1 = edit1->text();
    form.Edit2 = edit2->text();
}

} // namespace

ForestryTransfer ProgramForestryTransfer()
{
    // Hands the library its window for the two-number question. The setting is shared by the
    // library and not part of the returned object, so it holds from this call on.
    pluvo::SetShowFdotazNaDveCisla(showTwoNumbers);
    ForestryTransfer transfer;
    transfer.checkForestData = [](QString &reason) { return pluvo::CheckForestDataInObjectModel(reason); };
    transfer.showOptions = [](const QString &file, pluvo::TPozadovaneNacteniZKyru1 &options, int &orgUroven) {
        std::unique_ptr<pluvo::TFSPPolNactKYR> form;
        // The library makes the form and this pointer owns it, so the level must be read before
        // the lambda ends. Without a form orgUroven keeps the caller's value.
        const bool go = pluvo::ShowTransferOptions(file, form);
        // The options are fetched after the form has closed and are handed over even when the
        // answer was no, so the caller has to go by the returned value.
        options = pluvo::PozadovaneNacteniZKyru();
        if (form)
            orgUroven = form->OrgUroven();
        return go;
    };
    // The cast goes through the plain number, so both enumerations must number their kinds alike;
    // a new kind has to be added to both.
    transfer.chooseProtection = [] { return ProtectionKind(int(pluvo::ChooseNatureProtection())); };
    transfer.load = [](ForestryTransfer::Load how, pluvo::TLesniCelek &unit,
                       std::unique_ptr<pluvo::TOznaceniPorSkupinyHlaskaChybyMN> &errors,
                       const pluvo::TPozadovaneNacteniZKyru1 &options, int orgUroven, ForestryWork &work) {
        pluvo::KyrFillSettings settings;
        settings.options = options;
        settings.orgUroven = orgUroven;
        const pluvo::KyrTransferOutput out = outputOf(work, work.Edit());
        pluvo::KyrTransferResult result;
        // The three loads take the same arguments and fill the same result, so what follows need
        // not know which one ran.
        switch (how) {
        case ForestryTransfer::Load::Full:
            result = pluvo::LoadKyrIntoQob(unit, errors, out, settings);
            break;
        case ForestryTransfer::Load::Lite:
            result = pluvo::LoadKyrIntoQobLite(unit, errors, out, settings);
            break;
        case ForestryTransfer::Load::OrgLevels:
            result = pluvo::LoadKyrOrgLevelsIntoQob(unit, errors, out, settings);
            break;
        }
        // A failure becomes a memo line and the error folder is still returned, so the caller
        // cannot tell a failed load by that value.
        if (!result.failure.isEmpty())
            work.Add(result.failure);
        return errorFolder(unit, result);
    };
    transfer.openEvlSource = [](pluvo::TLesniCelek &unit, ForestryWork &work) {
        return pluvo::OpenQobSourceForEvlOverlay(unit, outputOf(work, work.Edit()));
    };
    transfer.areaByParcelReport = [](pluvo::TLesniCelek &unit, ForestryWork &work) {
        // The computation comes first because the writing call is not given the unit. When it
        // returns false, no workbook is written and no line added here.
        if (!pluvo::ComputeAreaByParcelReport(unit, reportProgress(work)))
            return;
        for (const QString &file : pluvo::WriteAreaByParcelReport())
            work.Add(QStringLiteral("Sešit uložen: ") + file);
    };
    transfer.ownersWithParcelsReport = [](pluvo::TLesniCelek &unit, ForestryWork &work) {
        pluvo::CreateOwnersWithParcelsReport(unit, reportProgress(work));
    };
    transfer.parcelSeparatesReport = [](pluvo::TLesniCelek &unit, ForestryWork &work) {
        // The report is made once, before the loop starts; the loop only lists the files it
        // returned.
        for (const QString &file : pluvo::WriteParcelSeparatesReport(unit, reportProgress(work)))
            work.Add(QStringLiteral("Sešit uložen: ") + file);
    };
    transfer.ownerParcelNumbers = [](pluvo::TLesniCelek &unit, ForestryWork &work) {
        pluvo::FillOwnerParcelNumbersIntoOwnersMap(unit, reportProgress(work));
    };
    // The lambdas capture nothing, so the returned object can be copied and kept; unit and work
    // come in with each call.
    return transfer;
}

} // namespace vorem::shell
