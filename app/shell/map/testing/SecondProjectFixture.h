#pragma once

// A second project for the tests of the installed menus and tools: the
// sample's files under other layer names, in a folder of its own, project
// "Druhy" ("Druhy.ZPR", data "Druhy.zuk"). Nothing of it names a sample
// path: a tool that works on the sample only through fixed layer paths
// finds none of its layers here, and one that works through the
// project's layer roles asks for them in "Volba vrstev" (a test answers
// with SecondLayerName of the sample's layer).

#include <QMap>
#include <QString>

namespace pluvo {
class TGraphicForm;
class TMainTool;
} // namespace pluvo

namespace pluvo::test {

class SecondProjectFixture {
public:
    // The sample's layer names and the second project's names for them.
    static const QMap<QString, QString> &LayerNames();
    // The second project's name of a sample layer (the name itself when
    // the layer keeps it).
    static QString SecondLayerName(const QString &sampleLayer);
    // The roles of the installed tools chosen for the second project as
    // the sample chooses them, under its own layer names.
    static QMap<QString, QString> LayerRoles();

    // Writes the sample into the folder (its blocks, map models and
    // symbology; the program folder gets the sample's code lists) and
    // makes the second project of it there. False, with the reason, when
    // a part cannot be written.
    static bool Write(const QString &folder, const QString &programFolder, QString *reason = nullptr);
    static QString ProjectFile(const QString &folder);
    // Opens the second project of the folder in the main tool and its map
    // in a map window, as the program opens a project given at its start.
    static TGraphicForm *Open(TMainTool &mainTool, const QString &folder);
};

} // namespace pluvo::test
