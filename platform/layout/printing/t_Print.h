#pragma once

// Printing a drawing: the renderer that draws a window's drawing is moved
// onto a printer device for the time of the job and put back afterwards.
// TPrint prints a plain drawing in one go and a page layout sheet by sheet
// (a multi-page layout page by page) through the print dialog; TDynamicPrint
// prints a drawing into a job a script has opened.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/display/t_Interpret.h"
#include "platform/layout/printing/e_PrintPages.h"

#include <QDateTime>
#include <QList>

namespace pluvo {

class TMultiPageDesktop;
class TPrintDevice;

// What the printing tool needs of the print dialog, which lives with the
// windows: the sheets the user chose, the pages of a multi-page layout, and
// the progress shown while the job runs. The dialog tool frees itself when
// the job has ended; the printing tool keeps only a weak reference to it.
class IPrintSheetsDialog {
public:
    virtual ~IPrintSheetsDialog() = default;
    // Lays the sheets over the layout and lets the user confirm them
    // (unless silent). The chosen sheets, or none when cancelled.
    virtual TPrintPages *ChooseSheets(TDevice *printDevice, TDesktop *layout, bool multiPage, bool silent,
                                      const QString &fileName) = 0;
    // The page numbers the user limited a multi-page layout to; empty for
    // all pages.
    virtual QList<int> ChosenPageNumbers() const = 0;
    virtual void PutStartTime(const QDateTime &time) = 0;
    virtual void PutPageNo(const QString &text) = 0;
    // "Storno" was pressed while printing.
    virtual bool PrintingCancelled() const = 0;
    // Cancelled before printing: the dialog frees itself at once.
    virtual void Discard() = 0;
};

// The dialog is made by its class name, "TPrintDialogTool"; without one
// registered, or where the program has no windows to show it in (a script
// run on its own), the sheets are laid silently with the dialog's
// defaults: scale 1, no overlap, centred.
class TPrint : public TTool {
    PLUVO_CLASS(TPrint, TTool)
public:
    TInterpret *Interpret() const;
    void SetInterpret(TInterpret *renderer) { SetInput(renderer); }
    TDevice *BackupDevice() const { return m_backup; }
    void SetBackupDevice(TDevice *device) { m_backup = device; }
    QString FileName() const { return m_fileName; }
    // A script's file name may separate with "\": the file is the one on
    // disk it names.
    void SetFileName(const QString &name);
    bool SilentMode() const { return m_silent; }
    void SetSilentMode(bool on) { m_silent = on; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }

    void DoIt() override;
    void PrintDesktop();
    void PrintMultiPageDesktop();

    // The comma-separated page numbers of a text; other items are skipped.
    static QList<int> PageNumbersOf(const QString &text);

    // Whether the print dialog may be made now: the desktop answers no while
    // the program runs without windows. Yes while nobody said otherwise.
    static void SetDialogAvailable(bool (*available)());
    static bool DialogAvailable();

private:
    IPrintSheetsDialog *dialog() const;
    TPrintPages *chooseSheets(TDesktop *layout, bool multiPage);
    // Between sheets: the job ends when the user cancelled it.
    bool cancelled() const;

    WeakRef<TDevice> m_backup;
    QString m_fileName;
    bool m_silent = false;
    QString m_title;
    WeakRef<TElement> m_dialog;
    // The sheets laid without a dialog.
    std::unique_ptr<TPrintPages> m_ownSheets;
};

// Prints into a job a script has opened (BeginDoc, NewPage, EndDoc). Error:
// 0 printed, 1 no renderer, 2 the renderer has no device, 3 no open job,
// 4 an exception while drawing, 5 an exception while preparing or
// restoring.
class TDynamicPrint : public TTool {
    PLUVO_CLASS(TDynamicPrint, TTool)
public:
    TInterpret *Interpret() const;
    void SetInterpret(TInterpret *renderer);
    bool Tiled() const { return m_tiled; }
    void SetTiled(bool on) { m_tiled = on; }
    bool FitToPage() const { return m_fitToPage; }
    void SetFitToPage(bool on) { m_fitToPage = on; }
    void SetBeginDoc(bool);
    void SetEndDoc(bool);
    void SetNewPage(bool);
    TDevice *BackupDevice() const { return m_backup; }
    void SetBackupDevice(TDevice *device) { m_backup = device; }

    void DoIt() override;
    void PrintDesktop(TDevice *printDevice);

private:
    WeakRef<TDevice> m_backup;
    bool m_tiled = false;
    bool m_fitToPage = false;
};

} // namespace pluvo
