#pragma once

// The measuring tools: the user clicks a scratch polyline owned by the
// tool, and after every change the tool posts its length (58) or the area
// it encloses (59) to its owners, which the map window passes to its
// monitors. A right click, a store key or a deactivation ends the
// measurement and starts a new one; the line never enters the model.

#include "platform/editing/editors/MeasureText.h"
#include "platform/editing/editors/t_PolyElementEditor.h"

namespace pluvo {

class TMeasureTool : public TPolyElementEditor {
    PLUVO_CLASS(TMeasureTool, TPolyElementEditor)
public:
    TMeasureTool();
    double Length() const;
    double LastLength() const;
    double Area() const;
    QString UserScript() const { return m_userScript; }
    void SetUserScript(const QString &file) { m_userScript = file; }

    void CreateNewObject() override;
    void ExecuteDialog() override;
    bool IsPossibleToDeactivate() override { return true; }
    void On_DeActivate() override;

protected:
    // "value:last segment" in the general form of the user's locale.
    QString InfoText(double value) const;
    // The line editor's drawing, with the area tool's fill when wanted.
    void DrawMeasure(bool asArea, const QBrush &brush);

private:
    QString m_userScript;
};

class TMeasureLengthTool : public TMeasureTool {
    PLUVO_CLASS(TMeasureLengthTool, TMeasureTool)
public:
    void RegisterCursors() override;
    void SendInfo() override;
    void XORDraw() override;
};

class TMeasureAreaTool : public TMeasureTool {
    PLUVO_CLASS(TMeasureAreaTool, TMeasureTool)
public:
    bool UsePattern() const { return m_usePattern; }
    void SetUsePattern(bool on);

    void RegisterCursors() override;
    void SendInfo() override;
    void XORDraw() override;

private:
    bool m_usePattern = false;
};

} // namespace pluvo
