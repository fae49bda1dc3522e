#pragma once

// The cell formats of a workbook (its styles part). The lists of fonts,
// borders and cell formats are held as their elements' texts; the layer
// only ever appends to them, so the format numbers that cells and unchanged
// sheets carry stay valid. The rest of the part is kept as read.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace excel {

struct StyleSheet {
    // False with a message when the part is not well-formed.
    bool parse(const QString &xml, QString *error);
    QByteArray serialize() const;
    static QString emptyPart();

    // The cell format `xf` with a continuous bottom border of the style
    // ("hair", "thin", "medium", "thick"); a new format number or an
    // existing one that already is so.
    int withBottomBorder(int xf, const QString &borderStyle);
    int withFont(int xf, const QString &fontName, int size, bool bold, bool italic);
    QString bottomBorderOf(int xf) const;
    QString fontOf(int xf) const; // the font element's text

    QString xml;
    bool dirty = false;

private:
    struct List {
        QString localName;
        QStringList items;
        QString startTag;
        bool present = false;
        bool changed = false;
    };
    List *list(const QString &localName);
    const List *list(const QString &localName) const;
    int append(List &list, const QString &item);
    QString baseXf(int xf) const;

    std::vector<List> lists_; // fonts, borders, cellXfs
    QHash<QString, int> derived_;
};

// "Tučné", "Kurzíva", "Tučné kurzíva" (and the English names) as bold and
// italic.
void ParseFontStyle(const QString &fontStyle, bool *bold, bool *italic);

} // namespace excel
