#pragma once

// The print dialog: a preview of the printer sheets over a page layout,
// where the user sets the print scale, the overlap, fitting, centring,
// line rasterising and, for a multi-page layout, the pages to print; after
// "Tisk" the same window shows the progress of the job until it ends and
// then frees its tool.

#include "app/shell/map/t_Viewer.h"
#include "platform/layout/printing/t_Print.h"

#include <QDialog>
#include <QElapsedTimer>

#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;
class QGroupBox;
class QTimer;
class QToolButton;
class QPushButton;

namespace pluvo {

class TBitmapDevice;
class TPrintDevice;
class TPrintDialogTool;

// The form of the print dialog.
class TPrnDlg : public QDialog {
public:
    explicit TPrnDlg(TPrintDialogTool *tool);
    ~TPrnDlg() override;

    // Disables the buttons and edits in silent mode.
    void SetSilentMode(bool on);
    bool SilentMode() const { return m_silent; }
    void SetPrintingStarted(bool on) { m_started = on; }
    bool PrintingStarted() const { return m_started; }
    void ShowPreview(const QImage &picture);
    TPrintDialogTool *Tool() const { return m_tool; }

    QToolButton *b_FitToPage = nullptr;
    QToolButton *b_CenterPage = nullptr;
    QToolButton *b_CutMark = nullptr;
    QToolButton *b_RasterLines = nullptr;
    QLineEdit *ed_Scale = nullptr;
    QLineEdit *ed_Overlap = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;
    QGroupBox *g_Pages = nullptr;
    QRadioButton *r_AllPages = nullptr;
    QRadioButton *r_Pages = nullptr;
    QLineEdit *ed_Pages = nullptr;
    QLabel *lbStart = nullptr;
    QLabel *lbTime = nullptr;
    QLabel *image = nullptr;
    QTimer *Timer = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void post(int message);
    void setControlsEnabled(bool on);
    void onTimer();
    void onCancel();

    WeakRef<TPrintDialogTool> m_tool;
    bool m_silent = false;
    bool m_started = false;
    bool m_closing = false;
};

class TPrintDialogTool : public TInteractiveTool, public IPrintSheetsDialog {
    PLUVO_CLASS(TPrintDialogTool, TInteractiveTool)
public:
    TPrintDialogTool();
    ~TPrintDialogTool() override;

    // The set-up steps of the constructor.
    virtual void CreateForm();
    virtual void CreateDevice();
    virtual void AttachBitmap();
    virtual void CreateInterpret();
    virtual void ConnectInterpret();

    TPrintDevice *PrintDevice() const;
    void SetPrintDevice(TDevice *device) { m_printDevice = device; }
    TDevice *PrintDeviceAsDevice() const { return m_printDevice; }
    TPrnDlg *Form() const { return m_form.get(); }
    virtual bool Visible() const;
    virtual void SetVisible(bool on);
    void Show() { SetVisible(true); }
    // Made on first read when there is a print device; then also the
    // tool's output.
    TPrintPages *PrintPages();
    double Scale();
    void SetScale(double scale);
    TDesktop *Desktop() const { return m_desktop; }
    void SetDesktop(TDesktop *desktop) { m_desktop = desktop; }
    void PutStartTime(const QDateTime &time) override;
    void PutPageNo(const QString &text) override;
    bool MultiPage() const { return m_multiPage; }
    void SetMultiPage(bool on) { m_multiPage = on; }
    bool SilentMode() const { return m_silent; }
    void SetSilentMode(bool on) { m_silent = on; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }

    // Only a page layout is taken.
    void SetInput(TElement *input) override;
    void DoIt() override;
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    void On_tm_Review(TPluvoMessage *&message, bool &handled) override;
    virtual void on_tm_FitToPage();
    virtual void on_tm_PrintScaleChanged();
    virtual void on_tm_PrintOverlapChanged();
    virtual void on_tm_CenterPage();
    virtual void on_tm_RasterLines();
    virtual void on_tm_QuitTask();

    // What the printing tool asks.
    TPrintPages *ChooseSheets(TDevice *printDevice, TDesktop *layout, bool multiPage, bool silent,
                              const QString &fileName) override;
    QList<int> ChosenPageNumbers() const override;
    bool PrintingCancelled() const override { return m_cancelled; }
    void Discard() override;

    // The form closed after printing had started: the end message, unless
    // silent, and the tool frees itself once the form's handler is done.
    void FormClosedAfterPrinting(bool cancelled);
    qint64 ElapsedMs() const { return m_elapsed.isValid() ? m_elapsed.elapsed() : 0; }

private:
    void refreshPreviewRect();
    // "Měřítko 1 :" shows the scale of the layout's map when it has one
    // (its view "MAIN", else its first view): the print scale times that
    // view's scale; else the print scale itself.
    void showScale(double printScale, int decimals);
    double printScaleOf(double shown) const;
    // The sheets drawn as outlines only, or filled white again.
    void setSheetsHollow(bool hollow);
    void freeLater();
    QString shownName() const;

    std::unique_ptr<TPrnDlg> m_form;
    WeakRef<TDevice> m_printDevice;
    ChildField<TPrintPages> m_pages;
    ChildField<TDesktop> m_previewInput;
    WeakRef<TDesktop> m_desktop;
    // The scale of the layout's map at print scale 1; 0 without a map.
    double m_mapScale = 0;
    bool m_multiPage = false;
    bool m_silent = false;
    bool m_cancelled = false;
    QString m_fileName;
    QDateTime m_start;
    QElapsedTimer m_elapsed;
};

} // namespace pluvo
