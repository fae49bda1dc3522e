/*
 * Fills the form model from the input area, the frames and the dialog's flags, runs the window
 * through the base class and, when it closes with tezStore, writes the typed values to a map
 * element. Dialog and form meet through control names: the constructor sets the first texts, DoIt
 * those of the current area, and store reads the same names back. Deleting the area and moving its
 * border are left to the caller, which learns of them from the result. The hatch pictures are
 * drawn on the first run that needs them and kept with the dialog.
 */
#include "gis/forest-editing/editors/t_TezPDialog.h"

#include "gis/models/forest/build/e_ForestMapElements.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/display/areas/AreaInterprets.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"
#include "platform/display/symbology/AreaSymbols.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <QCoreApplication>
#include <QDir>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TTezPDialog_Form, TPLUVOForm, "t_TezPDialog")
PLUVO_DEFINE_CLASS_NOPROPS(TPrepareARESymbols, TTool, "t_TezPDialog")
PLUVO_DEFINE_CLASS(TTezPDialog, TPluvoDialog, "t_TezPDialog")

namespace {

// "0.####": at most four decimals, no trailing zeros, the program's
// decimal separator.
QString tezAreaText(double value)
{
    QString text = FormatFloatWidth(0, 4, value);
    const QChar separator = ProgramDecimalSeparator();
    // Zeros are cut only behind a separator, or 100 would shrink to 1. So 1.5000 becomes 1.5, and
    // 2.0000 loses its zeros and then the separator, leaving 2.
    if (text.contains(separator)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(1);
    }
    // A tiny negative value rounds to zero but may keep its sign, which is dropped here.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The controls the felling variant asks besides the hatch.
const char *const tezFellingControls[] = {"b_SetArea", "ed_Nalehavost", "ed_Zpusob", "ed_Area",
                                          "l_Zpusob",  "l_Nalehavost",  "l_Vymera"};

} // namespace

// ----------------------------------------------------------------- form

TTezPDialog_Form::TTezPDialog_Form()
{
    SetWidth(235);
    SetHeight(212);
    SetText(QStringLiteral("l_Area"), QStringLiteral("00000000"));
    SetText(QStringLiteral("l_Skupina"), QStringLiteral("12345 "));
    SetText(QStringLiteral("l_Zpusob"), QStringLiteral("Způsob"));
    SetText(QStringLiteral("l_Nalehavost"), QStringLiteral("Naléhavost"));
    SetText(QStringLiteral("l_Vymera"), QStringLiteral("Výměra"));
    SetText(QStringLiteral("b_SetArea"), QStringLiteral("..."));
    SetHint(QStringLiteral("b_SetArea"), QStringLiteral("Znovu nastaví výměru dle porostní skupiny nebo plochy"));
    SetText(QStringLiteral("b_SLU"), QStringLiteral("Hranici do SLU"));
    SetText(QStringLiteral("cb_SRFPictures"), QStringLiteral("Šrafy graficky"));
    SetText(QStringLiteral("cb_ReturnLines"), QStringLiteral("Po zrušení vrátit linie"));
    SetText(QStringLiteral("b_Delete"), QStringLiteral("Zrušit plochu"));
    SetText(QStringLiteral("b_OK"), QStringLiteral("&OK"));
    SetText(QStringLiteral("b_Storno"), QStringLiteral("&Storno"));
    SetControlVisible(QStringLiteral("ComboSRF"), false);
}

void TTezPDialog_Form::SetAreaClick()
{
    // SetCarryArea ignores the value it is given, so the write itself is the request and the text
    // TRUE carries no meaning. A form that no TTezPDialog runs does nothing.
    if (auto *dialog = dynamic_cast<TTezPDialog *>(Tool()))
        dialog->SetPropertyStringByName(QStringLiteral("CARRYAREA"), QStringLiteral("TRUE"));
}

// ------------------------------------------------------- symbol codes

void TPrepareARESymbols::FillARESymbolsList(QStringList &codes)
{
    TPlosneZnacky library;
    library.CreateAll(QDir(ServiceDirectory()).filePath(QStringLiteral("Srafy.txt")));
    library.VratListKodu(codes);
}

// One element and one device are reused for all codes. While each drawing yields a bitmap, the
// picture of codes[i] stands at index i + 1, behind the black one, which matches the item list
// built in prepareHatchControls: three codes give four pictures and four items.
std::vector<QImage> TPrepareARESymbols::SymbolPictures(const QStringList &codes, int width, int height)
{
    std::vector<QImage> pictures;
    if (codes.isEmpty() || width <= 0 || height <= 0)
        return pictures;
    QImage black(width, height, QImage::Format_RGB32);
    black.fill(Qt::black);
    pictures.push_back(black);

    TBitmapDevice device;
    device.Page()->SetColor(0xF0F0F0);
    device.SetBitmapWidth(width);
    device.SetBitmapHeight(height);
    TPageProjection *projection = device.Projection();
    projection->ChangeProjection(TDoubleCoord{0, 0}, device.Page(), 15000);
    projection->SetVirtualScale(5000);
    // The view is read after the bitmap's size and the scale are set, because the rectangle built
    // from its corners has to fill the picture to the edges.
    const TDoubleRect view = projection->GetModelView();
    auto *area = new TAreaElement;
    area->AddXY(view.MinX, view.MinY);
    area->AddXY(view.MaxX, view.MinY);
    area->AddXY(view.MaxX, view.MaxY);
    area->AddXY(view.MinX, view.MaxY);
    area->RecalculateRect();
    Tgis_UserAreaElement element;
    element.SetGeometry(area);
    Tgis_UserAreaElementInterpret renderer;
    renderer.Reset(&device);
    // The symbols are read once before the loop; each pass then changes only the element's Znacka.
    renderer.ReadAllSymbols();
    renderer.SetInput(&element);
    StartProgress(QStringLiteral("Prepare Symbols"), 0, int(codes.size()) - 1);
    for (int i = 0; i < codes.size(); ++i) {
        SetProgress(i);
        if (i > 0)
            SetProgressText(codes[i - 1]);
        // Keeps the program responsive during a long library, but handlers of other events can run
        // in the middle of the loop.
        QCoreApplication::processEvents();
        bool ok = false;
        const int code = codes[i].toInt(&ok);
        element.SetZnacka(ok ? code : 1);
        // The device still holds the previous hatch, which would show through the next one.
        device.Clear();
        renderer.DoIt();
        if (const QImage *bitmap = device.Bitmap())
            pictures.push_back(bitmap->convertToFormat(QImage::Format_RGB32));
    }
    EndProgress();
    // The element lives on this function's stack, so the renderer lets go of it before closing.
    renderer.SetInput(nullptr);
    renderer.Close();
    return pictures;
}

// --------------------------------------------------------------- dialog

void TTezPDialog::declareProperties(PropertyTable<TTezPDialog> &t)
{
    t.add("BigFrame", &Self::BigFrame, &Self::SetBigFrame);
    t.add("Frame", &Self::Frame, &Self::SetFrame);
    t.add("SRFOnly", &Self::SRFOnly, &Self::SetSRFOnly);
    t.add("CarryAreaFromFrame", &Self::CarryAreaFromFrame, &Self::SetCarryAreaFromFrame);
    t.add("FrameAreaPropertyName", &Self::FrameAreaPropertyName, &Self::SetFrameAreaPropertyName);
    // CarryArea is a command rather than a state: its getter returns false whatever was written,
    // so there is nothing to store.
    t.add("CarryArea", &Self::CarryArea, &Self::SetCarryArea).stored(false);
    t.add("ReturnLines", &Self::ReturnLines, &Self::SetReturnLines);
    t.add("SRFPictures", &Self::SRFPictures, &Self::SetSRFPictures);
    t.add("BordToSluAllow", &Self::BordToSluAllow, &Self::SetBordToSluAllow);
}

void TTezPDialog::CreateForm()
{
    auto *form = AdoptFormModel<TTezPDialog_Form>(TTezPDialog::staticClass());
    form->SetIsPossibleToClose(false);
}

TTezPDialog_Form *TTezPDialog::TezForm()
{
    // Null without a form and also for a form of another class, so callers test the result.
    return dynamic_cast<TTezPDialog_Form *>(GetForm());
}

TGeometryElement *TTezPDialog::Skupina() const
{
    return ElementAs<TGeometryElement>(BigFrame());
}

// Tells a bare area from a map object. For a bare area existing stays null, which makes DoIt treat
// it as new; for an object the area is its geometry, and existing is set if the object is a
// Tgis_ForestUnit. Null comes back when there is no area, even if existing was set.
TAreaElement *TTezPDialog::inputArea(Tgis_ForestUnit **existing) const
{
    if (existing)
        *existing = nullptr;
    TElement *input = Input();
    if (auto *area = ElementAs<TAreaElement>(input))
        return area;
    if (auto *object = ElementAs<TGeometryElement>(input)) {
        if (existing)
            *existing = ElementAs<Tgis_ForestUnit>(object);
        return ElementAs<TAreaElement>(object->Geometry());
    }
    return nullptr;
}

void TTezPDialog::showNewArea(TTezPDialog_Form &form, TAreaElement *area)
{
    if (m_srfOnly)
        return;
    // Stays empty when the area is to be carried but the frame is not an area, so the field is
    // cleared rather than filled with the drawn size.
    QString text;
    if (m_carryAreaFromFrame) {
        if (auto *frame = ElementAs<TAreaElement>(Frame()))
            text = FloatToText(frame->FixedArea());
    } else {
        // The official area is shown in hectares: 12345 square metres give 1.2345.
        text = tezAreaText(area->GetArea() / 10000.0);
    }
    form.SetText(QStringLiteral("ed_Area"), text);
}

// Proposes the area as for a new element, so on an existing one it replaces the shown FixedArea.
// Only the form's text changes; the geometry gets the value in store.
void TTezPDialog::SetCarryArea(bool)
{
    TTezPDialog_Form *form = TezForm();
    if (!form)
        return;
    if (TAreaElement *area = inputArea())
        showNewArea(*form, area);
    else
        form->SetText(QStringLiteral("ed_Area"), QStringLiteral("000"));
    QCoreApplication::processEvents();
}

// Runs on each DoIt to show one of the two hatch fields, but fills the combo just once per dialog.
// An empty library also counts as prepared and is not read again.
void TTezPDialog::prepareHatchControls(TTezPDialog_Form &form)
{
    form.SetControlVisible(QStringLiteral("ed_Srafa"), !m_srfPictures);
    form.SetControlVisible(QStringLiteral("ComboSRF"), m_srfPictures);
    form.SetChecked(QStringLiteral("cb_SRFPictures"), m_srfPictures);
    if (!m_srfPictures || m_srfPrepared)
        return;
    // The picture combo starts with "1" on a black picture, then one item
    // per symbol code of the library.
    QStringList codes;
    TPrepareARESymbols prepare;
    prepare.FillARESymbolsList(codes);
    QStringList items;
    if (!codes.isEmpty())
        items << QStringLiteral("1") << codes;
    form.SetItems(QStringLiteral("ComboSRF"), items);
    m_srfImages = prepare.SymbolPictures(codes, 30, 20);
    // value(0) yields an empty text for an empty list, where indexing would be out of range.
    form.SetText(QStringLiteral("ComboSRF"), items.value(0));
    m_srfPrepared = true;
}

void TTezPDialog::DoIt()
{
    if (!GetForm())
        CreateForm();
    TTezPDialog_Form *form = TezForm();
    if (!form)
        return;
    form->SetControlVisible(QStringLiteral("b_SLU"), m_bordToSluAllow);
    if (!Input())
        return;
    prepareHatchControls(*form);
    for (const char *control : tezFellingControls)
        form->SetControlVisible(QString::fromLatin1(control), !m_srfOnly);
    Tgis_ForestUnit *existing = nullptr;
    TAreaElement *area = inputArea(&existing);
    if (!area)
        return;
    QString skupina = QStringLiteral("***");
    if (TElement *group = BigFrame()) {
        QStringList parts;
        // Empty properties are not skipped, so a missing one leaves an extra space in the joined
        // text.
        for (const char *name : {"LHC", "Oddeleni", "Dilec", "Porost"})
            parts << group->GetPropertyStringByName(QString::fromLatin1(name));
        parts << group->GetName();
        skupina = parts.join(QLatin1Char(' '));
    }
    form->SetText(QStringLiteral("l_Skupina"), skupina);
    // This label shows the area undivided, while ed_Area is in hectares: 12345 here stands beside
    // 1.2345 there.
    form->SetText(QStringLiteral("l_Area"), tezAreaText(area->GetArea()));
    form->SetChecked(QStringLiteral("cb_ReturnLines"), m_returnLines);
    const bool old = existing != nullptr;
    if (old) {
        if (!m_srfOnly) {
            // An existing element shows its stored official area, not one computed from the shape.
            form->SetText(QStringLiteral("ed_Area"), FloatToText(area->FixedArea()));
            form->SetText(QStringLiteral("ed_Nalehavost"), existing->GetPropertyStringByName(QStringLiteral("NALEHAVOST")));
            form->SetText(QStringLiteral("ed_Zpusob"), existing->GetPropertyStringByName(QStringLiteral("ZPUSOB")));
        }
        // The hatch goes to whichever field is in use. A new area sets neither, so the text left
        // from the previous run stays as the proposal.
        const QString hatch = existing->GetPropertyStringByName(QStringLiteral("ZNACKA"));
        form->SetText(m_srfPictures ? QStringLiteral("ComboSRF") : QStringLiteral("ed_Srafa"), hatch);
    } else {
        showNewArea(*form, area);
    }
    form->SetControlEnabled(QStringLiteral("b_Delete"), old);
    form->SetControlEnabled(QStringLiteral("cb_ReturnLines"), old);

    // Events run while the window is open and may delete the dialog, the area or the element. Weak
    // references reveal that afterwards, and the form is fetched anew for the same reason.
    const WeakRef<TTezPDialog> self(this);
    const WeakRef<TAreaElement> areaRef(area);
    const WeakRef<Tgis_ForestUnit> existingRef(existing);
    TPluvoDialog::DoIt();
    if (!self.get() || !(form = TezForm()))
        return;
    // Both check marks are kept whichever button closed the window. They are read before store,
    // which picks the hatch field by m_srfPictures.
    m_returnLines = form->Checked(QStringLiteral("cb_ReturnLines"));
    m_srfPictures = form->Checked(QStringLiteral("cb_SRFPictures"));
    // An element that vanished meanwhile must end the run here, since store would take the null
    // for a new area and make a second element.
    if (Result() != tezStore || !areaRef || (old && !existingRef))
        return;
    store(*form, areaRef.get(), existingRef.get());
}

void TTezPDialog::store(TTezPDialog_Form &form, TAreaElement *area, Tgis_ForestUnit *existing)
{
    Tgis_ForestUnit *element = existing;
    if (!element) {
        if (m_srfOnly)
            element = new TSRFPlocha;
        else
            element = new TTEZPlocha;
        element->SetGeometry(area);
        m_created.replace(*this, element);
    }
    SetOutput(element);
    if (!m_srfOnly) {
        // The official area belongs to the geometry, while urgency and method are properties of
        // the element.
        area->SetFixedArea(ParseFloatAnySeparator(form.Text(QStringLiteral("ed_Area"))));
        element->SetPropertyStringByName(QStringLiteral("NALEHAVOST"), form.Text(QStringLiteral("ed_Nalehavost")));
        element->SetPropertyStringByName(QStringLiteral("ZPUSOB"), form.Text(QStringLiteral("ed_Zpusob")));
    }
    // The form has no colour: a new area takes the felling areas', an
    // existing one keeps its own.
    if (!existing)
        element->SetPropertyStringByName(QStringLiteral("Barva"), QStringLiteral("15"));
    element->SetPropertyStringByName(
        QStringLiteral("ZNACKA"), form.Text(m_srfPictures ? QStringLiteral("ComboSRF") : QStringLiteral("ed_Srafa")));
}

} // namespace pluvo
