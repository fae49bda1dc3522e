#pragma once

// Tabbed pages for script-built dialogs: a page tool wraps one tab page
// (its element name is the tab's caption), and a page frame or a page form
// holds a page control that fills it. Writing NewPageName adds a page;
// controls added to a page tool are placed on its tab.

#include "platform/forms/ui/t_ControlTool.h"

#include <QTabWidget>

namespace pluvo {

class TPluvoFormPage : public vorem::shell::TControlTool {
    PLUVO_CLASS(TPluvoFormPage, vorem::shell::TControlTool)
public:
    QWidget *TabSheet() const { return ControlIfAny(); }
    void CreateControl() override;
    // The name is the tab's caption as well.
    void SetName(const QString &name) override;
};

// The frame of a page frame: a page control filling it.
class TPluvoPage_Frame : public QFrame {
public:
    TPluvoPage_Frame();
    QTabWidget *PageControl() const { return m_pages; }

private:
    QTabWidget *m_pages;
};

// Makes the page, names it and adds it to the holder.
void AddNamedPage(pluvo::TTechnology &holder, const QString &name);
// Puts the page's tab sheet into the page control as its next tab, named
// "Tab" + the number of pages before it.
void PlacePage(QTabWidget *pages, TPluvoFormPage *page);

class TPluvoPageFrame : public vorem::shell::TPluvoFrame {
    PLUVO_CLASS(TPluvoPageFrame, vorem::shell::TPluvoFrame)
public:
    TPluvoPage_Frame *PageFrame();
    void CreateFrame() override;
    void SetNewPageName(const QString &name) { AddNamedPage(*this, name); }
    TTool *AddTool(TTool *tool) override;
};

// The form of a page form: a page control filling its client area.
class TPLUVOPage_Form : public vorem::shell::TQtForm {
    PLUVO_CLASS(TPLUVOPage_Form, vorem::shell::TQtForm)
public:
    TPLUVOPage_Form();
    QTabWidget *PageControl() const { return m_pages; }

private:
    QPointer<QTabWidget> m_pages;
};

class TPluvoPageForm : public TFormTool {
    PLUVO_CLASS(TPluvoPageForm, TFormTool)
public:
    TPLUVOPage_Form *PageForm();
    void CreateForm() override;
    void SetNewPageName(const QString &name) { AddNamedPage(*this, name); }
    int ActivePageIndex();
    void SetActivePageIndex(int index);
    TTool *AddTool(TTool *tool) override;
};

} // namespace pluvo
