#pragma once

// Small renderers of the platform: node markers for topology work, area
// fills with a cross at the reference point, area outlines, and map
// objects drawn by their geometry alone.

#include "platform/display/t_Interpret.h"

namespace pluvo {

class TAreaElement;

// A red triangle with the node's number of branches beside it.
class TNodeInterpret : public TRectInterpret {
    PLUVO_CLASS(TNodeInterpret, TRectInterpret)
public:
    bool QGoInside(TElement *) override { return false; }
    bool QProcessBefore(TElement *element) override;
    bool IsItsClass(TElement *element) override { return QProcessBefore(element); }
    void Process(TElement *element) override;

protected:
    // Pen colour, font size and text of the marker of a node.
    virtual void markerStyle(TElement *node, quint32 &colour, int &fontSize, QString &text);
};

// The marker coloured by the node's name read as a number.
class TNodeInterpretEx : public TNodeInterpret {
    PLUVO_CLASS(TNodeInterpretEx, TNodeInterpret)
protected:
    void markerStyle(TElement *node, quint32 &colour, int &fontSize, QString &text) override;
};

// Fills areas of at least 3 pixels inside the view and marks their
// reference points with a red cross.
class TAreaElementInterpret : public TRectInterpret {
    PLUVO_CLASS(TAreaElementInterpret, TRectInterpret)
public:
    int Color() const { return m_color; }
    void SetColor(int c) { m_color = c; }
    int MultiColor() const { return m_multiColor; }
    void SetMultiColor(int c) { m_multiColor = c; }

    bool QGoInside(TElement *) override { return false; }
    bool QProcessBefore(TElement *element) override;
    bool IsItsClass(TElement *element) override;
    void Process(TElement *element) override;

protected:
    virtual void drawArea(TAreaElement *area, quint32 colour);

private:
    int m_color = 16776960;
    int m_multiColor = 255;
};

// Outlines the areas in Color, without the cross.
class TAreaAsLineInterpret : public TAreaElementInterpret {
    PLUVO_CLASS(TAreaAsLineInterpret, TAreaElementInterpret)
protected:
    void drawArea(TAreaElement *area, quint32 colour) override;
};

// A map object of a class no renderer of its own is made for (a
// GeoPackage layer's features, a shapefile's lines and points, and a
// shapefile's areas joined to a map made for other layers) drawn by its
// geometry in black: an area outlined, never filled (what lies under it
// stays seen), a line as a line of one pixel, a point as a cross of seven
// pixels. Only
// objects of exactly the class ElementClassName are drawn (any map object
// without one): bound to a base class, the renderer leaves the classes
// derived from it to their own renderers.
class TGeometryObjectInterpret : public TRectInterpret {
    PLUVO_CLASS(TGeometryObjectInterpret, TRectInterpret)
public:
    QString ElementClassName() const { return m_elementClass; }
    void SetElementClassName(const QString &name) { m_elementClass = name; }

    bool QGoInside(TElement *) override { return false; }
    bool CanUniGoInside(TElement *) override { return false; }
    bool QProcessBefore(TElement *element) override;
    bool IsItsClass(TElement *element) override;
    void Process(TElement *element) override;

private:
    QString m_elementClass;
};

} // namespace pluvo
