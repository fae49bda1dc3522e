/*
 * Builds a model of a DTD from its lines, the elements with their children and attributes, and
 * checks attribute values against schema restrictions. Text arrives from a template file or a list
 * of lines, is kept in m_dtd, and ProcessDTD turns it into declarations that the model's list
 * holds and parent elements share as children. Because of that sharing, the declarations must let
 * go of one another before the list is freed, which dropDeclarations sees to. A value check runs
 * from an attribute to its type, if it has one, or else to its own restriction, and collects the
 * failed facets as text.
 */
#include "xml/core/e_DTDModel.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/port/codepage/CodePage.h"
#include "xml/core/XmlText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace pluvo {

namespace {

constexpr const char *kDTDModelUnit = "e_DTDModel";
// The stand-in of the empty value in enumerations and patterns.
const QString kEmptyValueMark = QStringLiteral("___");

// Only blanks and tabs separate words here; the template loader has already split its text at line
// ends.
bool isDtdBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The word at `pos` up to a blank or one of the stop characters; `pos`
// moves behind it.
QString dtdWordAt(const QString &line, qsizetype &pos, QStringView stops = {})
{
    const qsizetype start = pos;
    // The size test comes first, so the loop ends at the line's end without reading past it. With
    // `pos` already on a stop character or at the end the word is empty, and ProcessDTD tests for
    // that before it uses a name.
    while (pos < line.size() && !isDtdBlank(line[pos]) && !stops.contains(line[pos]))
        ++pos;
    return line.mid(start, pos - start);
}

void skipDtdBlanks(const QString &line, qsizetype &pos)
{
    while (pos < line.size() && isDtdBlank(line[pos]))
        ++pos;
}

} // namespace

// -------------------------------------------------------------- TDTDElements

PLUVO_DEFINE_CLASS_NOPROPS(TDTDElements, TOwnerEntity, kDTDModelUnit)

QString TDTDElements::GetName() const
{
    // The name follows the current number of children, so it changes from EMPTY to ELEMENTS when
    // the first child is added.
    return GetCount() == 0 ? QStringLiteral("EMPTY") : QStringLiteral("ELEMENTS");
}

TDTDModelElement *TDTDElements::Declaration(int index)
{
    return ElementAs<TDTDModelElement>(Get(index));
}

// ----------------------------------------------------------- Txs_Restriction

PLUVO_DEFINE_CLASS(Txs_Restriction, TOwnerEntity, kDTDModelUnit)

void Txs_Restriction::declareProperties(PropertyTable<Txs_Restriction> &t)
{
    t.add("base", &Self::base, &Self::Setbase);
    t.add("Pattern", &Self::Pattern, &Self::SetPattern);
    t.add("UsePattern", &Self::UsePattern, &Self::SetUsePattern);
    t.add("minInclusive", &Self::minInclusive, &Self::SetminInclusive);
    t.add("UseminInclusive", &Self::UseminInclusive, &Self::SetUseminInclusive);
    t.add("maxInclusive", &Self::maxInclusive, &Self::SetmaxInclusive);
    t.add("UsemaxInclusive", &Self::UsemaxInclusive, &Self::SetUsemaxInclusive);
    t.add("_Length", &Self::Length, &Self::SetLength);
    t.add("Use_Length", &Self::Use_Length, &Self::SetUse_Length);
    t.add("minLength", &Self::minLength, &Self::SetminLength);
    t.add("useminLength", &Self::useminLength, &Self::SetuseminLength);
    t.add("maxLength", &Self::maxLength, &Self::SetmaxLength);
    t.add("usemaxLength", &Self::usemaxLength, &Self::SetusemaxLength);
    t.add("Enumeration", &Self::Enumeration, &Self::SetEnumeration).stored(false);
    t.add("useEnumeration", &Self::useEnumeration, &Self::SetuseEnumeration);
    t.writeOnly("NextEnumeration", &Self::SetNextEnumeration);
}

// The empty value is tested as "___", so an empty group has to ask for the same mark:
// "()|[0-9]{3}" is kept as "(___)|[0-9]{3}" and then accepts both "" and "123". Pattern therefore
// holds the rewritten text, and so does the message of a failed check.
void Txs_Restriction::SetPattern(const QString &pattern)
{
    m_pattern = pattern;
    m_pattern.replace(QStringLiteral("()"), QStringLiteral("(___)"));
    // Both compiled forms belong to the old pattern. Without these resets Check would go on
    // testing against it, since it compiles only when nothing is prepared.
    m_patternPrepared = false;
    m_automaton.reset();
    m_compiled.reset();
}

TSortedEntity *Txs_Restriction::Enumeration()
{
    return m_enumeration.getOrCreate(*this, QStringLiteral("Enumeration"));
}

// Adding a value also switches the enumeration check on. An empty value is stored under the mark,
// the same text Check looks up for an empty value.
void Txs_Restriction::AddEnumeration(const QString &value)
{
    auto *item = new TStringElement;
    item->SetName(value.isEmpty() ? kEmptyValueMark : value);
    Enumeration()->AddElement(item);
    m_useEnumeration = true;
}

// Tests each facet in use without stopping at the first failure, so `error` names all that failed:
// "abcd" with a maximum length of 3 and a minimum of 5 gives " minLength=5 maxLength=3". The text
// is appended and never cleared here; Txs_Attribute::CheckRestriction clears it beforehand.
bool Txs_Restriction::Check(const QString &value, QString &error) const
{
    bool valid = true;
    const auto fail = [&](const QString &text) {
        valid = false;
        error += text;
    };
    // The length is taken from the value itself, not from the mark that replaces it below, so an
    // empty value counts 0 and not 3. It counts UTF-16 units: a character outside the basic plane
    // counts as 2.
    const int length = int(value.size());
    if (m_useLength && length != m_length)
        fail(QStringLiteral(" Length=") + QString::number(m_length));
    if (m_useMinLength && length < m_minLength)
        fail(QStringLiteral(" minLength=") + QString::number(m_minLength));
    if (m_useMaxLength && length > m_maxLength)
        fail(QStringLiteral(" maxLength=") + QString::number(m_maxLength));
    // A value or a bound that is no number cannot be compared: it fails.
    if (m_useMinInclusive) {
        double number = 0;
        double bound = 0;
        // The number tests stand before the comparison, so it runs only when both texts were
        // parsed. Either decimal separator will do: "1,5" against a bound of "2" is read as 1.5
        // and fails. An empty value is no number and fails as well.
        if (!xml::ParseXmlNumber(value, number) || !xml::ParseXmlNumber(m_minInclusive, bound) || number < bound)
            fail(QStringLiteral(" minInclusive=") + m_minInclusive);
    }
    if (m_useMaxInclusive) {
        double number = 0;
        double bound = 0;
        if (!xml::ParseXmlNumber(value, number) || !xml::ParseXmlNumber(m_maxInclusive, bound) || number > bound)
            fail(QStringLiteral(" maxInclusive=") + m_maxInclusive);
    }
    const QString tested = value.isEmpty() ? kEmptyValueMark : value;
    // An enumeration that is switched on but holds no values restricts nothing; without the count
    // test it would refuse every value.
    if (m_useEnumeration && m_enumeration && m_enumeration->GetCount() > 0 &&
        !m_enumeration->FindElementName(tested))
        fail(QStringLiteral(" Enumeration! "));
    if (m_usePattern) {
        // The pattern must match the whole value, as a schema pattern does.
        if (!m_patternPrepared) {
            // Compiled at the first check after the pattern was set and then kept. The prepared
            // flag is needed beside the automaton, because a pattern the automaton does not
            // support leaves it empty and would otherwise be compiled again for each value.
            m_automaton = xml::CompiledPattern::compile(m_pattern);
            m_patternPrepared = true;
        }
        bool matched = false;
        if (m_automaton && xml::CompiledPattern::handles(tested)) {
            matched = m_automaton->matches(tested);
        } else {
            // The regular expression steps in for a pattern the automaton does not cover, and for
            // a value with a surrogate. It is built once, when first needed, and anchored at both
            // ends to give the same answer as the automaton. A pattern that is no valid expression
            // matches nothing, so the value fails.
            if (!m_compiled)
                m_compiled.emplace(QRegularExpression::anchoredPattern(m_pattern));
            matched = m_compiled->isValid() && m_compiled->match(tested).hasMatch();
        }
        if (!matched)
            fail(QStringLiteral(" Pattern") + m_pattern);
    }
    return valid;
}

// ------------------------------------------------------------- Txs_Attribute

PLUVO_DEFINE_CLASS(Txs_Attribute, TOwnerEntity, kDTDModelUnit)

void Txs_Attribute::declareProperties(PropertyTable<Txs_Attribute> &t)
{
    t.add("Value", &Self::Value, &Self::SetValue);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("xs_AType", &Self::xs_AType, &Self::Setxs_AType).stored(false);
    t.add("Restriction", &Self::Restriction, &Self::SetRestriction).stored(false);
    t.readOnly("IsRestriction", &Self::IsRestriction);
}

Txs_AttributeType *Txs_Attribute::xs_AType() const
{
    return m_type.get();
}

void Txs_Attribute::Setxs_AType(Txs_AttributeType *type)
{
    // A type that holds this attribute, at any depth, would check itself
    // without end.
    if (type && IsSelfOrOwnerOf(type, this))
        return;
    if (type != m_type.get())
        m_type.exchange(*this, type);
}

bool Txs_Attribute::IsRestriction() const
{
    // Looks without creating anything, unlike Restriction(), so it can be asked first to avoid
    // adding a restriction to an attribute that has none.
    return m_restriction.get() || (m_type.get() && m_type->IsRestriction());
}

Txs_Restriction *Txs_Attribute::Restriction()
{
    // The attribute's own restriction comes first, then that of its type. Only when neither exists
    // is a new one created and owned by this attribute, so the call changes the attribute although
    // it reads like a plain getter.
    if (m_restriction.get())
        return m_restriction.get();
    if (m_type.get() && m_type->IsRestriction())
        return m_type->Restriction();
    return m_restriction.getOrCreate(*this, QStringLiteral("Restriction"));
}

void Txs_Attribute::SetRestriction(Txs_Restriction *restriction)
{
    if (restriction != m_restriction.get())
        m_restriction.exchange(*this, restriction);
}

bool Txs_Attribute::CheckRestriction(const QString &value, QString &error)
{
    error.clear();
    // A type decides alone: its answer is returned as it is. With neither a type nor a restriction
    // any value is valid, and `error` stays empty.
    if (m_type.get())
        return m_type->CheckRestriction(value, error);
    if (!m_restriction.get())
        return true;
    return m_restriction->Check(value, error);
}

// --------------------------------------------------------- Txs_AttributeType

PLUVO_DEFINE_CLASS_NOPROPS(Txs_AttributeType, Txs_Attribute, kDTDModelUnit)

Txs_AttributeType::Txs_AttributeType()
{
    SetName(QStringLiteral("simpleType"));
}

// ----------------------------------------------------------------- Txs_Union

PLUVO_DEFINE_CLASS_NOPROPS(Txs_Union, Txs_AttributeType, kDTDModelUnit)

Txs_Union::Txs_Union()
{
    SetName(QStringLiteral("union"));
}

// For a union, setting the type adds a member instead of replacing one. The type set last becomes
// the current member, whose restriction Restriction() and SetRestriction() work on; setting a
// member again only makes it current. Null is ignored, as is a type that is this union or owns it,
// since the check would then run in a circle.
void Txs_Union::Setxs_AType(Txs_AttributeType *type)
{
    if (!type || IsSelfOrOwnerOf(type, this))
        return;
    if (IndexOf(type) < 0)
        AddElement(type);
    m_current = type;
}

bool Txs_Union::IsRestriction() const
{
    for (int i = 0; i < GetCount(); ++i)
        if (auto *member = ElementAs<Txs_AttributeType>(const_cast<Txs_Union *>(this)->Get(i)))
            if (member->IsRestriction())
                return true;
    return false;
}

// Null until a member has been set, so a caller must test the result. The restriction is that of
// the current member only, not of the union as a whole.
Txs_Restriction *Txs_Union::Restriction()
{
    Txs_AttributeType *member = m_current;
    return member ? member->Restriction() : nullptr;
}

void Txs_Union::SetRestriction(Txs_Restriction *restriction)
{
    if (Txs_AttributeType *member = m_current)
        member->SetRestriction(restriction);
}

// The value is valid as soon as one member accepts it, and the failures of the members before it
// are then dropped. A union without members accepts nothing and leaves `error` empty.
bool Txs_Union::CheckRestriction(const QString &value, QString &error)
{
    error.clear();
    QStringList texts;
    for (int i = 0; i < GetCount(); ++i) {
        auto *member = ElementAs<Txs_AttributeType>(Get(i));
        if (!member)
            continue;
        // Each member gets a text of its own, because CheckRestriction clears the text it is given
        // and would wipe out what earlier members reported.
        QString text;
        if (member->CheckRestriction(value, text))
            return true;
        texts << text;
    }
    // The texts begin with a blank, so the separator needs none after it: " maxLength=3" and "
    // minInclusive=5" become " maxLength=3 or minInclusive=5".
    error = texts.join(QStringLiteral(" or"));
    return false;
}

// ----------------------------------------------------------- Txs_SimpleTypes

PLUVO_DEFINE_CLASS_NOPROPS(Txs_SimpleTypes, TOwnerEntity, kDTDModelUnit)

// ------------------------------------------------------------ Txs_Attributes

PLUVO_DEFINE_CLASS_NOPROPS(Txs_Attributes, TOwnerEntity, kDTDModelUnit)

Txs_Attribute *Txs_Attributes::AddAttribute(const QString &name, const QString &value)
{
    auto *attribute = new Txs_Attribute;
    attribute->SetName(name);
    attribute->SetValue(value);
    AddElement(attribute);
    return attribute;
}

Txs_Attribute *Txs_Attributes::GetAttribute(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return ElementAs<Txs_Attribute>(Get(index));
}

Txs_Attribute *Txs_Attributes::GetAttributeByName(const QString &name) const
{
    return ElementAs<Txs_Attribute>(FindElementName(name));
}

void Txs_Attributes::SetAttributeByName(const QString &name, const QString &value)
{
    // A name that is not in the list is ignored; no attribute is created for it, as AddAttribute
    // would do.
    if (Txs_Attribute *attribute = GetAttributeByName(name))
        attribute->SetValue(value);
}

// ---------------------------------------------------------- TDTDModelElement

PLUVO_DEFINE_CLASS(TDTDModelElement, TOwnerEntity, kDTDModelUnit)

void TDTDModelElement::declareProperties(PropertyTable<TDTDModelElement> &t)
{
    t.add("DTDElements", &Self::DTDElements, &Self::SetDTDElements).stored(false);
    t.add("Attributes", &Self::Attributes, &Self::SetAttributes).stored(false);
    t.add("xs_Type", &Self::xs_Type, &Self::Setxs_Type).stored(false);
    t.readOnly("Empty", &Self::Empty);
    t.readOnly("NoAttributes", &Self::NoAttributes);
}

// The element whose lists count: the type when one is set, else this one. The queries go through
// here and read the lists directly, so that asking whether an element is empty creates no list, as
// DTDElements() and Attributes() would.
const TDTDModelElement *TDTDModelElement::answering() const
{
    if (const Txs_Type *type = m_type.get())
        return type;
    return this;
}

TDTDElements *TDTDModelElement::DTDElements()
{
    // With a type set, children are read from and added to the type's list; the element's own list
    // is left alone until the type is gone.
    if (Txs_Type *type = m_type.get())
        return type->DTDElements();
    return m_elements.getOrCreate(*this);
}

Txs_Attributes *TDTDModelElement::Attributes()
{
    if (Txs_Type *type = m_type.get())
        return type->Attributes();
    return m_attributes.getOrCreate(*this, QStringLiteral("ATTLIST"));
}

Txs_Type *TDTDModelElement::xs_Type() const
{
    return m_type.get();
}

void TDTDModelElement::Setxs_Type(Txs_Type *type)
{
    // A type never answers for itself.
    if (type == m_type.get() || (type && IsSelfOrOwnerOf(type, this)))
        return;
    m_type.exchange(*this, type);
}

bool TDTDModelElement::Empty() const
{
    const TDTDElements *list = answering()->m_elements.get();
    return !list || list->GetCount() == 0;
}

bool TDTDModelElement::NoAttributes() const
{
    const Txs_Attributes *list = answering()->m_attributes.get();
    return !list || list->GetCount() == 0;
}

// Empties the values but keeps the attributes and their restrictions, ready to be filled again.
// With a type set it is the type's attributes that are emptied.
void TDTDModelElement::ClearAttributes()
{
    Txs_Attributes *list = answering()->m_attributes.get();
    if (!list)
        return;
    for (int i = 0; i < list->GetCount(); ++i)
        if (Txs_Attribute *attribute = list->GetAttribute(i))
            attribute->SetValue(QString());
}

TDTDModelElement *TDTDModelElement::FindDTDElement(const QString &name) const
{
    const TDTDElements *list = answering()->m_elements.get();
    if (!list)
        return nullptr;
    return ElementAs<TDTDModelElement>(list->FindElementName(name));
}

// Works on the element's own list and not through answering(), since a type in the model's list is
// visited by dropDeclarations itself. The children are taken out from the end, so the indexes of
// those still in the list do not shift.
void TDTDModelElement::ReleaseShared()
{
    if (TDTDElements *list = m_elements.get())
        while (list->GetCount() > 0)
            list->RemoveElementIndex(list->GetCount() - 1);
    if (Txs_Type *type = m_type.get())
        RemoveElement(type);
}

// ------------------------------------------------------------------ Txs_Type

PLUVO_DEFINE_CLASS_NOPROPS(Txs_Type, TDTDModelElement, kDTDModelUnit)

// ----------------------------------------------------------------- TDTDModel

PLUVO_DEFINE_CLASS(TDTDModel, TOwnerEntity, kDTDModelUnit)

void TDTDModel::declareProperties(PropertyTable<TDTDModel> &t)
{
    t.add("TemplateDTDFileName", &Self::TemplateDTDFileName, &Self::SetTemplateDTDFileName).stored(false);
    t.add("DTDFileName", &Self::DTDFileName, &Self::SetDTDFileName).stored(false);
    t.add("Error", &Self::Error, &Self::SetError).stored(false);
    t.add("RootElement", &Self::RootElement, &Self::SetRootElement).stored(false);
    t.add("DTDElements", &Self::DTDElements, &Self::SetDTDElements).stored(false);
    t.readOnly("xs_SimpleTypes", &Self::xs_SimpleTypes);
    t.add("ActualElement", &Self::ActualElement, &Self::SetActualElement).stored(false);
}

TDTDModel::~TDTDModel()
{
    dropDeclarations();
}

void TDTDModel::beforeFree()
{
    // The declarations have to go before the base class frees what the model owns. The destructor
    // calls the same method again; after this run it finds no list left to release.
    dropDeclarations();
    inherited::beforeFree();
}

void TDTDModel::dropDeclarations()
{
    // A declaration stands in the model's list and in the lists of its
    // parents; once they let go of one another, freeing the model's list
    // frees each of them once.
    if (TDTDElements *list = m_elements.get())
        for (int i = 0; i < list->GetCount(); ++i)
            if (TDTDModelElement *declaration = list->Declaration(i))
                declaration->ReleaseShared();
    m_elements.replace(*this, nullptr);
    // Both point at declarations that went with the list. Left set, they would dangle, and
    // GetDTDElement would not choose a new root, as it does so only while there is none.
    m_root = nullptr;
    m_actual = nullptr;
}

TDTDElements *TDTDModel::DTDElements()
{
    return m_elements.getOrCreate(*this);
}

void TDTDModel::SetDTDElements(TDTDElements *list)
{
    // Setting the list already held must end here, because dropDeclarations would take apart the
    // very list being set.
    if (list == m_elements.get())
        return;
    dropDeclarations();
    if (list)
        m_elements.exchange(*this, list);
}

Txs_SimpleTypes *TDTDModel::xs_SimpleTypes()
{
    return m_simpleTypes.getOrCreate(*this, QStringLiteral("SimpleTypes"));
}

// Elements and types stand in one list, so types are skipped here and GetType looks at nothing
// else; an element and a type may thus share a name. Letter case is ignored and the first match
// wins.
TDTDModelElement *TDTDModel::FindDeclaration(const QString &name) const
{
    const TDTDElements *list = m_elements.get();
    if (!list)
        return nullptr;
    for (int i = 0; i < list->GetCount(); ++i) {
        auto *declaration = ElementAs<TDTDModelElement>(const_cast<TDTDElements *>(list)->Get(i));
        if (declaration && !declaration->Is<Txs_Type>() &&
            declaration->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return declaration;
    }
    return nullptr;
}

// Finds the type or creates it, so the result is never null and a type can be referred to before
// its content is known.
Txs_Type *TDTDModel::GetType(const QString &name)
{
    TDTDElements *list = DTDElements();
    for (int i = 0; i < list->GetCount(); ++i) {
        auto *type = ElementAs<Txs_Type>(list->Get(i));
        if (type && type->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return type;
    }
    auto *type = new Txs_Type;
    type->SetName(name);
    list->AddElement(type);
    return type;
}

TDTDModelElement *TDTDModel::FindDTDElement(const QString &name)
{
    // The element found last is tried first, which spares the walk through the list when the same
    // name is asked for repeatedly. This test is exact in letter case; a name in another case
    // takes the walk, which ignores case. A name not found leaves no actual element.
    if (TDTDModelElement *actual = m_actual; actual && actual->GetName() == name)
        return actual;
    m_actual = FindDeclaration(name);
    return m_actual;
}

TDTDModelElement *TDTDModel::GetDTDElement(const QString &name)
{
    if (TDTDModelElement *found = FindDTDElement(name))
        return found;
    auto *declaration = new TDTDModelElement;
    declaration->SetName(name);
    DTDElements()->AddElement(declaration);
    // The first element created after the declarations were dropped becomes the root, so the order
    // of the lines decides it: when "<!ELEMENT a (b)>" comes first, the root is "a".
    if (!m_root)
        m_root = declaration;
    m_actual = declaration;
    return declaration;
}

// Returns the simple type already listed under the name, or adds a new one; asking twice gives the
// same object.
Txs_AttributeType *TDTDModel::AddSimleType(const QString &name)
{
    Txs_SimpleTypes *types = xs_SimpleTypes();
    if (auto *type = ElementAs<Txs_AttributeType>(types->FindElementName(name)))
        return type;
    auto *type = new Txs_AttributeType;
    type->SetName(name);
    types->AddElement(type);
    return type;
}

void TDTDModel::SetDTD(const QStringList &lines)
{
    m_dtd = lines;
    ProcessDTD();
}

void TDTDModel::SetTemplateDTDFileName(const QString &name)
{
    m_templateFileName = name;
    m_dtd.clear();
    const QString path = DiskPath(ExpandProgramPath(name));
    QFile file(path);
    // The old lines are gone by now, so after a failure there is no text to write out. The failure
    // is told only by the error value of 1; nothing is thrown.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_error = 1;
        return;
    }
    m_error = 0;
    QByteArray bytes = file.readAll();
    QString text;
    // A UTF-8 byte order mark decides the encoding and is cut off, as its 3 bytes would otherwise
    // stand before the first "<" and that line would not be taken for a declaration. Text without
    // the mark is read as Windows-1250.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else
        text = bde::codepage::decode(bytes, bde::codepage::kWindows1250);
    // The pair goes first: were single carriage returns replaced before it, each "\r\n" would
    // become two line ends and add an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_dtd = text.split(QLatin1Char('\n'));
    // A text that ends with a line end splits into one empty piece too many: "a\nb\n" gives "a",
    // "b" and "". Dropping it keeps the file from growing by a line when SetDTDFileName writes it
    // with a line end after each line.
    if (!m_dtd.isEmpty() && m_dtd.last().isEmpty())
        m_dtd.removeLast();
    ProcessDTD();
}

// Setting the name writes the file at once, from the lines kept in m_dtd and not from the
// declarations, so changes made to the model do not reach it. The output is Windows-1250 even when
// the template was UTF-8.
void TDTDModel::SetDTDFileName(const QString &name)
{
    m_fileName = name;
    const QString path = DiskPath(ExpandProgramPath(name));
    QSaveFile file(path);
    QByteArray bytes;
    for (const QString &line : m_dtd)
        bytes += xml::EncodeXmlLine(line) + "\r\n";
    // QSaveFile puts the new content in place only at commit, so a failed write leaves an existing
    // file as it was. The failure is thrown, unlike one in reading the template.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EPropertyActionFailed(QStringLiteral("Soubor DTD \"%1\" nelze zapsat: %2").arg(path, file.errorString()));
}

// Reads one declaration from each line and passes over lines that do not begin with "<!". From
// "<!ATTLIST osoba jmeno CDATA #REQUIRED>" it takes the element "osoba" and the attribute "jmeno";
// the attribute's type and default are not read.
void TDTDModel::ProcessDTD()
{
    dropDeclarations();
    for (const QString &line : std::as_const(m_dtd)) {
        const qsizetype bang = line.indexOf(QLatin1Char('!'));
        if (bang < 0 || line.left(bang).trimmed() != QLatin1String("<"))
            continue;
        qsizetype pos = bang + 1;
        const QString keyword = dtdWordAt(line, pos);
        if (keyword == QLatin1String("--"))
            continue;
        skipDtdBlanks(line, pos);
        if (pos >= line.size())
            continue;
        // The stops let the name end without a blank, as in "<!ELEMENT osoba(jmeno)>", and leave
        // `pos` on the "(" that the content model starts with.
        const QString name = dtdWordAt(line, pos, u"(>");
        if (name.isEmpty())
            continue;
        // The element is found or created before the rest is looked at, so ELEMENT and ATTLIST
        // lines for one name meet in the same declaration, whichever comes first.
        TDTDModelElement *element = GetDTDElement(name);
        skipDtdBlanks(line, pos);
        if (pos >= line.size())
            continue;
        if (keyword == QLatin1String("ELEMENT")) {
            if (line[pos] == QLatin1Char('('))
                readContentModel(element, line, pos);
        } else if (keyword == QLatin1String("ATTLIST")) {
            const QString attribute = dtdWordAt(line, pos, u">");
            if (!attribute.isEmpty())
                element->Attributes()->AddAttribute(attribute, QString());
        }
    }
}

// Only the set of child names is kept, in order of first appearance; grouping, choice and
// repetition are lost. "(a, (b | c)*, a)" gives the children a, b and c.
void TDTDModel::readContentModel(TDTDModelElement *element, const QString &line, qsizetype from)
{
    // Names are separated by "," and "|" and grouped by parentheses at any
    // depth; "*", "+" and "?" are passed over. The model ends at the ")"
    // closing its first "(", or with the line when that is missing.
    QString name;
    // Ends the name gathered so far and makes it a child. With separators in a row, such as ", (",
    // the name is empty and nothing happens. A child not declared yet is created here, and its own
    // line fills in the same object later.
    const auto flush = [&] {
        const QString trimmed = name.trimmed();
        name.clear();
        if (trimmed.isEmpty())
            return;
        TDTDModelElement *child = GetDTDElement(trimmed);
        TDTDElements *children = element->DTDElements();
        // An element that holds this list already, at any depth, cannot
        // be its child too: the model keeps no recursive content.
        if (children->IndexOf(child) < 0 && !IsSelfOrOwnerOf(child, children))
            children->AddElement(child);
    };
    int depth = 0;
    for (qsizetype i = from; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('(')) {
            flush();
            ++depth;
        } else if (c == QLatin1Char(')')) {
            flush();
            // For "((a), b)" the depth runs 1, 2, 1, 0: the first ")" leaves it at 1 and reading
            // goes on to b, the second ends the model. What follows, such as a closing "*", is not
            // read.
            if (--depth <= 0)
                return;
        } else if (c == QLatin1Char(',') || c == QLatin1Char('|') || c == QLatin1Char('*') || c == QLatin1Char('+') ||
                   c == QLatin1Char('?') || isDtdBlank(c)) {
            flush();
        } else if (c == QLatin1Char('>')) {
            break;
        } else {
            name.append(c);
        }
    }
    // Reached only when the closing ")" is missing; it saves the last name, which no separator has
    // ended.
    flush();
}

} // namespace pluvo
