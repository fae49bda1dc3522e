/*
 * Runs two small modal editors: a grid with the name and wording of each text in an entity, and a
 * memo with the lines of a text block. Both tools follow the same path: take a form from the
 * registered factory or a plain model, fill it, call ModelChanged, run it, and write back only
 * when the result is 1. The input may vanish during the modal run, so it is held weakly and looked
 * up again before writing. The factories and the font chooser are shared by the whole program.
 */
#include "platform/editing/dialogs/t_VarTextDialogs.h"

#include "platform/core/elements/WeakRef.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/display/annotations/e_Annotations.h"
#include "platform/geometry/shapes/e_RectElements.h"

#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(Tf_AskForText, TPLUVOForm, "t_VarTextDialogs")
PLUVO_DEFINE_CLASS_NOPROPS(TVarTextDialog, TTool, "t_VarTextDialogs")
PLUVO_DEFINE_CLASS_NOPROPS(TD_txtblkForm, TPLUVOForm, "t_VarTextDialogs")
PLUVO_DEFINE_CLASS_NOPROPS(TD_TxtBlkTool, TTool, "t_VarTextDialogs")

namespace {

Tf_AskForText::FontChooser &varTextFontChooser()
{
    // A static inside a function is built at the first call, so a setter can be called during
    // start-up whatever the order in which other statics are built.
    static Tf_AskForText::FontChooser chooser;
    return chooser;
}

TVarTextDialog::FormFactory &varTextFormFactory()
{
    static TVarTextDialog::FormFactory factory;
    return factory;
}

TD_TxtBlkTool::FormFactory &textBlockFormFactory()
{
    static TD_TxtBlkTool::FormFactory factory;
    return factory;
}

// The factory's form, else the plain model.
template <class Form> std::unique_ptr<Form> varTextMakeForm(const std::function<Form *()> &factory)
{
    // An empty factory and one that returns null both lead to the plain model. The caller owns the
    // form either way, and it is freed when the run ends.
    Form *made = factory ? factory() : nullptr;
    return std::unique_ptr<Form>(made ? made : new Form);
}

} // namespace

// ------------------------------------------------------------- grid form

Tf_AskForText::Tf_AskForText()
{
    SetCaption(QStringLiteral("Nastavení proměnných textů"));
    m_gridFont.setBold(true);
    SetRowCount(kFirstRows);
}

void Tf_AskForText::SetRowCount(int rows)
{
    // Resizing keeps the cells of the rows that remain; new rows are empty and a negative count
    // gives none.
    m_cells.resize(size_t(std::max(rows, 0)));
}

QString Tf_AskForText::Cell(int row, int column) const
{
    // Column 0 holds the name and column 1 the wording; other positions read as empty and ignore
    // writes.
    if (row < 0 || row >= RowCount() || column < 0 || column > 1)
        return {};
    return m_cells[size_t(row)][size_t(column)];
}

void Tf_AskForText::SetCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= RowCount() || column < 0 || column > 1)
        return;
    m_cells[size_t(row)][size_t(column)] = text;
}

void Tf_AskForText::SectionResized(int section, int width)
{
    if (section == 0)
        m_nameWidth = std::max(width, 0);
    else if (section == 1)
        m_textWidth = std::max(width, 0);
}

void Tf_AskForText::GridResized(int clientWidth)
{
    // The text column takes what the name column leaves: 400 wide with a name width of 150 gives
    // 250, and a grid narrower than the names gives 0.
    m_textWidth = std::max(clientWidth - m_nameWidth, 0);
}

bool Tf_AskForText::ChooseGridFont()
{
    // A copy is called, so replacing the chooser while it runs does not destroy the running one.
    const FontChooser chooser = varTextFontChooser();
    if (!chooser)
        return false;
    // The chooser works on a copy, so a cancelled choice leaves the grid's font as it was.
    QFont font = m_gridFont;
    WeakRef<Tf_AskForText> self(this);
    const bool chosen = chooser(font);
    if (!self.get() || !chosen)
        return false;
    m_gridFont = font;
    ModelChanged();
    return true;
}

void Tf_AskForText::SetFontChooser(FontChooser chooser)
{
    varTextFontChooser() = std::move(chooser);
}

// ------------------------------------------------------- variable texts

int TVarTextDialog::TextCount() const
{
    auto *input = dynamic_cast<TEntity *>(Input());
    return input ? input->GetCount() : 0;
}

TText *TVarTextDialog::GetText(int index) const
{
    auto *input = dynamic_cast<TEntity *>(Input());
    if (!input || index < 0 || index >= input->GetCount())
        return nullptr;
    // An element that is no text gives null but still counts in TextCount, so rows and element
    // indices stay equal.
    return dynamic_cast<TText *>(input->Get(index));
}

QString TVarTextDialog::GetTextName(int index) const
{
    TText *text = GetText(index);
    return text ? text->GetName() : QString();
}

QString TVarTextDialog::GetTextString(int index) const
{
    TText *text = GetText(index);
    return text ? text->Text() : QString();
}

void TVarTextDialog::SetTextString(int index, const QString &value)
{
    if (TText *text = GetText(index))
        text->SetText(value);
}

void TVarTextDialog::SetFormFactory(FormFactory factory)
{
    varTextFormFactory() = std::move(factory);
}

void TVarTextDialog::DoIt()
{
    const int count = TextCount();
    if (count == 0)
        return;
    std::unique_ptr<Tf_AskForText> form = varTextMakeForm(varTextFormFactory());
    // The grid only grows here; fewer texts leave empty rows at the end.
    if (count > Tf_AskForText::kFirstRows)
        form->SetRowCount(count);
    for (int i = 0; i < count; ++i) {
        form->SetCell(i, 0, GetTextName(i));
        form->SetCell(i, 1, GetTextString(i));
    }
    form->ModelChanged();
    WeakRef<TVarTextDialog> self(this);
    const int result = form->ShowModal();
    // The texts are looked up again: the modal run may have freed the
    // tool, its input or some of the texts.
    if (!self.get() || result != 1)
        return;
    // Rows match texts by index. If 5 were shown and 3 remain, 3 are written; texts added
    // meanwhile have no row and are left alone.
    const int now = std::min(count, TextCount());
    for (int i = 0; i < now; ++i)
        SetTextString(i, form->Cell(i, 1));
}

// ------------------------------------------------------------ text block

void TD_TxtBlkTool::SetFormFactory(FormFactory factory)
{
    textBlockFormFactory() = std::move(factory);
}

void TD_TxtBlkTool::DoIt()
{
    auto *block = dynamic_cast<TTextBlock *>(Input());
    if (!block)
        return;
    std::unique_ptr<TD_txtblkForm> form = varTextMakeForm(textBlockFormFactory());
    form->SetMemoLines(block->LineTexts());
    form->SetCaption(block->GetName());
    form->ModelChanged();
    // The block is held and not the tool, because nothing after the run uses the tool's members.
    WeakRef<TTextBlock> held(block);
    const int result = form->ShowModal();
    block = held.get();
    if (!block || result != 1)
        return;
    // Sorting goes off before the lines are added, so that they keep the memo's order.
    block->SetSorted(false);
    TStringListElement *lines = block->Lines();
    // The lines are replaced as a whole, so an empty memo leaves the block without lines.
    lines->FreeAll();
    for (const QString &line : form->MemoLines())
        lines->AddString(line);
}

} // namespace pluvo
