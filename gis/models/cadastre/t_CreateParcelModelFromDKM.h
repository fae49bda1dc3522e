#pragma once

// TCreateParcelModelFromDKM reads the line-oriented text form of the
// digital cadastral map (and its VGI variant): record lines beginning with
// "&" set the cadastral area, the coordinate system, the object and level
// being read; point lines ("P", "L", "NL") draw the parcel lines, and "&T"
// texts carry the parcel numbers. The file is read line by line; the
// exchange-file import builds on the same reading.

#include "gis/models/cadastre/t_CreateParcelModelFromDGN.h"

#include <QByteArray>

namespace pluvo {

class TPolyLineAreaElement;
class TPolyLineElement;

class TCreateParcelModelFromDKM : public TCreateParcelModelFromDGN {
    PLUVO_CLASS(TCreateParcelModelFromDKM, TCreateParcelModelFromDGN)
public:
    bool RCoord() const { return m_rCoord; }
    void SetRCoord(bool v) { m_rCoord = v; }
    QString FileName1() const { return m_fileName1; }
    void SetFileName1(const QString &v) { m_fileName1 = v; }
    bool VGI() const { return m_vgi; }
    void SetVGI(bool v) { m_vgi = v; }

    // Reading state, public for scripts that follow a run.
    int LastLevel() const { return m_lastLevel; }
    QString LastObject() const { return m_lastObject; }
    bool LineReading() const { return m_lineReading; }
    bool PARcelaReading() const { return m_parcelaReading; }
    bool HoleReading() const { return m_holeReading; }
    int L_K() const { return m_lK; }
    int L_T() const { return m_lT; }
    int KVAL_B() const { return m_kvalB; }
    double X0() const { return m_x0; }
    double Y0() const { return m_y0; }

    // Identical points a script supplies for the transformation: groups
    // (entities named after the group) of TIDBod points named after their
    // numbers. HID is made on first use.
    TEntity *HID();
    // A point of the group with source coordinates, unless the group has a
    // point of that number already.
    void AddIDBod(const QString &group, int number, double x, double y);
    // The point's target coordinates; the point then joins TrafoTable.
    // Nothing happens for a group or point that is not there.
    void AddIDBodFinal(const QString &group, int number, double x, double y);

    void OpenFile() override;
    void ReadData() override;
    // The lines and texts come from the file, moved already by the
    // reading: there are no drawing levels to prepare.
    void PrepareLayers() override {}
    void BuildAreas() override;
    void BuildParcels() override;
    // One line of the file, as read (8-bit text without its line end).
    virtual void ProcessLine(const QByteArray &line);
    virtual void ProcessAfterRead() {}
    // Called when a file has been read to its end: a reader that knows how
    // the file must end sets Error here and the reading stops.
    virtual void ProcessEndOfFile(const QString &path) { (void)path; }

protected:
    // Reads one file line by line into ProcessLine with the progress over
    // its size; false (with the message shown) when it cannot be opened.
    bool readLines(const QString &path);
    // Both files, then what follows the reading: ProcessAfterRead, the
    // user's script, the transformation and the line layer's rectangle.
    void readFiles();
    void resetReading();
    void openLine();
    void closeLine();
    // Two numbers from the words at `at` and the point attributes after
    // them; the point goes into the line being read.
    void readPoint(const QList<QByteArray> &words, int at);

    QString m_fileName1;
    bool m_rCoord = false;
    bool m_vgi = false;
    int m_lastLevel = 0;
    QString m_lastObject;
    bool m_lineReading = false;
    bool m_parcelaReading = false;
    bool m_holeReading = false;
    int m_lK = 219;
    int m_lT = 0;
    int m_kvalB = 3;
    double m_x0 = 0;
    double m_y0 = 0;
    // The line being read; owned here until it is closed.
    ChildField<TPolyLineElement> m_lastLine;
    WeakRef<TPolyLineAreaElement> m_lastARE;
    WeakRef<TPolyLineAreaElement> m_lastHole;
    ChildField<TEntity> m_hid;
};

} // namespace pluvo
