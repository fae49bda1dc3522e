/*
 * Edits the TopoL attributes of a line through a form whose kind list is filled from the
 * catalogue. DoIt loads the line's values into the form, or wraps a plain geometry in a new line,
 * runs the line dialog and writes back only for the results that store. An OnUserLineDialog
 * handler replaces the form as the source of the values, which then travel in a
 * UserLineDialogValues. The kind is held twice, as the list's selection and as the form's
 * DruhIndex; ActiveDruh reads the latter, so whoever selects an entry must record it as well.
 */
#include "platform/editing/dialogs/t_TopolLineDialog.h"

#include "platform/core/values/e_ListElements.h"
#include "platform/editing/dialogs/t_ColorDialogs.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TTopolLineDialog_Form, TLineDialog_Form, "t_TopolLineDialog")
PLUVO_DEFINE_CLASS(TTopolLineDialog, TLineDialog, "t_TopolLineDialog")

namespace {

// The results after which the attributes are written.
bool topolLineResultWrites(int result)
{
    // Results not listed here leave the line untouched, even when the user has changed fields in
    // the form.
    switch (result) {
    case ldStore:
    case ldDeleteLine:
    case ldDeletePoint:
    case ldClose:
    case ldContinue:
    case ldSwap:
        return true;
    default:
        return false;
    }
}

} // namespace

void TTopolLineDialog::declareProperties(PropertyTable<TTopolLineDialog> &t)
{
    t.add("DruhyList", &Self::DruhyList, &Self::SetDruhyList);
    t.add("ActiveDruhIndex", &Self::ActiveDruhIndex, &Self::SetActiveDruhIndex);
    t.add("Presnost", &Self::Presnost, &Self::SetPresnost);
    t.add("DynamicProps", &Self::DynamicProps, &Self::SetDynamicProps);
    t.readOnly("ActiveDruh", &Self::ActiveDruh);
    t.readOnly("ActiveDruhText", &Self::ActiveDruhText);
}

void TTopolLineDialog::CreateForm()
{
    TPLUVOForm *made = FormFromFactory(&TTopolLineDialog::staticClass());
    auto *form = dynamic_cast<TTopolLineDialog_Form *>(made);
    if (!form) {
        // A factory form of another class cannot hold the TopoL fields, so it is freed and the
        // plain model takes its place. Without a factory form this deletes null, which does
        // nothing.
        delete made;
        form = new TTopolLineDialog_Form;
    }
    AdoptDialogForm(form);
    // The callbacks are stored in the form and may be called when the dialog is gone, so they hold
    // a weak reference instead of the bare pointer.
    WeakRef<TTopolLineDialog> self(this);
    form->Topol.OnKindChange = [self] {
        if (TTopolLineDialog *dialog = self.get())
            dialog->KindChanged();
    };
    form->Topol.OnColorClick = [self] {
        if (TTopolLineDialog *dialog = self.get())
            dialog->ColorPanelClicked();
    };
}

TTopolLineDialog_Form *TTopolLineDialog::TLForm()
{
    return dynamic_cast<TTopolLineDialog_Form *>(GetForm());
}

TIntegerListElement *TTopolLineDialog::Druhy()
{
    return m_druhy.getOrCreate(*this, QStringLiteral("Druhy"));
}

QString TTopolLineDialog::DruhyList() const
{
    return JoinIntegerList(m_druhy.get());
}

void TTopolLineDialog::SetDruhyList(const QString &value)
{
    // "ALL" is a mode of filling and is not parsed as codes, so the codes held in Druhy stay as
    // they were.
    const bool all = value.trimmed().toUpper() == QLatin1String("ALL");
    if (!all)
        Druhy()->SetValuesString(value);
    TTopolDruhy *catalogue = FindTopolDruhy();
    TTopolLineDialog_Form *form = TLForm();
    // Without a catalogue or a form only the codes are kept; the list is not filled.
    if (!catalogue || !form)
        return;
    form->Topol.FillKinds(catalogue->L(), all, *Druhy());
    // Filling comes before selecting, because the index, perhaps set before the list had entries,
    // refers to the filled list.
    form->Topol.SelectKind(m_activeDruhIndex);
    KindChanged();
}

int TTopolLineDialog::ActiveDruhIndex() const
{
    auto *form = dynamic_cast<TTopolLineDialog_Form *>(Form());
    // Without a form the answer is -1, not the index kept for a later fill.
    return form ? form->Topol.SelectedKind() : -1;
}

void TTopolLineDialog::SetActiveDruhIndex(int index)
{
    m_activeDruhIndex = index;
    if (auto *form = dynamic_cast<TTopolLineDialog_Form *>(Form())) {
        form->Topol.SelectKind(index);
        KindChanged();
    }
}

int TTopolLineDialog::ActiveDruh() const
{
    auto *form = dynamic_cast<TTopolLineDialog_Form *>(Form());
    if (!form)
        return 0;
    // A bare entry has no kind behind it, so its text is read instead: "57" gives 57, and text
    // that is no number gives 0.
    if (const TTopolDruh *kind = form->Topol.KindAt(form->DruhIndex()))
        return kind->KOD();
    return form->Topol.SelectedText().trimmed().toInt();
}

QString TTopolLineDialog::ActiveDruhText() const
{
    auto *form = dynamic_cast<TTopolLineDialog_Form *>(Form());
    return form ? form->Topol.SelectedText() : QString();
}

void TTopolLineDialog::KindChanged()
{
    TTopolLineDialog_Form *form = TLForm();
    if (!form || form->Topol.Kinds().isEmpty())
        return;
    // The index is recorded before the window is told, so a window that asks for ActiveDruh while
    // rereading gets the new kind.
    form->SetDruhIndex(form->Topol.SelectedKind());
    form->Topol.ShowKind(form->Topol.KindAt(form->Topol.SelectedKind()));
    form->ModelChanged();
}

void TTopolLineDialog::ColorPanelClicked()
{
    TTopolLineDialog_Form *form = TLForm();
    if (!form)
        return;
    // A colour field without a number opens the picker at code 0.
    const int code = PickColorCode(form, form->Topol.ColorCode().value_or(0));
    // The form is looked up again, since it may have gone while the picker was open.
    if ((form = TLForm()))
        form->Topol.SetColorText(QString::number(code));
}

void TTopolLineDialog::DoIt()
{
    // The input is the output by default; only a geometry wrapped below replaces it.
    SetOutput(Input());
    TTopolDruhy *catalogue = FindTopolDruhy();
    TTopolLineDialog_Form *form = TLForm();
    if (!form)
        return;
    const QStringList names = m_dynamicProps.split(QLatin1Char(','), Qt::SkipEmptyParts);
    form->Topol.SetDynamicNames(names);

    TTopolLineElement *line = ElementAs<TTopolLineElement>(Input());
    UserLineDialogValues values;
    double length = 0;
    int count = 0;
    if (line) {
        if (auto *polyline = ElementAs<TPolyLineElement>(line->Geometry())) {
            length = polyline->Length();
            count = polyline->CoordsCount();
        }
        values.druh = line->Druh();
        values.barva = line->Barva();
        values.znacka = line->Znacka();
        values.presnost = line->Presnost();
        // With a handler set the values go through the struct, so the kind list needs no entry for
        // this line.
        if (!OnUserLineDialog && catalogue) {
            // The search sets the catalogue's current kind, which ActualDruh reads next; the two
            // calls belong together.
            catalogue->SetFindLDruhKod(line->Druh());
            TopolAttributeFields &fields = form->Topol;
            int entry = -1;
            if (TTopolDruh *kind = catalogue->ActualDruh()) {
                // A kind outside the offered codes is added to the list, so that the line's own
                // kind can be shown and stored again unchanged.
                entry = fields.IndexOfKind(kind);
                if (entry < 0)
                    entry = fields.AddKind(kind->ListText(), kind);
            } else {
                // A kind missing from the catalogue keeps its own code.
                const QString bare = QString::number(line->Druh());
                entry = fields.IndexOfText(bare);
                if (entry < 0)
                    entry = fields.AddKind(bare, nullptr);
            }
            fields.SelectKind(entry);
            // The index is recorded directly and not through KindChanged, which would show the
            // kind's default colour and symbol. The line's own values are filled in below.
            form->SetDruhIndex(entry);
        }
        form->Topol.SetColorText(line->GetPropertyStringByName(QStringLiteral("Barva")));
        form->Topol.SetAtrPuv(line->Presnost());
        form->Topol.SetZnacka(line->Znacka());
        form->Topol.ReadGrid(line);
    } else {
        auto *geometry = ElementAs<TGeometry>(Input());
        if (!geometry)
            return;
        auto *created = new TTopolLineElement;
        created->SetGeometry(geometry);
        // The dialog owns the wrapper through this field, and the next wrapped geometry takes its
        // place.
        m_created.replace(*this, created);
        line = created;
        SetOutput(created);
        if (auto *polyline = ElementAs<TPolyLineElement>(geometry)) {
            length = polyline->Length();
            count = polyline->CoordsCount();
        }
        // A new line starts with the precision kept in the dialog, which writeFromForm updates at
        // each store.
        form->Topol.SetAtrPuv(m_presnost);
    }
    // With nothing selected the first entry is taken, and KindChanged then supplies its colour and
    // symbol.
    if (form->Topol.SelectedKind() < 0) {
        form->Topol.SelectKind(0);
        form->SetDruhIndex(0);
        KindChanged();
    }

    // Copied before the run, which may change values, so that the comparison at the end has the
    // starting state.
    const UserLineDialogValues old = values;
    values.druhyList = DruhyList();
    WeakRef<TTopolLineDialog> self(this);
    // The run may free the dialog or the line, so both are checked before either is used again.
    WeakRef<TTopolLineElement> lineRef(line);
    RunLineDialog(length, count, values);
    if (!self.get() || !(line = lineRef.get()) || !topolLineResultWrites(Result()))
        return;
    if (OnUserLineDialog) {
        // The casts narrow the handler's numbers to what a line holds: 16 bits for kind, colour
        // and symbol, 8 for the precision.
        line->SetDruh(qint16(values.druh));
        line->SetBarva(qint16(values.barva));
        line->SetZnacka(qint16(values.znacka));
        line->SetPresnost(quint8(values.presnost));
    } else {
        writeFromForm(line, catalogue);
    }
    // The line is read back rather than the form, so a refused symbol does not count as a change.
    if (line->Druh() != old.druh || line->Barva() != old.barva || line->Znacka() != old.znacka ||
        line->Presnost() != old.presnost)
        SetModified(true);
}

void TTopolLineDialog::writeFromForm(TTopolLineElement *line, TTopolDruhy *catalogue)
{
    TTopolLineDialog_Form *form = TLForm();
    if (!form)
        return;
    const TopolAttributeFields &fields = form->Topol;
    // A caption holding no number keeps the line's colour.
    if (const std::optional<int> code = fields.ColorCode())
        line->SetBarva(qint16(*code));
    // Remembered as the starting precision of the next new line.
    m_presnost = fields.AtrPuv();
    line->SetPresnost(quint8(fields.AtrPuv()));
    // A symbol of 40000 would wrap to a negative number in 16 bits, so it is refused; the other
    // attributes are still written.
    if (fields.Znacka() > std::numeric_limits<qint16>::max())
        port::host().showMessage(QStringLiteral("Značku %1 nelze uložit, linie smí mít značku nejvýše 32767; "
                                                "linie si ponechává značku %2.")
                                     .arg(fields.Znacka())
                                     .arg(line->Znacka()));
    else
        line->SetZnacka(qint16(fields.Znacka()));
    // With no entry to take it from (no line kinds at all) the kind stays.
    if (catalogue && !fields.Kinds().isEmpty())
        line->SetDruh(qint16(ActiveDruh()));
    fields.WriteGrid(line);
}

} // namespace pluvo
