/*
 * Input controls for forms in which Enter acts as Tab, with two kinds that show and store a field
 * of a data set. Key presses in the base controls go to KEnterMovesOn first and reach Qt's own
 * handling only when it declines them. The bound controls read their field through KFieldLink in
 * Refresh, keep that text in m_shown, and write back only a text that differs from it. Nothing
 * here posts a row or follows the data set, so the caller posts and calls Refresh after the row
 * moves.
 */
#include "forest/codelists/ui/KEditControls.h"

#include "forest/codelists/KEditNumbers.h"
#include "platform/port/sql/DataSet.h"

#include <QKeyEvent>

namespace pluvo {

bool KEnterMovesOn(QWidget *control, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Shift+Enter goes back, as Shift+Tab does.
    QWidget *next = control->nextInFocusChain();
    if (event->modifiers() & Qt::ShiftModifier)
        next = control->previousInFocusChain();
    // The focus chain is a ring, so coming back to the control itself ends the search when nothing
    // else can take the focus. Disabled, hidden and non-Tab widgets are stepped over in the
    // direction of travel.
    while (next && next != control && !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)))
        next = (event->modifiers() & Qt::ShiftModifier) ? next->previousInFocusChain() : next->nextInFocusChain();
    if (next && next != control)
        next->setFocus(Qt::TabFocusReason);
    // Taken even when the focus stayed put, so Enter does not travel on to the parent, where a
    // dialog would press its default button.
    event->accept();
    return true;
}

// ------------------------------------------------------------------ TKEdit

TKEdit::TKEdit(QWidget *parent) : QLineEdit(parent) {}

double TKEdit::AsFloat() const
{
    return KEditAsFloat(text());
}

double TKEdit::AsFloatRound(int precision, int decimals) const
{
    return KEditAsFloatRound(text(), precision, decimals);
}

QString TKEdit::AsStringRound(int precision, int decimals) const
{
    return KEditAsStringRound(text(), precision, decimals);
}

void TKEdit::keyPressEvent(QKeyEvent *event)
{
    // Enter ends the editing as leaving the control does, also where no
    // other control takes the focus.
    if (KEnterMovesOn(this, event))
        emit editingFinished();
    else
        QLineEdit::keyPressEvent(event);
}

// -------------------------------------------------------------- TKMaskEdit

TKMaskEdit::TKMaskEdit(QWidget *parent) : QLineEdit(parent) {}

void TKMaskEdit::keyPressEvent(QKeyEvent *event)
{
    if (!KEnterMovesOn(this, event))
        QLineEdit::keyPressEvent(event);
}

// -------------------------------------------------------------- TKComboBox

TKComboBox::TKComboBox(QWidget *parent) : QComboBox(parent) {}

void TKComboBox::keyPressEvent(QKeyEvent *event)
{
    if (!KEnterMovesOn(this, event))
        QComboBox::keyPressEvent(event);
}

// -------------------------------------------------------------- KFieldLink

void KFieldLink::Bind(sql::DataSet *dataSet, const QString &fieldName)
{
    m_dataSet = dataSet;
    m_fieldName = fieldName;
}

int KFieldLink::fieldIndex() const
{
    // Checked before the name lookup, so one negative result tells Text and Write that there is no
    // row or no such field.
    if (!m_dataSet || !m_dataSet->active() || m_dataSet->recNo() == 0)
        return -1;
    return m_dataSet->fieldIndex(m_fieldName);
}

QString KFieldLink::Text() const
{
    const int field = fieldIndex();
    return field < 0 ? QString() : m_dataSet->text(field);
}

bool KFieldLink::Write(const QString &text) const
{
    const int field = fieldIndex();
    if (field < 0)
        return false;
    // A row already being edited or inserted is left as it is, so several controls can fill the
    // same pending row.
    if (m_dataSet->state() == sql::DataSetState::Browse)
        m_dataSet->edit();
    m_dataSet->setValue(field, text);
    return true;
}

// ---------------------------------------------------------------- TKDBEdit

TKDBEdit::TKDBEdit(QWidget *parent) : TKEdit(parent)
{
    connect(this, &QLineEdit::editingFinished, this, [this] { writeBack(); });
}

void TKDBEdit::SetDataField(sql::DataSet *dataSet, const QString &fieldName)
{
    m_link.Bind(dataSet, fieldName);
    Refresh();
}

void TKDBEdit::Refresh()
{
    m_shown = m_link.Text();
    setText(m_shown);
}

void TKDBEdit::writeBack()
{
    // Only a text the user changed is written: leaving the control alone
    // puts no row into edit mode.
    if (text() == m_shown)
        return;
    // m_shown follows only a successful write; after a refused one the text still differs and the
    // next editingFinished tries again.
    if (m_link.Write(text()))
        m_shown = text();
}

// ------------------------------------------------------------ TKDBComboBox

TKDBComboBox::TKDBComboBox(QWidget *parent) : TKComboBox(parent)
{
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        // This signal also fires for changes made by code, hence the m_refreshing test. In an
        // editable box it fires at each keystroke, so typed text waits for focusOutEvent.
        if (!m_refreshing && !isEditable())
            writeBack();
    });
    // Covers a pick from the list of an editable box; where the text was already written,
    // writeBack finds it equal to m_shown and returns.
    connect(this, &QComboBox::activated, this, [this] { writeBack(); });
}

void TKDBComboBox::SetDataField(sql::DataSet *dataSet, const QString &fieldName)
{
    m_link.Bind(dataSet, fieldName);
    Refresh();
}

void TKDBComboBox::Refresh()
{
    m_refreshing = true;
    m_shown = m_link.Text();
    const int index = findText(m_shown);
    // A value the list lacks gives -1: an editable box shows it as text, a fixed one shows no
    // selection while m_shown still holds the field's text.
    if (index >= 0)
        setCurrentIndex(index);
    else if (isEditable())
        setEditText(m_shown);
    else
        setCurrentIndex(-1);
    m_refreshing = false;
}

void TKDBComboBox::focusOutEvent(QFocusEvent *event)
{
    if (isEditable())
        writeBack();
    TKComboBox::focusOutEvent(event);
}

void TKDBComboBox::writeBack()
{
    if (currentText() == m_shown)
        return;
    if (m_link.Write(currentText()))
        m_shown = currentText();
}

} // namespace pluvo
