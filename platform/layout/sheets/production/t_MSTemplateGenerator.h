#pragma once

// The map-sheet template generator: builds a page layout from a template,
// a text file that describes the layout element by element ("[class]"
// headers, "KEYWORD=value" lines up to "END"), and applies its companion
// ".MSI" file (an information view, elements removed). A template may
// insert other templates with a shift of their own.

#include "platform/core/tools/t_Technology.h"

namespace pluvo {

class TDesktop;

class TMSTemplateGenerator : public TTechnology {
    PLUVO_CLASS(TMSTemplateGenerator, TTechnology)
public:
    double DeltaX() const { return m_deltaX; }
    void SetDeltaX(double v) { m_deltaX = v; }
    double DeltaY() const { return m_deltaY; }
    void SetDeltaY(double v) { m_deltaY = v; }
    // The template file; set by code (the sheet filler, a generator building
    // a nested template), not published.
    QString TemplateFileName() const { return m_fileName; }
    void SetTemplateFileName(const QString &name) { m_fileName = name; }

    // Builds the layout and makes it the output (none without a template,
    // for an empty one or one without a layout section). The caller owns
    // the output.
    void DoIt() override;

    // One line of a template: a header (key is the class name) or a
    // keyword line; comments and empty lines are not kept.
    struct TemplateLine {
        bool header = false;
        QString key;
        QString value;
    };
    static QList<TemplateLine> ReadTemplateLines(const QString &text);

private:
    // Sets the element's properties from the keyword lines after line i, up
    // to "END" or the next header; i is left on the last line read.
    void readProperties(TElement *element, const QList<TemplateLine> &lines, qsizetype &i, bool asView);
    void applyCompanion(TDesktop *layout);

    double m_deltaX = 0, m_deltaY = 0;
    QString m_fileName;
    // The templates being built around this one, outermost first.
    QStringList m_enclosing;
};

void RegisterLayoutProductionClasses();

} // namespace pluvo
