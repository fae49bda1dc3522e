/*
 * Keeps a text's wording and style code in step between the dialog and a form model that a window
 * can show. The wording lives in the form alone, while the style code and the new flag are held by
 * the dialog too, so they can be set without a form. Setters write the model first and call
 * ModelChanged last, so a window rereads finished values. The user's choice of style comes back
 * only when Styl is read.
 */
#include "platform/editing/dialogs/t_TextDialogs.h"

#include "platform/display/symbology/StrokeFont.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TSimpleTextDialog_Form, TPLUVOForm, "t_TextDialogs")

void TSimpleTextDialog_Form::SetStyleEntries(std::vector<StyleEntry> entries)
{
    m_entries = std::move(entries);
    // The index points into the entries just replaced, so the old choice cannot stay.
    m_styleIndex = -1;
    m_styleText.clear();
}

void TSimpleTextDialog_Form::ChooseStyle(int index)
{
    if (index < 0 || index >= int(m_entries.size()))
        return;
    m_styleIndex = index;
    m_styleText = m_entries[size_t(index)].caption;
}

void TSimpleTextDialog_Form::TypeStyleText(const QString &text)
{
    m_styleIndex = -1;
    m_styleText = text;
}

PLUVO_DEFINE_CLASS(TSimpleTextDialog, TPluvoDialog, "t_TextDialogs")

void TSimpleTextDialog::declareProperties(PropertyTable<TSimpleTextDialog> &t)
{
    t.add("Text", &Self::Text, &Self::SetText);
    t.add("Styly", &Self::Styly, &Self::SetStyly).stored(false);
    t.add("Styl", &Self::Styl, &Self::SetStyl);
    t.add("New", &Self::New, &Self::SetNew);
}

void TSimpleTextDialog::CreateForm()
{
    auto *form = AdoptFormModel<TSimpleTextDialog_Form>(TSimpleTextDialog::staticClass());
    // The flag may have been set before there was a form to show it.
    form->SetNew(m_new);
}

TSimpleTextDialog_Form *TSimpleTextDialog::TextForm()
{
    return dynamic_cast<TSimpleTextDialog_Form *>(GetForm());
}

QString TSimpleTextDialog::Text()
{
    TSimpleTextDialog_Form *form = TextForm();
    return form ? form->EditText() : QString();
}

void TSimpleTextDialog::SetText(const QString &text)
{
    if (TSimpleTextDialog_Form *form = TextForm()) {
        form->SetEditText(text);
        form->ModelChanged();
    }
}

void TSimpleTextDialog::fillStyles()
{
    TSimpleTextDialog_Form *form = TextForm();
    if (!form)
        return;
    std::vector<TSimpleTextDialog_Form::StyleEntry> entries;
    // Children of other classes are passed over, so an entry's index need not be the child's index
    // in the styles.
    if (TTextStyles *styles = m_styly.get())
        for (TElement *e : styles->Children())
            if (auto *style = dynamic_cast<TTextStyle *>(e))
                entries.push_back({style->Druh, QString::number(style->Druh) + QLatin1Char(' ') + style->GetName()});
    form->SetStyleEntries(std::move(entries));
}

void TSimpleTextDialog::SetStyly(TTextStyles *styles)
{
    m_styly = styles;
    // Filling clears the choice, so the kept code has to be selected again afterwards.
    fillStyles();
    if (m_styl > 0)
        SetStyl(m_styl);
    if (TSimpleTextDialog_Form *form = TextForm())
        form->ModelChanged();
}

int TSimpleTextDialog::Styl()
{
    // The choice in the list wins over the kept code and replaces it. With a typed text the index
    // is -1 and the last code is returned.
    if (TSimpleTextDialog_Form *form = TextForm(); form && form->StyleIndex() >= 0)
        m_styl = form->StyleEntries()[size_t(form->StyleIndex())].code;
    return m_styl;
}

void TSimpleTextDialog::SetStyl(int code)
{
    m_styl = code;
    TSimpleTextDialog_Form *form = TextForm();
    if (!form)
        return;
    const auto &entries = form->StyleEntries();
    int index = -1;
    // The first entry wins when two styles share a code. With entries 3 and 5, code 7 finds none:
    // the edit field shows "7" and Styl still returns 7.
    for (size_t i = 0; i < entries.size() && index < 0; ++i)
        if (entries[i].code == code)
            index = int(i);
    if (index >= 0)
        form->ChooseStyle(index);
    else
        form->TypeStyleText(QString::number(code));
    form->ModelChanged();
}

void TSimpleTextDialog::SetNew(bool on)
{
    m_new = on;
    if (TSimpleTextDialog_Form *form = TextForm()) {
        form->SetNew(on);
        form->ModelChanged();
    }
}

} // namespace pluvo
