/*
 * Holds the annotations of a map, their leader lines and lost anchors, and also notes, point
 * elements and text blocks. A text annotation stores no text: the collection above it names a
 * class and a property, and the annotation goes from its first anchor to the labelled element and
 * reads the property there. The order of an annotation's children carries meaning, as a leader
 * line stands directly before its anchor. Text blocks and notes keep their lines in child lists
 * that are looked up or made on demand.
 */
#include "platform/display/annotations/e_Annotations.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/TextFile.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS(TGeometryAnnotationCollection, TGeometryElementCollection, "e_Annotations")
PLUVO_DEFINE_CLASS_NOPROPS(TGeometryAnnotation, TRectEntity, "e_Annotations")
PLUVO_DEFINE_CLASS(TAnnotationAbscissa, TRectEntity, "e_Annotations")
PLUVO_DEFINE_CLASS(TAnnotationLostAnchor, TOwnerElement, "e_Annotations")
PLUVO_DEFINE_CLASS(TGeometryTextAnnotation, TGeometryAnnotation, "e_Annotations")
PLUVO_DEFINE_CLASS(Tgis_Note, TPointElement, "e_Annotations")
PLUVO_DEFINE_CLASS(Tgis_PointElement, TPointElement, "e_Annotations")
PLUVO_DEFINE_CLASS(TTextBlock, TText, "e_Annotations")

// ------------------------------------------------------------ collection

void TGeometryAnnotationCollection::declareProperties(PropertyTable<TGeometryAnnotationCollection> &t)
{
    t.add("ElementClassName", &Self::ElementClassName, &Self::SetElementClassName);
    t.readOnly("ElementClass", &Self::ElementClassText);
    t.add("PropertyName", &Self::PropertyName, &Self::SetPropertyName);
    t.add("AltPropertyName", &Self::AltPropertyName, &Self::SetAltPropertyName);
    t.add("Style", &Self::Style, &Self::SetStyle);
    t.add("NoGeometry", &Self::NoGeometry, &Self::SetNoGeometry);
    t.add("ByText", &Self::ByText, &Self::SetByText);
    t.add("GProperty", &Self::GProperty, &Self::SetGProperty);
    t.add("Error", &Self::Error, &Self::SetError);
}

// The name is kept even when no such class is registered; then the class is null and Error becomes
// 1. Annotations that need the class to find their element then have an empty text.
void TGeometryAnnotationCollection::SetElementClassName(const QString &name)
{
    m_elementClassName = name;
    m_elementClass = GetRegisteredClass(name);
    m_error = m_elementClass ? 0 : 1;
}

QString TGeometryAnnotationCollection::ElementClassText() const
{
    return m_elementClass ? m_elementClass->name : QString();
}

// ------------------------------------------------------------ leader lines

void TAnnotationAbscissa::declareProperties(PropertyTable<TAnnotationAbscissa> &t)
{
    t.add("X1", &Self::X1, &Self::SetX1);
    t.add("Y1", &Self::Y1, &Self::SetY1);
    t.add("X2", &Self::X2, &Self::SetX2);
    t.add("Y2", &Self::Y2, &Self::SetY2);
}

// The ends may come in any order, while the rectangle needs its smaller coordinates first: the
// line (5,1) to (2,4) gives 2, 1, 5, 4.
void TAnnotationAbscissa::Update()
{
    GetRect()->UpdateByDoubleRect(
        {std::min(m_x1, m_x2), std::min(m_y1, m_y2), std::max(m_x1, m_x2), std::max(m_y1, m_y2)});
}

void TAnnotationLostAnchor::declareProperties(PropertyTable<TAnnotationLostAnchor> &t)
{
    t.add("X", &Self::X, &Self::SetX);
    t.add("Y", &Self::Y, &Self::SetY);
    t.add("Fous", &Self::Fous, &Self::SetFous);
}

// ------------------------------------------------------------ text annotations

void TGeometryTextAnnotation::declareProperties(PropertyTable<TGeometryTextAnnotation> &t)
{
    t.readOnly("Text", &Self::Text);
    t.add("Style", &Self::Style, &Self::SetStyle);
    t.add("Visible", &Self::Visible, &Self::SetVisible);
    t.add("Angle", &Self::Angle, &Self::SetAngle);
    t.add("AltText", &Self::AltText, &Self::SetAltText);
    t.add("NoFous", &Self::NoFous, &Self::SetNoFous);
    t.add("NoAnchor", &Self::NoAnchor, &Self::SetNoAnchor);
    t.readOnly("IsNumber", &Self::IsNumber);
    t.readOnly("IsUpperCase", &Self::IsUpperCase);
    t.readOnly("Multi", &Self::Multi);
    t.readOnly("MishMash", &Self::MishMash);
    t.readOnly("Linked", &Self::Linked);
    t.readOnly("HasLink", &Self::HasLink);
    t.writeOnly("UnLink", &Self::SetUnLink);
    t.writeOnly("Anchor", &Self::SetAnchor);
    t.readOnly("ByText", &Self::ByText);
    t.readOnly("GACollection", &Self::GACollection);
    t.readOnly("TextElement", &Self::TextElement);
    t.add("Destroying", &Self::Destroying, &Self::SetDestroying).stored(false);
}

// The geometries keep their order among the children. textElementIn takes the first one as the
// anchor that decides the text, so reordering children can change what is shown.
std::vector<TGeometry *> TGeometryTextAnnotation::Anchors() const
{
    std::vector<TGeometry *> anchors;
    for (TElement *e : Children())
        if (auto *g = ElementAs<TGeometry>(e))
            anchors.push_back(g);
    return anchors;
}

TGeometryAnnotationCollection *TGeometryTextAnnotation::GACollection() const
{
    return static_cast<TGeometryAnnotationCollection *>(
        const_cast<TGeometryTextAnnotation *>(this)->FindClassInOwners(TGeometryAnnotationCollection::staticClass()));
}

// The anchor's own owners are asked first, then, in order, the owners of each geometry that owns
// it. The search stops after that one extra step and answers null when neither finds the class.
// The cast also passes over owners that are not geometries.
TElement *AnchorElementOfClass(const TElement &anchor, const ClassInfo &labelled)
{
    if (TElement *owner = anchor.FindOwnerClass(labelled))
        return owner;
    // A part of a multi-area is owned by the multi-area (and by the
    // annotations anchored to it); the labelled element owns the multi-area.
    for (int k = 0; k < anchor.GetOwnersCount(); ++k) {
        auto *whole = dynamic_cast<TGeometry *>(anchor.GetOwnerEntity(k));
        if (TElement *owner = whole ? whole->FindOwnerClass(labelled) : nullptr)
            return owner;
    }
    return nullptr;
}

// The collection's flags choose the element in this order: with NoGeometry it is the first child,
// whatever its class; with GProperty the first anchor itself; otherwise the element of the
// labelled class that owns the first anchor. Null when a link in that chain is absent, including
// the collection.
TElement *TGeometryTextAnnotation::textElementIn(const TGeometryAnnotationCollection *collection) const
{
    if (!collection)
        return nullptr;
    if (collection->NoGeometry())
        return GetCount() > 0 ? Children().front() : nullptr;
    const std::vector<TGeometry *> anchors = Anchors();
    if (anchors.empty())
        return nullptr;
    if (collection->GProperty())
        return anchors.front();
    const ClassInfo *labelled = collection->ElementClass();
    return labelled ? AnchorElementOfClass(*anchors.front(), *labelled) : nullptr;
}

TElement *TGeometryTextAnnotation::TextElement() const
{
    return textElementIn(GACollection());
}

QString TGeometryTextAnnotation::Text() const
{
    const TGeometryAnnotationCollection *collection = GACollection();
    TElement *element = textElementIn(collection);
    // An element implies a collection, since textElementIn answers null without one, so the
    // collection is used below without a test of its own.
    if (!element)
        return QString();
    const QString property = m_altText ? collection->AltPropertyName() : collection->PropertyName();
    // The question marks show that an element was found but the collection names no property to
    // read. An annotation without an element gives an empty text instead.
    if (property.isEmpty())
        return QStringLiteral("???");
    return element->GetPropertyStringByName(property);
}

// Only the digits 0 to 9 count, so "12" is a number while "-5" and "1.5" are not. An empty text
// passes, as no character fails the test.
bool TGeometryTextAnnotation::IsNumber() const
{
    const QString text = Text();
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Compares the text with its upper-case form in the default locale, so a text without letters,
// such as "12/3", also counts as upper case.
bool TGeometryTextAnnotation::IsUpperCase() const
{
    const QString text = Text();
    return QLocale().toUpper(text) == text;
}

bool TGeometryTextAnnotation::Multi() const
{
    return Anchors().size() > 1;
}

// Tells whether the anchors belong to differing elements. The first anchor with a labelled owner
// sets the reference and anchors without one are skipped. With ByText the owners' property values
// are compared regardless of case, so "Oak" and "OAK" agree even for two elements; otherwise the
// owners must be the same object. The main property is compared even when the annotation shows the
// alternative one.
bool TGeometryTextAnnotation::MishMash() const
{
    const TGeometryAnnotationCollection *collection = GACollection();
    if (!collection || collection->NoGeometry() || !collection->ElementClass())
        return false;
    TElement *first = nullptr;
    QString firstText;
    for (TGeometry *anchor : Anchors()) {
        TElement *owner = AnchorElementOfClass(*anchor, *collection->ElementClass());
        if (!owner)
            continue;
        if (!first) {
            first = owner;
            firstText = owner->GetPropertyStringByName(collection->PropertyName());
            continue;
        }
        if (collection->ByText()) {
            if (owner->GetPropertyStringByName(collection->PropertyName()).compare(firstText, Qt::CaseInsensitive) != 0)
                return true;
        } else if (owner != first) {
            return true;
        }
    }
    return false;
}

// Looks upwards: true when another text annotation holds this one. HasLink looks the other way,
// for an annotation held among the children.
bool TGeometryTextAnnotation::Linked() const
{
    return FindOwnerClass(TGeometryTextAnnotation::staticClass()) != nullptr;
}

bool TGeometryTextAnnotation::HasLink() const
{
    return FindElementClass(TGeometryTextAnnotation::staticClass()) != nullptr;
}

bool TGeometryTextAnnotation::ByText() const
{
    const TGeometryAnnotationCollection *collection = GACollection();
    return collection && collection->ByText();
}

namespace {

// An annotation that has left the one that held it joins the layer of
// annotations, or goes when there is no layer to take it.
void rehomeUnlinked(TGeometryTextAnnotation *annotation, TGeometryAnnotationCollection *collection)
{
    if (!annotation->NoOwners())
        return;
    if (collection)
        collection->AddElement(annotation);
    else
        delete annotation;
}

} // namespace

// Undoes one link per call: this annotation leaves its holder if it has one, otherwise the first
// annotation it holds is let go. Setting false does nothing.
void TGeometryTextAnnotation::SetUnLink(bool on)
{
    if (!on)
        return;
    // Looked up before anything is removed, because the way to the collection may lead through the
    // holder that is about to be left.
    TGeometryAnnotationCollection *collection = GACollection();
    if (auto *holder = static_cast<TGeometryTextAnnotation *>(FindOwnerClass(TGeometryTextAnnotation::staticClass()))) {
        holder->RemoveElement(this);
        rehomeUnlinked(this, collection);
        // Without a collection the call above may have deleted this object, so no member may be
        // touched after it.
        return;
    }
    if (auto *held = static_cast<TGeometryTextAnnotation *>(FindElementClass(TGeometryTextAnnotation::staticClass()))) {
        RemoveElement(held);
        rehomeUnlinked(held, collection);
    }
}

void TGeometryTextAnnotation::SetAnchor(bool on)
{
    if (!on)
        return;
    // Anchors answers a separate vector, so the loop is not disturbed by the children it removes.
    // Each removal goes through RemoveElement below and so may leave a lost anchor behind.
    for (TGeometry *anchor : Anchors())
        RemoveElement(anchor);
}

// Removing an anchor also removes its leader line and, unless NoAnchor is set, puts a lost anchor
// in its place to keep the position. Children "leader, anchor" become "leader, anchor, lost", then
// "leader, lost", and finally "lost". Other children, and all of them during destruction, are
// simply removed.
void TGeometryTextAnnotation::RemoveElement(TElement *element)
{
    if (!element)
        return;
    auto *anchor = ElementAs<TGeometry>(element);
    if (m_destroying || !anchor || IndexOf(element) < 0) {
        TGeometryAnnotation::RemoveElement(element);
        return;
    }
    TAnnotationLostAnchor *lost = nullptr;
    if (!m_noAnchor) {
        lost = new TAnnotationLostAnchor;
        // The position is read while the anchor is still a child, since the removal below may end
        // its life.
        lost->SetX(anchor->AbsRefX());
        lost->SetY(anchor->AbsRefY());
        const int at = IndexOf(element) + 1;
        if (at >= GetCount())
            AddElement(lost);
        else
            InsertElement(at, lost);
    }
    // The index must be taken before the removal. The lost anchor went in behind the element, so a
    // leader line still stands at index - 1 afterwards; at index 0 there is no child before it.
    const int index = IndexOf(element);
    TGeometryAnnotation::RemoveElement(element);
    if (index < 1)
        return;
    if (auto *leader = ElementAs<TAnnotationAbscissa>(Get(index - 1))) {
        // With a leader line, its first end replaces the anchor's reference point as the kept
        // position. The values are copied before the line is freed.
        if (lost) {
            lost->SetX(leader->X1());
            lost->SetY(leader->Y1());
            lost->SetFous(true);
        }
        FreeElement(leader);
    }
}

// Once destruction has begun the answer is false for geometries too.
bool TGeometryTextAnnotation::CanFreeElement(TElement *element)
{
    return !m_destroying && ElementAs<TGeometry>(element) != nullptr;
}

void TGeometryTextAnnotation::beforeFree()
{
    // Both flags are set before the base class starts its work, so that anchors removed from here
    // on take the plain path in RemoveElement and no new lost anchors are added to an annotation
    // that is going away.
    m_noAnchor = true;
    m_destroying = true;
    TGeometryAnnotation::beforeFree();
}

// ------------------------------------------------------------ notes

void Tgis_Note::declareProperties(PropertyTable<Tgis_Note> &t)
{
    t.add("Text", &Self::Text, &Self::SetText);
    t.add("Images", &Self::Images, &Self::SetImages).stored(false);
    t.add("Audios", &Self::Audios, &Self::SetAudios).stored(false);
    t.readOnly("NoImages", &Self::NoImages);
    t.readOnly("NoAudios", &Self::NoAudios);
    t.readOnly("CheckImages", &Self::CheckImages);
    t.readOnly("CheckAudios", &Self::CheckAudios);
}

// Ties the field to the first child list of that name when it is not yet set, for instance when
// the list arrived as an ordinary child. Later calls answer from the field. Nothing is created:
// the result is null when there is no such list.
TStringListElement *Tgis_Note::listNamed(ChildField<TStringListElement> &field, const QString &name) const
{
    if (!field.get())
        for (TElement *child : Children())
            if (auto *list = ElementAs<TStringListElement>(child); list && list->GetName() == name) {
                field.hold(*const_cast<Tgis_Note *>(this), list);
                break;
            }
    return field.get();
}

TStringListElement *Tgis_Note::Images() const
{
    return listNamed(const_cast<ChildField<TStringListElement> &>(m_images), QStringLiteral("IMG"));
}

TStringListElement *Tgis_Note::Audios() const
{
    return listNamed(const_cast<ChildField<TStringListElement> &>(m_audios), QStringLiteral("AUD"));
}

// Reading this property has an effect: it makes the image list when there is none, and the answer
// is always true. Images() comes first so that an existing "IMG" child is taken up by the field
// before getOrCreate looks at it.
bool Tgis_Note::CheckImages()
{
    Images();
    m_images.getOrCreate(*this, QStringLiteral("IMG"));
    return true;
}

bool Tgis_Note::CheckAudios()
{
    Audios();
    m_audios.getOrCreate(*this, QStringLiteral("AUD"));
    return true;
}

// Null and elements that are already children are ignored, so a note holds no child twice through
// this call.
void Tgis_Note::AddElement(TElement *element)
{
    if (element && IndexOf(element) < 0)
        TPointElement::AddElement(element);
}

void Tgis_PointElement::declareProperties(PropertyTable<Tgis_PointElement> &t)
{
    t.add("Group", &Self::Group, &Self::SetGroup);
    t.add("Symbol", &Self::Symbol, &Self::SetSymbol);
    t.add("Color", &Self::Color, &Self::SetColor);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("Status", &Self::Status, &Self::SetStatus);
}

// ------------------------------------------------------------ text blocks

void TTextBlock::declareProperties(PropertyTable<TTextBlock> &t)
{
    t.add("LineHeight", &Self::LineHeight, &Self::SetLineHeight);
    t.add("TextHeight", &Self::TextHeight, &Self::SetTextHeight);
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("Lines", &Self::Lines, &Self::SetLines).stored(false);
    t.writeOnly("LinesPlus", &Self::SetLinesPlus);
    t.readOnly("LinesCount", &Self::LinesCount);
    t.add("Delimiter", &Self::Delimiter, &Self::SetDelimiter);
    t.add("Sorted", &Self::Sorted, &Self::SetSorted);
}

TTextBlock::TTextBlock() : m_lineHeight(0.015), m_textHeight(0.01) {}

// Creates the list on first use. LineTexts, SetLinesPlus and sortLines look at the field directly
// instead, so they do not create an empty list.
TStringListElement *TTextBlock::Lines()
{
    return m_lines.getOrCreate(*this, QStringLiteral("Lines"));
}

void TTextBlock::SetLines(TStringListElement *list)
{
    // Giving back the list already held changes nothing and does not sort it again.
    if (list == m_lines.get())
        return;
    m_lines.replace(*this, list);
    if (m_sorted)
        sortLines();
}

// The name is kept in any case, but the lines are replaced only when it denotes an existing file
// that can be read; otherwise the earlier lines stay.
void TTextBlock::SetFileName(const QString &name)
{
    m_fileName = name;
    if (!QFileInfo(name).isFile())
        return;
    DecodedText file;
    if (!ReadTextFile(name, file))
        return; // a file that cannot be read changes nothing
    QStringList lines = SplitTextLines(file.text);
    // Drops the one empty line that a final line break leaves behind. Further blank lines at the
    // end belong to the text and stay.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    setLineTexts(lines);
    if (m_sorted)
        sortLines();
}

namespace {

// A line of a list: its value; a list read as name items (every line
// without "=") keeps the line as the name, and "name=value" lines both.
QString lineOf(const TStringListElement &list, int index)
{
    const QString value = list.GetString(index);
    // The name is asked for only when the item stores one. Name "a" with value "1" gives "a=1",
    // and name "a" with an empty value gives "a".
    const QString name = list.Children().at(size_t(index))->StoreName() ? list.GetNameAtIndex(index) : QString();
    if (name.isEmpty())
        return value;
    return value.isEmpty() ? name : name + QLatin1Char('=') + value;
}

} // namespace

void TTextBlock::setLineTexts(const QStringList &lines)
{
    TStringListElement *list = Lines();
    // This destroys the old items, so callers must have copied the texts they need out of the list
    // beforehand, as LineTexts does.
    list->FreeAll();
    for (const QString &line : lines)
        list->AddString(line);
}

QStringList TTextBlock::LineTexts() const
{
    QStringList lines;
    if (TStringListElement *list = m_lines.get())
        for (int i = 0; i < list->GetCount(); ++i)
            lines << lineOf(*list, i);
    return lines;
}

// Appends to each line the delimiter and the line of the same index in the given list: "a", "b"
// with "1", "2" and delimiter ";" become "a;1", "b;2". It is all or nothing: when a list is null,
// the block has no lines or the counts differ, nothing changes.
void TTextBlock::SetLinesPlus(TStringListElement *list)
{
    TStringListElement *lines = m_lines.get();
    if (!list || !lines || lines->GetCount() == 0 || lines->GetCount() != list->GetCount())
        return;
    QStringList joined = LineTexts();
    for (int i = 0; i < joined.size(); ++i)
        joined[i] += m_delimiter + lineOf(*list, i);
    setLineTexts(joined);
}

// Switching sorting off keeps the present order; the order from before the sort is not remembered.
void TTextBlock::SetSorted(bool on)
{
    m_sorted = on;
    if (on)
        sortLines();
}

void TTextBlock::sortLines()
{
    TStringListElement *lines = m_lines.get();
    if (!lines || lines->GetCount() < 2)
        return;
    QStringList values = LineTexts();
    // The default sort is case-sensitive, so "B" comes before "a". The items are then rebuilt from
    // the sorted texts, so pointers to the old ones no longer hold.
    values.sort();
    setLineTexts(values);
}

// RegisterDisplayClasses does not include these classes, so this has to be called as well before
// they can be found by name, as SetElementClassName does.
void RegisterDisplayAnnotationsClasses()
{
    RegisterElementClasses<TGeometryAnnotationCollection, TGeometryAnnotation, TAnnotationAbscissa,
                           TAnnotationLostAnchor, TGeometryTextAnnotation, Tgis_Note, Tgis_PointElement, TTextBlock>();
}

} // namespace pluvo
