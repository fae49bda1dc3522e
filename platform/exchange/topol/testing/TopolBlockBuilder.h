#pragma once

// Writes TopoL block folders for tests and benchmarks from records given in
// code or from a small text description, byte for byte as the block format
// lays them out. Objects are placed at the record of their number; the
// records between them are written deleted, and every file begins with its
// header record. Line vertices are appended to "TN.CRD" in the order given.
//
// The text description, one object per line ("#" starts a comment):
//
//   info KEY=VALUE                       a line of INFO.TXT
//   lin N  Y,X Y,X ...  [key=value ...]   a line; keys: druh barva znacka
//          symbol left right ln ln+ ln- pr pr+ pr- attr
//          (ln/pr: Levou.Nohou / Pravou.Rukou, "+" Zaruku true)
//   are N  Y,X  [key=value ...]           an area with its label point; keys:
//          druh barva znacka prvni otec vymera attr enklava
//          obd=PH.Y,PH.X,LD.Y,LD.X (its rectangle)
//   pnt N  Y,X  [key=value ...]           a point; keys: druh barva znacka uhel attr
//   txt N  Y,X  text... [| key=value ...] a text; keys: druh height slope attr

#include "platform/exchange/topol/TopolRecords.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace pluvo::topol::test {

class TopolBlockBuilder {
public:
    // A line record with its vertices; PrvniSour, PosledniSour, Delka and
    // OpsanyObdelnik are filled in when written (unless `keepRefs`).
    void AddLine(const TLin &line, const QList<TSour> &vertices, bool keepRefs = false);
    // The rectangle of an area is left as given.
    void AddArea(const TPlocha &area);
    void AddPoint(const TBod &point);
    void AddText(const TNapis &text, const QString &string);
    void AddInfoLine(const QString &line) { m_info << line; }

    // Reads the text description; false with the line's number and reason in
    // `error` when a line cannot be read.
    bool Parse(const QString &description, QString *error = nullptr);

    // The bytes of one file as they would be written.
    QByteArray FileBytes(const char *fileName) const;
    // Writes every file into the folder, made when missing.
    bool Write(const QString &folder) const;

private:
    struct Line {
        TLin record;
        QList<TSour> vertices;
        bool keepRefs = false;
    };
    QMap<int, Line> m_lines;
    QMap<int, TPlocha> m_areas;
    QMap<int, TBod> m_points;
    QMap<int, QPair<TNapis, QString>> m_texts;
    QStringList m_info;
};

} // namespace pluvo::topol::test
