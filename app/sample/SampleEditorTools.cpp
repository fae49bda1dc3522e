/*
 * Describes the map window's editing tools as a tree of tool models; none of the tools themselves
 * is created here. The root is the tool group, its children are the tools, and some tools have
 * children of their own for a dialog or for snapping. sampleToolModel makes each node below the
 * root, sampleProperty gives it settings as text, and a node that serves its parent names the
 * parent's property it attaches to. Layers appear only as paths such as
 * "ObjectModel.DATA.SkupinyLinie", so renaming a layer in the sample's data means changing the
 * matching strings here.
 */
#include "app/sample/SampleEditorTools.h"

#include "platform/core/tools/e_Models.h"

namespace vorem::sample {

using pluvo::TToolModel;

namespace {

// Adds a child node under owner and fills in the four texts that the tools have in common. The
// returned pointer serves to set further properties or to hang children below the node; callers
// that need neither ignore it. Dialogs and snap tools pass an empty caption and hint.
TToolModel *sampleToolModel(TToolModel *owner, const QString &name, const QString &className,
                            const QString &caption, const QString &hint)
{
    // Setting the new tool's name is what adds the child, and LastTool then fetches it. The two
    // calls must stay together: another tool added to owner in between would receive this one's
    // class and texts.
    owner->SetNewToolName(name);
    TToolModel *model = owner->LastTool();
    model->SetElementClassName(className);
    model->SetAlias(caption);
    model->SetComment(hint);
    return model;
}

// Values are passed as text whatever they mean: "True" for a switch, "5" for a distance,
// "10,21,32" for a list. Property names are plain strings too, so the compiler does not catch a
// misspelt one.
void sampleProperty(TToolModel *model, const QString &name, const QString &value)
{
    model->ModelProperties()->SetPropertyStringByName(name, value);
}

// A snap tool for an editor: to vertices first, then to segments, within
// 5 m.
void sampleSnapTool(TToolModel *editor)
{
    // Both editors that snap get a child with this same name. The two are separate nodes under
    // different owners, so settings changed on one do not reach the other.
    TToolModel *snap = sampleToolModel(editor, QStringLiteral("Chnapak"), QStringLiteral("TPointLineSnapTool"),
                                       QString(), QString());
    // Ties the node to its parent's "SnapTool" property; the dialogs below are tied to "Dialog" in
    // the same way. The text has to be the property name in the parent's class, not the name of
    // this node.
    snap->SetAttachToPropertyName(QStringLiteral("SnapTool"));
    sampleProperty(snap, QStringLiteral("SnapToLine"), QStringLiteral("True"));
    sampleProperty(snap, QStringLiteral("SnapToLinePoint"), QStringLiteral("True"));
    sampleProperty(snap, QStringLiteral("SnapToLineBody"), QStringLiteral("True"));
    sampleProperty(snap, QStringLiteral("SnapDistance"), QStringLiteral("5"));
}

} // namespace

// Adds the tools to the group one after another, finishing the children of each before the next
// begins. A child must be given its tool as owner, not the group, or it would become a tool of the
// group itself.
TToolModel *BuildSampleEditorToolModel()
{
    // The root has no owner to add it, so it is created directly and its name and class are set by
    // hand instead of through sampleToolModel.
    auto *group = new TToolModel;
    group->SetName(QStringLiteral("Editory"));
    group->SetElementClassName(QStringLiteral("TExtendedToolGroup"));
    // The editors' bar over the map, each editor a button with its caption.
    sampleProperty(group, QStringLiteral("Visible"), QStringLiteral("True"));
    sampleProperty(group, QStringLiteral("ShowCaptions"), QStringLiteral("True"));

    TToolModel *lines = sampleToolModel(group, QStringLiteral("EditorLinii"), QStringLiteral("TPolyLineEditorNoFrame"),
                                        QStringLiteral("Editor linií"), QStringLiteral("Úprava hranic skupin"));
    sampleProperty(lines, QStringLiteral("LevelName"), QStringLiteral("ObjectModel.DATA.SkupinyLinie"));
    // The layer being edited is also the one snapped to, so a moved border can meet the
    // neighbouring borders exactly.
    sampleProperty(lines, QStringLiteral("SnapLevels"), QStringLiteral("ObjectModel.DATA.SkupinyLinie"));
    sampleProperty(lines, QStringLiteral("PixelTolerance"), QStringLiteral("3"));
    sampleProperty(lines, QStringLiteral("ConfirmText"), QStringLiteral("Uložit změny linie?"));
    sampleSnapTool(lines);
    TToolModel *dialog =
        sampleToolModel(lines, QStringLiteral("DialogLinie"), QStringLiteral("TLineDialog"), QString(), QString());
    dialog->SetAttachToPropertyName(QStringLiteral("Dialog"));

    TToolModel *areas =
        sampleToolModel(group, QStringLiteral("Plochovani"), QStringLiteral("TPolyLineAreaEditorNoFrame"),
                        QStringLiteral("Plochování"), QStringLiteral("Plocha z linií kolem kliknutí"));
    // Lines are read from one layer and areas belong to the other. The two must be a matching
    // pair, here the stand-group borders and the stand groups that forestModel creates under these
    // names.
    sampleProperty(areas, QStringLiteral("LinesLevel"), QStringLiteral("ObjectModel.DATA.SkupinyLinie"));
    sampleProperty(areas, QStringLiteral("OldAreasLevel"), QStringLiteral("ObjectModel.DATA.SkupinyPlochy"));
    // A formed area is filed under its stand group by designation.
    TToolModel *areaDialog =
        sampleToolModel(areas, QStringLiteral("DialogPlochy"), QStringLiteral("TLHCPDialog"), QString(), QString());
    areaDialog->SetAttachToPropertyName(QStringLiteral("Dialog"));
    sampleProperty(areaDialog, QStringLiteral("DET"), QStringLiteral("True"));
    sampleProperty(areaDialog, QStringLiteral("NewObjectText"), QStringLiteral("Nová skupina"));
    sampleProperty(areaDialog, QStringLiteral("OldObjectText"), QStringLiteral("Skupina"));
    sampleProperty(areaDialog, QStringLiteral("Comment"), QStringLiteral(" (vzor)"));
    sampleProperty(areaDialog, QStringLiteral("KATSList"), QStringLiteral("10,21,32"));
    sampleProperty(areaDialog, QStringLiteral("ColorList"), QStringLiteral("0,2,3,4,5,6,7,8,9"));

    // The parcels' parts: a click inside a part opens the parcel dialog on
    // it, where the part gets its parcel number, owner and manager.
    TToolModel *parts = sampleToolModel(group, QStringLiteral("CastiParcel"), QStringLiteral("TPolyLineAreaEditorNoFrame"),
                                        QStringLiteral("Části parcel"), QStringLiteral("Parcela části pod kliknutím"));
    // Same editor class as "Plochovani", pointed at the parcel parts and their lines. What a click
    // does therefore depends on this pair of layers and on the dialog attached below, not on the
    // class alone.
    sampleProperty(parts, QStringLiteral("LinesLevel"), QStringLiteral("ObjectModel.DATA.ParcelyCastiLinie"));
    sampleProperty(parts, QStringLiteral("OldAreasLevel"), QStringLiteral("ObjectModel.DATA.ParcelyCasti"));
    TToolModel *partDialog =
        sampleToolModel(parts, QStringLiteral("DialogParcely"), QStringLiteral("TKatastrPDialog"), QString(), QString());
    partDialog->SetAttachToPropertyName(QStringLiteral("Dialog"));
    // The two area dialogs differ in class and in this switch: "PAR" here, "DET" for the stand
    // groups.
    sampleProperty(partDialog, QStringLiteral("PAR"), QStringLiteral("True"));
    sampleProperty(partDialog, QStringLiteral("NewObjectText"), QStringLiteral("Nová část parcely"));
    sampleProperty(partDialog, QStringLiteral("OldObjectText"), QStringLiteral("Část parcely"));
    sampleProperty(partDialog, QStringLiteral("Comment"), QStringLiteral(" (vzor)"));

    TToolModel *divider = sampleToolModel(group, QStringLiteral("DeleniLinii"), QStringLiteral("TPolyLineDivider"),
                                          QStringLiteral("Dělení linií"), QStringLiteral("Rozdělení linie ve vrcholu"));
    // Works on the same border layer as the line editor, but has neither a snap tool nor a dialog
    // attached.
    sampleProperty(divider, QStringLiteral("LevelName"), QStringLiteral("ObjectModel.DATA.SkupinyLinie"));
    sampleProperty(divider, QStringLiteral("PixelTolerance"), QStringLiteral("3"));

    // Nodes of the stand-group lines carried with every line ending there;
    // the stand groups bordered by those lines follow.
    TToolModel *nodes = sampleToolModel(group, QStringLiteral("EditorUzlu"), QStringLiteral("TNodeEditor"),
                                        QStringLiteral("Editor uzlů"), QStringLiteral("Posun uzlu hranic skupin"));
    sampleProperty(nodes, QStringLiteral("LevelName"), QStringLiteral("ObjectModel.DATA.SkupinyLinie"));
    // This class takes its snapping layer as "SnapLevelName", while the line editor above uses
    // "SnapLevels". The names are not interchangeable when settings are copied between the tools.
    sampleProperty(nodes, QStringLiteral("SnapLevelName"), QStringLiteral("ObjectModel.DATA.SkupinyLinie"));
    sampleProperty(nodes, QStringLiteral("PixelTolerance"), QStringLiteral("3"));
    sampleSnapTool(nodes);
    // Notes named after the stand group they are placed in.
    TToolModel *notes = sampleToolModel(group, QStringLiteral("Poznamky"), QStringLiteral("TGis_Note_Editor"),
                                        QStringLiteral("Poznámky"), QStringLiteral("Poznámka v porostní skupině"));
    // forestModel creates this layer empty, so the sample starts without notes.
    sampleProperty(notes, QStringLiteral("LevelName"), QStringLiteral("ObjectModel.DATA.Poznamky"));
    sampleProperty(notes, QStringLiteral("PixelTolerance"), QStringLiteral("3"));
    // The note's text and files are written in the note dialog.
    TToolModel *noteDialog =
        sampleToolModel(notes, QStringLiteral("DialogPoznamky"), QStringLiteral("TGis_NoteDialog"), QString(), QString());
    noteDialog->SetAttachToPropertyName(QStringLiteral("Dialog"));
    // The unit finder: a unit of the forest model found by its designation.
    sampleToolModel(group, QStringLiteral("Hledani"), QStringLiteral("TLHCFinderFrame"), QStringLiteral("Hledání"),
                    QStringLiteral("Najde jednotku lesa podle označení"));

    // Scanned sheets dropped on the map window are placed in the raster
    // layer; a click on one opens the raster dialog.
    TToolModel *rasters = sampleToolModel(group, QStringLiteral("EditorRastru"), QStringLiteral("TRasterManipulator"),
                                          QStringLiteral("Rastry"), QStringLiteral("Umístění a úprava rastrů"));
    sampleProperty(rasters, QStringLiteral("RasterLayerName"), QStringLiteral("ObjectModel.DATA.Rastry"));
    TToolModel *rasterDialog =
        sampleToolModel(rasters, QStringLiteral("DialogRastru"), QStringLiteral("TRasterDialog"), QString(), QString());
    rasterDialog->SetAttachToPropertyName(QStringLiteral("Dialog"));

    // The measuring tools name no layer and need no properties or children, so the returned nodes
    // are not kept.
    sampleToolModel(group, QStringLiteral("MereniDelky"), QStringLiteral("TMeasureLengthTool"),
                    QStringLiteral("Měření délky"), QStringLiteral("Délka lomené čáry"));
    sampleToolModel(group, QStringLiteral("MereniPlochy"), QStringLiteral("TMeasureAreaTool"),
                    QStringLiteral("Měření plochy"), QStringLiteral("Plocha mnohoúhelníku"));
    return group;
}

} // namespace vorem::sample
