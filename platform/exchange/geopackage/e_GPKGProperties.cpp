/*
 * Turns a table's columns into the one text stored with a property list, and that text back into
 * columns. ColumnsText escapes the separators inside names, so ColumnsOf can split first and
 * decode each name afterwards. Both use the same table of kind names, so a kind reads back as it
 * was written.
 */
#include "platform/exchange/geopackage/e_GPKGProperties.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TGPKGProperties, TDynamicProperties, "e_GPKGProperties")

void TGPKGProperties::declareProperties(PropertyTable<TGPKGProperties> &t)
{
    t.add("Sloupce", &Self::Sloupce, &Self::SetSloupce);
}

namespace {

struct GpkgKindName {
    gpkg::FieldKind kind;
    const char *name;
};
constexpr GpkgKindName gpkgKindNames[] = {
    {gpkg::FieldKind::Text, "Text"},         {gpkg::FieldKind::Integer, "Integer"}, {gpkg::FieldKind::Real, "Real"},
    {gpkg::FieldKind::Boolean, "Boolean"},   {gpkg::FieldKind::Date, "Date"},       {gpkg::FieldKind::DateTime, "DateTime"},
};

} // namespace

QString TGPKGProperties::ColumnsText(const std::vector<gpkg::Field> &columns)
{
    QString text;
    for (const gpkg::Field &column : columns) {
        // Even a nameless column leaves its colon, so the text is empty only before the first
        // column.
        if (!text.isEmpty())
            text += u'|';
        // A Real column "a:b|c" becomes "a%3Ab%7Cc:Real"; without escaping "%" as well, a name
        // that itself holds "%3A" would come back with a colon.
        for (QChar c : column.name) {
            if (c == u'%')
                text += QStringLiteral("%25");
            else if (c == u':')
                text += QStringLiteral("%3A");
            else if (c == u'|')
                text += QStringLiteral("%7C");
            else
                text += c;
        }
        text += u':';
        for (const GpkgKindName &k : gpkgKindNames)
            if (k.kind == column.kind)
                text += QLatin1String(k.name);
    }
    return text;
}

std::vector<gpkg::Field> TGPKGProperties::ColumnsOf(const QString &text)
{
    std::vector<gpkg::Field> columns;
    // Splitting an empty text would still give one item, and so one nameless column.
    if (text.isEmpty())
        return columns;
    for (const QString &item : text.split(u'|')) {
        const qsizetype colon = item.lastIndexOf(u':');
        gpkg::Field column;
        const QString name = colon < 0 ? item : item.left(colon);
        const QString kind = colon < 0 ? QString() : item.mid(colon + 1);
        for (qsizetype i = 0; i < name.size(); ++i) {
            // A "%" not followed by two hex digits is kept as it stands.
            if (name[i] == u'%' && i + 2 < name.size()) {
                bool ok = false;
                const int code = name.mid(i + 1, 2).toInt(&ok, 16);
                if (ok) {
                    column.name += QChar(code);
                    i += 2;
                    continue;
                }
            }
            column.name += name[i];
        }
        for (const GpkgKindName &k : gpkgKindNames)
            if (kind == QLatin1String(k.name))
                column.kind = k.kind;
        columns.push_back(column);
    }
    return columns;
}

} // namespace pluvo
