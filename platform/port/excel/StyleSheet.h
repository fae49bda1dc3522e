#pragma once

// The cell formats of a workbook (its styles part). The lists of fonts,
// borders and cell formats are held as their elements' texts; the layer
// only ever appends to them, so the format numbers that cells and unchanged
// sheets carry stay valid. The rest of the part is kept as read.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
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

    // The cell format `xf` showing numbers with the format code ("0.00",
    // "0.0%", "@"); a built-in code keeps its built-in number, another one
    // is added to the workbook's number formats.
    int withNumberFormat(int xf, const QString &code);
    // The format code of `xf`; "General" when it has none.
    QString numberFormatOf(int xf) const;
    // The cell format `xf` with one attribute of its alignment set
    // ("horizontal" = "center", "textRotation" = "90").
    int withAlignment(int xf, const QString &attribute, const QString &value);
    QString alignmentOf(int xf, const QString &attribute) const;
    // The cell format `xf` with its font made bold or not, underlined or
    // not, or of another size; the font's other settings stay.
    int withFontBold(int xf, bool bold);
    int withFontUnderline(int xf, bool underline);
    int withFontSize(int xf, double size);
    // The font's colour as 0xRRGGBB.
    int withFontColor(int xf, quint32 rgb);
    bool fontBoldOf(int xf) const;
    bool fontUnderlineOf(int xf) const;
    double fontSizeOf(int xf) const; // 0 when the font names no size
    // The font's colour as 0xRRGGBB; -1 when it has none or a theme colour.
    qint64 fontColorOf(int xf) const;
    // The text's angle as the file writes it (textRotation), 0 when none,
    // and whether the text wraps within its cell (wrapText); remembered
    // per format, as a format never changes once made.
    int textRotationOf(int xf) const;
    bool wrapTextOf(int xf) const;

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
    // A derived cell format, remembered under `key` so that the same change
    // of the same format gives the same number.
    int derive(int xf, const QString &key, const std::function<QString(const QString &base)> &change);
    int withFontChange(int xf, const QString &key, const std::function<void(std::vector<std::pair<QString, QString>> &children)> &change);

    std::vector<List> lists_; // numFmts, fonts, borders, cellXfs
    QHash<QString, int> derived_;
    // The text rotation and wrapping of each cell format read so far, by
    // format number plus one (the default format -1 first); rotation
    // kRotationUnread where not read yet.
    struct TextLayout {
        int rotation;
        bool wrap;
    };
    static constexpr int kRotationUnread = -1000;
    const TextLayout &textLayoutOf(int xf) const;
    mutable std::vector<TextLayout> textLayouts_;
};

// "Tučné", "Kurzíva", "Tučné kurzíva" (and the English names) as bold and
// italic.
void ParseFontStyle(const QString &fontStyle, bool *bold, bool *italic);

} // namespace excel
