#pragma once

// The line dialog of TopoL line layers: the line dialog's length, vertex
// count, snap settings and result buttons, and the TopoL attributes of the
// line: the kind chosen from the catalogue's line kinds, the colour code,
// the symbol, the precision and extra named properties. A plain line
// geometry is wrapped in a new TopoL line element, handed out as Output.
//
// Attributes are written for results 1, 3, 4, 5, 6 and 9 (never for 2, 7
// or 8). A colour field holding no number keeps the line's colour, and a
// symbol above 32767 (the 16 bits a line holds) is refused with a message
// and the line keeps its symbol.

#include "platform/core/elements/ChildField.h"
#include "platform/editing/dialogs/TopolAttributeFields.h"
#include "platform/editing/dialogs/t_LineDialogs.h"

namespace pluvo {

class TIntegerListElement;
class TTopolLineElement;

class TTopolLineDialog_Form : public TLineDialog_Form {
    PLUVO_CLASS(TTopolLineDialog_Form, TLineDialog_Form)
public:
    TopolAttributeFields Topol;
    // The kind list index recorded at the last kind change.
    int DruhIndex() const { return m_druhIndex; }
    void SetDruhIndex(int index) { m_druhIndex = index; }

private:
    int m_druhIndex = 0;
};

class TTopolLineDialog : public TLineDialog {
    PLUVO_CLASS(TTopolLineDialog, TLineDialog)
public:
    void CreateForm() override;
    TTopolLineDialog_Form *TLForm();

    // The codes offered as a comma list; "ALL" (any case) offers every
    // line kind. Parts that are no integers are skipped.
    QString DruhyList() const;
    void SetDruhyList(const QString &value);
    int ActiveDruhIndex() const;
    void SetActiveDruhIndex(int index);
    int Presnost() const { return m_presnost; }
    void SetPresnost(int value) { m_presnost = value; }
    QString DynamicProps() const { return m_dynamicProps; }
    void SetDynamicProps(const QString &names) { m_dynamicProps = names; }
    // The code of the kind at DruhIndex, else the number the selected
    // entry's text holds (0 when none).
    int ActiveDruh() const;
    QString ActiveDruhText() const;

    // The codes offered, made on first use.
    TIntegerListElement *Druhy();

    void DoIt() override;

    // The list's change event: records the index and shows the selected
    // kind's colour and symbol.
    void KindChanged();

private:
    void ColorPanelClicked();
    // Writes the form's attributes into the line; false when the symbol
    // was refused.
    void writeFromForm(TTopolLineElement *line, TTopolDruhy *catalogue);

    ChildField<TIntegerListElement> m_druhy;
    // A line made for a plain geometry, until the next run.
    ChildField<TTopolLineElement> m_created;
    int m_activeDruhIndex = 0;
    int m_presnost = 0;
    QString m_dynamicProps;
};

} // namespace pluvo
