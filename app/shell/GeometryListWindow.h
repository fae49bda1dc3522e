#pragma once

// The window of the list of elements a cleaning tool found: one line per
// element of the layer, and under them the two tool buttons when the tool
// has them. Selecting a line shows its element in the map window; a button
// runs its tool and the list is filled anew; closing asks the tool to quit.

#include "platform/core/elements/WeakRef.h"
#include "platform/forms/t_GeometryList.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace vorem::shell {

class GeometryListWindow : public QWidget, public pluvo::GeometryListView {
public:
    explicit GeometryListWindow(pluvo::TGeometryList_Form &form);
    ~GeometryListWindow() override;

    // Makes the window of every list form shown from now on (none: no
    // windows).
    static void Install(bool on);

    void FormChanged() override;
    void FormGone() override;

    pluvo::TGeometryList_Form *Form() const { return m_form.get(); }
    QListWidget *List() const { return m_list; }
    QWidget *Panel() const { return m_panel; }
    QPushButton *Button(int number) const { return number == 1 ? m_b1 : m_b2; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    pluvo::WeakRef<pluvo::TGeometryList_Form> m_form;
    QListWidget *m_list = nullptr;
    QWidget *m_panel = nullptr;
    QPushButton *m_b1 = nullptr;
    QPushButton *m_b2 = nullptr;
    bool m_filling = false;
};

} // namespace vorem::shell
