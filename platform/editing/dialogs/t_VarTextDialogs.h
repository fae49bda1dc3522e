#pragma once

// Two small tools that let the person retype texts in a form, each making
// its form for one run, showing it modally and freeing it:
// - TVarTextDialog: the texts that are children of its input (a map
//   sheet's variable texts) in a grid of names and wordings;
// - TD_TxtBlkTool: the lines of one text block in a memo.
// The forms here are models without windows; the desktop installs their
// windows (ui/), and without one the modal answerer answers them.

#include "platform/core/tools/t_Tool.h"
#include "platform/forms/t_FormTool.h"

#include <QFont>

#include <array>
#include <functional>
#include <vector>

namespace pluvo {

class TText;

// The variable-texts form: a grid of two columns (names, texts), no fixed
// rows, nine rows at first, cells editable; a header above it whose
// section boundaries set the columns' widths; "Potvrzení" (1) and
// "Storno" (2); a pop-up menu item "Nastavení písma" for the grid's font.
class Tf_AskForText : public TPLUVOForm {
    PLUVO_CLASS(Tf_AskForText, TPLUVOForm)
public:
    static constexpr int kFirstRows = 9;
    static constexpr int kNameWidth = 100;
    static constexpr int kTextWidth = 140;

    Tf_AskForText();

    int RowCount() const { return int(m_cells.size()); }
    // Grows or shrinks the grid; new rows are empty.
    void SetRowCount(int rows);
    // A cell's text; empty outside the grid.
    QString Cell(int row, int column) const;
    // Writing outside the grid changes nothing.
    void SetCell(int row, int column, const QString &text);
    int ColumnWidth(int column) const { return column == 0 ? m_nameWidth : column == 1 ? m_textWidth : 0; }
    // A header section dragged: the grid column of that section takes the
    // width.
    void SectionResized(int section, int width);
    // The grid resized to a client width: the text column takes what the
    // name column leaves.
    void GridResized(int clientWidth);
    QFont GridFont() const { return m_gridFont; }
    void SetGridFont(const QFont &font) { m_gridFont = font; }
    // "Nastavení písma": the font chooser offered the grid's font; a
    // confirmed choice becomes the grid's font. True when it did.
    bool ChooseGridFont();

    // The window showing the model reads it again (a window overrides).
    virtual void ModelChanged() {}

    // The desktop's font dialog: the font offered in, the chosen one out;
    // true when the person confirmed.
    using FontChooser = std::function<bool(QFont &font)>;
    static void SetFontChooser(FontChooser chooser);

private:
    std::vector<std::array<QString, 2>> m_cells;
    int m_nameWidth = kNameWidth;
    int m_textWidth = kTextWidth;
    QFont m_gridFont;
};

class TVarTextDialog : public TTool {
    PLUVO_CLASS(TVarTextDialog, TTool)
public:
    // The input's children, in order; 0 without an input.
    int TextCount() const;
    // The i-th child as a text; none outside the range or for a child
    // that is no text.
    TText *GetText(int index) const;
    QString GetTextName(int index) const;
    QString GetTextString(int index) const;
    void SetTextString(int index, const QString &text);

    // Nothing without texts. Otherwise the form shows one row per text
    // (at least nine rows), names and wordings; on "Potvrzení" every text
    // takes the wording of its row (names typed are ignored).
    void DoIt() override;

    // The window of the form; none (or a factory answering none): the
    // plain model.
    using FormFactory = std::function<Tf_AskForText *()>;
    static void SetFormFactory(FormFactory factory);
};

// The text-block form: the memo of the lines, OK (1) and Cancel (2).
class TD_txtblkForm : public TPLUVOForm {
    PLUVO_CLASS(TD_txtblkForm, TPLUVOForm)
public:
    QStringList MemoLines() const { return m_lines; }
    void SetMemoLines(const QStringList &lines) { m_lines = lines; }
    virtual void ModelChanged() {}

private:
    QStringList m_lines;
};

class TD_TxtBlkTool : public TTool {
    PLUVO_CLASS(TD_TxtBlkTool, TTool)
public:
    // Nothing unless the input is a text block. The memo shows its lines
    // under the block's name; on OK the block's lines become the memo's,
    // in the order typed (the list is no longer kept sorted).
    void DoIt() override;

    using FormFactory = std::function<TD_txtblkForm *()>;
    static void SetFormFactory(FormFactory factory);
};

} // namespace pluvo
