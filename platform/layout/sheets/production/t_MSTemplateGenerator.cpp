/*
 * Turns a template's text into a tree of layout elements. The text is first cut into header and
 * keyword lines; one loop then walks them with a shared index that the property reader moves
 * forward, so a block is consumed once. The first page layout met becomes the root, and what
 * follows is attached to it, including layouts built by a nested generator for inserted templates.
 * The companion file is applied last, when the elements it may remove are in place, and only then
 * is the root handed out.
 */
#include "platform/layout/sheets/production/t_MSTemplateGenerator.h"

#include "platform/layout/sheets/production/t_MapCreator.h"
#include "platform/layout/sheets/production/t_MSCInterpret.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/layout/views/e_MapSheet.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TMSTemplateGenerator, TTechnology, "t_MSTemplateGenerator")

void TMSTemplateGenerator::declareProperties(PropertyTable<TMSTemplateGenerator> &t)
{
    t.add("DeltaX", &Self::DeltaX, &Self::SetDeltaX);
    t.add("DeltaY", &Self::DeltaY, &Self::SetDeltaY);
}

namespace {

// Counts the characters after "=" before trimming, so leading blanks use up part of the limit.
constexpr qsizetype kTemplateValueLength = 250;

// A view's keyword line: its own property, else a line of its layer
// script.
void templateViewLine(TView *view, const QString &key, const QString &value)
{
    // The view's own properties win over its script. A value the property rejects is dropped
    // without a message and does not fall through to the script.
    if (view->HasPropertyByName(key)) {
        try {
            view->SetPropertyStringByName(key, value);
        } catch (const std::exception &) {
        }
        return;
    }
    view->ModelScript()->AddLayerOrParameter(key, value);
}

} // namespace

QList<TMSTemplateGenerator::TemplateLine> TMSTemplateGenerator::ReadTemplateLines(const QString &text)
{
    QList<TemplateLine> out;
    for (const QString &raw : SplitTextLines(text)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        TemplateLine l;
        if (line.startsWith(QLatin1Char('['))) {
            // For "[TView]" the bracket is at 6 and mid(1, 5) gives "TView", kept as "TVIEW". With
            // no closing bracket the length is -1, which takes the rest of the line.
            const qsizetype end = line.indexOf(QLatin1Char(']'));
            l.header = true;
            l.key = line.mid(1, end < 0 ? -1 : end - 1).trimmed().toUpper();
        } else {
            // Only the first "=" splits, so a value may contain others. A line without one, such
            // as "END", becomes a key with an empty value.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            l.key = (eq < 0 ? line : line.left(eq)).trimmed().toUpper();
            if (eq >= 0)
                l.value = line.mid(eq + 1, kTemplateValueLength).trimmed();
        }
        out << l;
    }
    return out;
}

void TMSTemplateGenerator::readProperties(TElement *element, const QList<TemplateLine> &lines, qsizetype &i,
                                          bool asView)
{
    // A block without "END" ends at the next header, which then starts its
    // own element.
    while (i + 1 < lines.size() && !lines[i + 1].header) {
        const TemplateLine &l = lines[++i];
        if (l.key == QLatin1String("END"))
            return;
        // The cast relies on the caller passing asView only for an element that is a TView.
        if (asView) {
            templateViewLine(static_cast<TView *>(element), l.key, l.value);
            continue;
        }
        // An unknown or rejected property is reported and reading goes on, so one bad line does
        // not cost the element its remaining properties.
        if (!element->HasPropertyByName(l.key)) {
            port::showError(element->ClassName() + QStringLiteral(": Neregistrovaná vlastnost ") + l.key);
            continue;
        }
        try {
            element->SetPropertyStringByName(l.key, l.value);
        } catch (const std::exception &) {
            port::showError(element->ClassName() + QStringLiteral(": Chyba nastavení\r") + l.key +
                            QStringLiteral(" <- ") + l.value);
        }
    }
}

namespace {
// One name for one template file, however it is written: the file found
// without regard to letter case, its links resolved.
QString templateIdentity(const QString &name)
{
    // The canonical path is empty for a file that does not exist; the absolute path then stands
    // in, so missing files still compare by name.
    const QFileInfo info(DiskPath(name));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}
} // namespace

void TMSTemplateGenerator::DoIt()
{
    // Cleared first, so the early returns below leave no output from a previous run.
    SetOutput(nullptr);
    if (m_fileName.isEmpty())
        return;
    DecodedText decoded;
    if (!ReadTextFile(m_fileName, decoded))
        return;
    const QList<TemplateLine> lines = ReadTemplateLines(decoded.text);
    std::unique_ptr<TDesktop> layout;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Skips lines left over after an "END" and the keyword lines of a class that could not be
        // created.
        if (!lines[i].header)
            continue;
        const QString className =
            lines[i].key == QLatin1String("TMAPA") ? QStringLiteral("TDesktop") : lines[i].key;
        std::unique_ptr<TElement> element(CreateElementByClassName(className));
        if (!element)
            continue;
        try {
            // Until a layout exists, elements of other classes are created and dropped again. A
            // later TDesktop takes the general path below and becomes a child of the first.
            if (!layout) {
                if (auto *desktop = ElementAs<TDesktop>(element.get())) {
                    readProperties(desktop, lines, i, false);
                    desktop->Move(m_deltaX, m_deltaY);
                    layout.reset(static_cast<TDesktop *>(element.release()));
                }
                continue;
            }
            // This element only carries the file name and the shift. It is never added itself and
            // is freed at the end of the pass.
            if (auto *file = ElementAs<TDeskTopFile>(element.get())) {
                readProperties(file, lines, i, false);
                // A template that is being built around this one would
                // insert itself without end: the insertion is refused.
                QStringList chain = m_enclosing;
                // If A inserts B and B inserts A, the chain inside B is A, B; A is found at 0 and
                // the message shows A → B → A. The chain is copied per insertion, so using one
                // template twice side by side is allowed.
                chain << templateIdentity(m_fileName);
                if (const qsizetype from = chain.indexOf(templateIdentity(file->FileName())); from >= 0) {
                    const QStringList cycle = chain.mid(from) << chain[from];
                    port::showError(QStringLiteral("Šablony mapového listu se vkládají do sebe v kruhu: %1; "
                                                   "vložení šablony %2 se vynechává.")
                                        .arg(cycle.join(QStringLiteral(" → ")), chain[from]));
                    continue;
                }
                TMSTemplateGenerator nested;
                nested.m_enclosing = chain;
                nested.SetTemplateFileName(file->FileName());
                // The nested elements are moved by the shift written at the insertion, not by this
                // generator's own.
                nested.SetDeltaX(file->DeltaX());
                nested.SetDeltaY(file->DeltaY());
                nested.DoIt();
                // The nested generator leaves its output to its caller, so the built layout
                // outlives it and passes to this one here.
                if (TElement *built = nested.Output())
                    layout->AddElement(built);
                continue;
            }
            // The index is passed by reference and comes back on the last line of the block. The
            // shift follows, so that it acts on the geometry the block has set.
            readProperties(element.get(), lines, i, element->Is<TView>());
            if (auto *rect = ElementAs<TRectEntity>(element.get()))
                rect->Move(m_deltaX, m_deltaY);
            layout->AddElement(element.release());
        } catch (const std::exception &) {
            port::showError(QStringLiteral("Chyba v načítání elementu ") + lines[i].key);
        }
    }
    // Runs after the loop because removal looks elements up by name. A nested template has already
    // applied its own companion to its own layout.
    if (layout)
        applyCompanion(layout.get());
    SetOutput(layout.release());
}

void TMSTemplateGenerator::applyCompanion(TDesktop *layout)
{
    const QFileInfo info(m_fileName);
    // Only the last extension is replaced: "A.B.TXT" looks for "A.B.MSI" in the same folder.
    const QString companion = info.dir().filePath(info.completeBaseName() + QStringLiteral(".MSI"));
    if (!QFileInfo::exists(companion))
        return;
    const IniFile ini(companion);
    const QString infoSection = QStringLiteral("INFOVIEW");
    if (ini.SectionExists(infoSection)) {
        auto *view = new TView;
        view->SetName(infoSection);
        layout->AddElement(view);
        for (const QString &ident : ini.ReadSection(infoSection)) {
            // Layer keys may carry a suffix that keeps them distinct in the section: "LIN1" and
            // "LIN2" both reach the view as "LIN", while the value is read under the full key.
            // Other keys pass whole.
            const QString head = ident.left(3).toUpper();
            const bool layerKind = head == QLatin1String("ARE") || head == QLatin1String("LIN") ||
                                   head == QLatin1String("PNT");
            templateViewLine(view, layerKind ? ident.left(3) : ident, ini.ReadString(infoSection, ident));
        }
    }
    const QString removeSection = QStringLiteral("REMOVE");
    // Numbering starts at ELEMENT0 and stops at the first missing or empty entry: with 0, 1 and 3
    // present, 3 is not reached. A name not found in the layout is skipped.
    for (int n = 0;; ++n) {
        const QString name = ini.ReadString(removeSection, QStringLiteral("ELEMENT%1").arg(n));
        if (name.isEmpty())
            break;
        if (TElement *found = layout->FindElementName(name))
            layout->FreeElement(found);
    }
}

void RegisterLayoutProductionClasses()
{
    RegisterElementClasses<TMSTemplateGenerator, TMapSheetFiller, TMapCreator>();
    // Made by the sheet filler for each command file.
    LeaveUnregistered<TMSCInterpret>();
}

} // namespace pluvo
