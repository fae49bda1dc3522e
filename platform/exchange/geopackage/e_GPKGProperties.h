#pragma once

// The property list of a map object read from a GeoPackage feature: its
// values as any attached list holds them (a NULL field left out), and the
// columns of the table the feature came from (name and kind, in the
// table's order), shared by every feature of the table. A layer written
// back to a GeoPackage keeps every column, their order and their kinds
// from it, a column NULL in every row included.

#include "platform/exchange/geopackage/GeoPackageFile.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <vector>

namespace pluvo {

class TGPKGProperties : public TDynamicProperties {
    PLUVO_CLASS(TGPKGProperties, TDynamicProperties)
public:
    // The columns as one text ("name:kind" joined by "|", the characters
    // "%", ":" and "|" of a name written as "%25", "%3A", "%7C"), stored
    // with the list; the features of one table share the text.
    QString Sloupce() const { return m_columns; }
    void SetSloupce(const QString &text) { m_columns = text; }

    static QString ColumnsText(const std::vector<gpkg::Field> &columns);
    // The columns of the text; a column of an unknown kind is a text.
    static std::vector<gpkg::Field> ColumnsOf(const QString &text);

private:
    QString m_columns;
};

} // namespace pluvo
