#pragma once

// TKyr30Loader: reads model files of the map module's version 3.0, which
// kept the TopoL attributes of map objects (kind, colour, symbol,
// accuracy) in property objects of their own ("TTopolAreaProps",
// "TTopolLineProps", "TTopolPointProps", "TTopolTextProps") that the
// geometries referred to. Those records are read as the current TopoL
// elements; a geometry's reference to one either makes that element own
// the geometry (with TopolElements set) or names the geometry by the
// attributes ("3,12,0,2": kind, colour, symbol, accuracy). Records nothing
// ends up holding are freed when the load ends.

#include "platform/core/modelfile/ModelFileReader.h"

namespace pluvo {

class TKyr30Loader : public TStreamLoader {
    PLUVO_CLASS(TKyr30Loader, TStreamLoader)
public:
    TKyr30Loader();

    TEntity *TopolElements() const { return m_topolElements; }
    void SetTopolElements(TEntity *v) { m_topolElements = v; }
    TEntity *ARE_SRF() const { return m_areSrf; }
    void SetARE_SRF(TEntity *v) { m_areSrf = v; }
    TEntity *PNT_SRF() const { return m_pntSrf; }
    void SetPNT_SRF(TEntity *v) { m_pntSrf = v; }
    TEntity *ARE_TEZ() const { return m_areTez; }
    void SetARE_TEZ(TEntity *v) { m_areTez = v; }
    TEntity *PNT_TEZ() const { return m_pntTez; }
    void SetPNT_TEZ(TEntity *v) { m_pntTez = v; }

    // For the caller: the last geometry and TopoL element met, and
    // integers; _AS is the number the last class record carried for one of
    // the four old classes, -1 after any other class.
    TElement *LastGeometry() const { return m_lastGeometry; }
    TElement *LastTopE() const { return m_lastTopE; }
    int _AS() const { return m_as; }
    int _PS() const { return m_ps; }
    int _AT() const { return m_at; }
    int _PT() const { return m_pt; }

    QString NumberToPropertyName(int number) override;
    void LoadClass() override;

protected:
    void SetProperty(const FileProp &fp, const Value &value) override;

private:
    WeakRef<TEntity> m_topolElements, m_areSrf, m_pntSrf, m_areTez, m_pntTez;
    WeakRef<TElement> m_lastGeometry, m_lastTopE;
    int m_as = -1, m_ps = 0, m_at = 0, m_pt = 0;
};

// The current class of an old property-object class name (letter case
// aside); empty for any other name.
QString Kyr30ClassName(const QString &oldName);

} // namespace pluvo
