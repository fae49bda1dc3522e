/*
 * Reads class descriptions from an older stream format and translates four stored class names into
 * the current ones, so that the base loader can go on with known classes. When a loaded geometry
 * receives a topology element as a property, the loader handles that pair itself instead of
 * assigning the property: it either links the two or writes the element's attributes into the
 * geometry's name.
 */
#include "gis/models/forest/build/t_Kyr30Loader.h"

#include "platform/core/elements/OldStream.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_Geometry.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TKyr30Loader, TStreamLoader, "t_Kyr30Loader")

void TKyr30Loader::declareProperties(PropertyTable<TKyr30Loader> &t)
{
    t.add("TopolElements", &Self::TopolElements, &Self::SetTopolElements);
    t.add("ARE_SRF", &Self::ARE_SRF, &Self::SetARE_SRF);
    t.add("PNT_SRF", &Self::PNT_SRF, &Self::SetPNT_SRF);
    t.add("ARE_TEZ", &Self::ARE_TEZ, &Self::SetARE_TEZ);
    t.add("PNT_TEZ", &Self::PNT_TEZ, &Self::SetPNT_TEZ);
}

TKyr30Loader::TKyr30Loader()
{
    SetFreesUnheld(true);
}

// An empty result means the class was not renamed, and LoadClass then keeps the stored name.
// Letter case is ignored: "ttopolareaprops" gives "TTopolAreaElement".
QString Kyr30ClassName(const QString &oldName)
{
    static const char *const pairs[][2] = {{"TTopolAreaProps", "TTopolAreaElement"},
                                           {"TTopolLineProps", "TTopolLineElement"},
                                           {"TTopolPointProps", "TTopolPointElement"},
                                           {"TTopolTextProps", "TTopolTextElement"}};
    for (const auto &pair : pairs)
        if (oldName.compare(QLatin1String(pair[0]), Qt::CaseInsensitive) == 0)
            return QLatin1String(pair[1]);
    return QString();
}

QString TKyr30Loader::NumberToPropertyName(int number)
{
    // Numbers 0 and 1 are answered here and hide whatever the base has for them; others reach the
    // base unchanged, not shifted by two.
    switch (number) {
    case 0: return QStringLiteral("FileName");
    case 1: return QStringLiteral("TopolElements");
    default: return TStreamLoader::NumberToPropertyName(number);
    }
}

void TKyr30Loader::LoadClass()
{
    TValueReader *reader = Reader();
    const QString name = reader->ReadString();
    const qint32 number = reader->ReadInteger();
    const QString current = Kyr30ClassName(name);
    // The stored number is kept only for a renamed class; -1 marks any other.
    m_as = current.isEmpty() ? -1 : number;
    AddClass(current.isEmpty() ? name : current);
    // The kinds as stored: version 3.0 files know no wide characters.
    reader->ReadListBegin();
    while (!reader->EndOfList()) {
        // Read into a variable first because C++ does not fix the order in which arguments are
        // evaluated; with both reads inside the call, the kind could be taken from the stream
        // before the name.
        const QString property = reader->ReadString();
        AddClassProperty(property, reader->ReadInteger());
    }
}

void TKyr30Loader::SetProperty(const FileProp &fp, const Value &value)
{
    // Both casts must succeed; any other object property goes to the base like a plain value.
    if (value.kind == tkClass) {
        auto *topo = ElementAs<TTopoLElement>(value.v.object);
        auto *geometry = ElementAs<TGeometry>(ActualElement());
        if (topo && geometry) {
            m_lastGeometry = geometry;
            m_lastTopE = topo;
            // With TopolElements set, the element gets the geometry and the geometry's name is
            // untouched. Otherwise the name carries the attributes: 3, 12, 0 and 5 become
            // "3,12,0,5".
            if (m_topolElements.get())
                topo->SetGeometry(geometry);
            else
                geometry->SetName(QStringLiteral("%1,%2,%3,%4")
                                      .arg(topo->Druh())
                                      .arg(topo->Barva())
                                      .arg(topo->Znacka())
                                      .arg(topo->Presnost()));
            return;
        }
    }
    TStreamLoader::SetProperty(fp, value);
}

} // namespace pluvo
