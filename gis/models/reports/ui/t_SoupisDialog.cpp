/*
 * Asks for the layers and settings of one inventory and then runs it. DoIt checks the kind and the
 * project, guesses the likeliest layers, and builds a form holding just the controls that kind
 * needs. The layer lists carry names and not pointers, so after the modal run the choices are
 * looked up again in the project as it then stands. Typology goes to TSoupisTyp and the other
 * kinds to TSoupisParcel. A control that was not built stays null, and that null later decides
 * which settings are passed on.
 */
#include "gis/models/reports/ui/t_SoupisDialog.h"

#include "gis/models/cadastre/t_KatastrImport.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "gis/models/reports/t_SoupisParcel.h"
#include "gis/models/reports/t_SoupisTyp.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pluvo {

PLUVO_DEFINE_CLASS(TSoupisDialog, TTool, "t_SoupisDialog")

void TSoupisDialog::declareProperties(PropertyTable<TSoupisDialog> &t)
{
    // The property takes any text unchecked; an unknown kind is noticed when DoIt runs.
    t.add("Druh", &Self::Druh, &Self::SetDruh);
}

namespace {

// The kinds DoIt accepts. The caption heads the dialog and also becomes the title of the typology
// sheet. A new kind needs its branches in DoIt as well: with an entry here alone it would get the
// general parcel settings and run TSoupisParcel with none of the kind flags set. The captions hold
// Czech letters and are read as UTF-8.
const struct {
    const char *druh;
    const char *caption;
} kSoupisKinds[] = {
    {"Parcely", "Soupis parcel podle parcel"},
    {"Skupiny", "Soupis parcel podle skupin parcel"},
    {"Oddeleni", "Soupis parcel podle oddělení"},
    {"Kultury", "Soupis převodů kultur"},
    {"Typologie", "Soupis typologie"},
};

// The layer of the data named so, else nothing.
TEntity *soupisLayer(TEntity &data, const QString &name)
{
    // The empty name is what the "(žádná)" entry carries, so choosing it ends in null here without
    // a search. An element that has the name but is not an entity gives null too.
    return name.isEmpty() ? nullptr : ElementAs<TEntity>(data.FindElementName(name));
}

// The first layer of the data holding elements of the class.
TEntity *soupisLayerOf(TEntity &data, const ClassInfo &c)
{
    // Looks at the direct children of each layer and no deeper. An empty layer cannot match, and
    // among several the order in the data decides.
    for (TElement *e : data.Children())
        if (auto *layer = ElementAs<TEntity>(e))
            for (TElement *child : layer->Children())
                if (child && child->InheritsFrom(c))
                    return layer;
    return nullptr;
}

// The line layer beside an area layer: "<name>Linie", or for "…Plochy"
// the same stem with "Linie"; else the fallback name when the data have it.
QString soupisLinesBeside(TEntity &data, const TEntity *areas, const QString &fallback)
{
    // The names are tried in order and the first existing layer wins. For "SkupinyPlochy" these
    // are "SkupinyPlochyLinie", then "SkupinyLinie", then the fallback; for "TypyLesa" they are
    // "TypyLesaLinie" and the fallback.
    QStringList names;
    if (areas) {
        const QString name = areas->GetName();
        names << name + QStringLiteral("Linie");
        // The 6 cut off below is the length of "Plochy", so the two must change together.
        if (name.endsWith(QLatin1String("Plochy"), Qt::CaseInsensitive))
            names << name.left(name.size() - 6) + QStringLiteral("Linie");
    }
    names << fallback;
    for (const QString &n : names)
        if (soupisLayer(data, n))
            return n;
    // An empty result makes the list start on "(žádná)".
    return QString();
}

// A list of the data's layers, "(žádná)" first, the guess chosen.
QComboBox *soupisLayerChoice(QWidget *parent, TEntity &data, const QString &objectName, const QString &guess)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    // The entry's data is an empty name, which soupisLayer later turns into no layer.
    combo->addItem(QStringLiteral("(žádná)"), QString());
    // Layers without a name are left out, since the choice is carried by name and they could not
    // be found again.
    for (TElement *e : data.Children())
        if (ElementAs<TEntity>(e) && !e->GetName().isEmpty())
            combo->addItem(e->GetName(), e->GetName());
    // An empty guess matches the data of the first entry, and a name that is not listed gives -1;
    // both end on "(žádná)".
    const int at = combo->findData(guess);
    combo->setCurrentIndex(at < 0 ? 0 : at);
    return combo;
}

QCheckBox *soupisCheck(QWidget *parent, const QString &objectName, const QString &caption, bool on)
{
    auto *box = new QCheckBox(caption, parent);
    // Code finds a control by its object name, as the dialog's tests do with findChild, so the
    // caption can be reworded without breaking that.
    box->setObjectName(objectName);
    box->setChecked(on);
    return box;
}

QLineEdit *soupisEdit(QWidget *parent, const QString &objectName, const QString &hint)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(hint);
    return edit;
}

} // namespace

QString TSoupisDialog::CaptionOf(const QString &druh)
{
    // Letter case is ignored, so "PARCELY" is accepted like "Parcely". DoIt has to compare in the
    // same way.
    for (const auto &k : kSoupisKinds)
        if (druh.compare(QLatin1String(k.druh), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(k.caption);
    return QString();
}

void TSoupisDialog::DoIt()
{
    // The kind is checked before the application, so an unknown one is reported even where no
    // window could be shown.
    const QString caption = CaptionOf(m_druh);
    if (caption.isEmpty()) {
        port::showError(QStringLiteral("Neznámý druh soupisu \"%1\".").arg(m_druh));
        return;
    }
    // Qt needs a QApplication before the first widget is created. Under a plain QCoreApplication
    // the cast gives null and the run ends without a message.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return; // no window can be shown
    TWorld *world = World();
    TEntity *objects = world ? world->ObjectModel() : nullptr;
    auto *data = objects ? ElementAs<TEntity>(objects->FindElementName(QStringLiteral("Data"))) : nullptr;
    if (!data) {
        port::showError(QStringLiteral("Není otevřen žádný projekt: soupis nemá z čeho vzniknout."));
        return;
    }
    // Lower case here keeps the comparisons below in step with CaptionOf, which ignores case.
    // Every literal compared with it must be lower case too.
    const QString druh = m_druh.toLower();
    const bool typology = druh == QLatin1String("typologie");
    // Grouping by parcel group counts as a listing by parcel as well: "skupiny" sets both flags,
    // "parcely" sets byPar alone, and "oddeleni" sets neither.
    const bool byPar = druh == QLatin1String("parcely") || druh == QLatin1String("skupiny");
    const bool bySkp = druh == QLatin1String("skupiny");
    const bool kultury = druh == QLatin1String("kultury");

    // The likeliest layers: the stand groups' areas and the lines beside
    // them, the lines beside the parcel model's parts, a forest-type layer.
    auto *parcelModel = ElementAs<Tgis_ParcelModel>(FindModelInProjectData(Tgis_ParcelModel::staticClass()));
    // The layers the project chose for the map tools' roles come first.
    const auto roleOr = [](const char *role, const QString &otherwise) {
        TEntity *layer = ProjectLayerOfRole(QString::fromLatin1(role));
        return layer ? layer->GetName() : otherwise;
    };
    // The project's own choice for this role wins; otherwise the first layer that holds a stand
    // group is taken. The guess for the lines starts from the same layer, so areas and lines come
    // out as a pair.
    TEntity *standAreas = ProjectLayerOfRole(QStringLiteral("PlochySkupin"));
    if (!standAreas)
        standAreas = soupisLayerOf(*data, Tgis_PorostniSkupina::staticClass());
    const QString standAreasName = standAreas ? standAreas->GetName() : QString();
    const QString standLinesName =
        roleOr("LinieSkupin", soupisLinesBeside(*data, standAreas, QStringLiteral("LIN_DET")));
    const QString parcelLinesName = roleOr(
        "CastiParcelLinie",
        soupisLinesBeside(*data, TKatastrImport::PartsLayerOf(parcelModel, data), QStringLiteral("LIN_PAR")));
    QString typeAreasName;
    // Nothing but the name tells a typology layer here: it contains "typ" in any letter case and
    // does not end in "Linie". "TypyLesa" is taken and "TypyLesaLinie" passed over, whichever
    // comes first.
    for (TElement *e : data->Children())
        if (ElementAs<TEntity>(e) && e->GetName().contains(QLatin1String("typ"), Qt::CaseInsensitive) &&
            !e->GetName().endsWith(QLatin1String("Linie"), Qt::CaseInsensitive)) {
            typeAreasName = e->GetName();
            break;
        }
    // Without a typology layer the name is empty, so "LIN_TYP" is the one candidate left.
    const QString typeLinesName = soupisLinesBeside(*data, soupisLayer(*data, typeAreasName), QStringLiteral("LIN_TYP"));

    // The dialog lives on the stack until DoIt returns and owns its controls through their
    // parents. That is why the controls can still be read after exec() has closed the window.
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("SoupisDialog"));
    dialog.setWindowTitle(caption + QStringLiteral(" – nastavení"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *layers = new QGroupBox(QStringLiteral("Vrstvy projektu"), &dialog);
    auto *layerForm = new QFormLayout(layers);
    auto *options = new QGroupBox(QStringLiteral("Nastavení soupisu"), &dialog);
    auto *optionForm = new QFormLayout(options);
    layout->addWidget(layers);
    layout->addWidget(options);

    QComboBox *standLines = soupisLayerChoice(layers, *data, QStringLiteral("c_DETLines"), standLinesName);
    QComboBox *standAreasChoice = soupisLayerChoice(layers, *data, QStringLiteral("c_DETAreas"), standAreasName);
    layerForm->addRow(QStringLiteral("Plochy porostních skupin:"), standAreasChoice);
    layerForm->addRow(QStringLiteral("Linie porostních skupin:"), standLines);
    // Parcel lines and typology exclude each other: one branch below fills its lists and the
    // other's stay null.
    QComboBox *parcelLines = nullptr, *typeAreas = nullptr, *typeLines = nullptr;
    if (typology) {
        typeAreas = soupisLayerChoice(layers, *data, QStringLiteral("c_AreTYP"), typeAreasName);
        typeLines = soupisLayerChoice(layers, *data, QStringLiteral("c_LinTYP"), typeLinesName);
        layerForm->addRow(QStringLiteral("Plochy typologie:"), typeAreas);
        layerForm->addRow(QStringLiteral("Linie typologie:"), typeLines);
    } else {
        parcelLines = soupisLayerChoice(layers, *data, QStringLiteral("c_PARLines"), parcelLinesName);
        layerForm->addRow(QStringLiteral("Linie parcel:"), parcelLines);
    }

    // Null means that the kind does not offer the setting. After the run such a setting is not
    // passed at all, and the tool keeps its own default.
    QDoubleSpinBox *tolerance = nullptr;
    QCheckBox *lho = nullptr, *html = nullptr, *validOnly = nullptr, *pupfl = nullptr, *obce = nullptr,
              *prlBySkp = nullptr, *byPsk = nullptr;
    QSpinBox *minOdd = nullptr, *maxOdd = nullptr;
    QLineEdit *dynamicProps = nullptr, *parDynamicProps = nullptr;
    if (!typology) {
        tolerance = new QDoubleSpinBox(options);
        tolerance->setObjectName(QStringLiteral("ed_Tolerance"));
        // The decimals must be set before the step and the value. A spin box starts with two
        // decimals and would round 0.0001 to 0.
        tolerance->setDecimals(4);
        tolerance->setRange(0, 1000);
        tolerance->setSingleStep(0.0001);
        // 0.0001 ha is 1 m², the smallest step four decimals can show.
        tolerance->setValue(0.0001);
        tolerance->setSuffix(QStringLiteral(" ha"));
        optionForm->addRow(QStringLiteral("Nejmenší vykázaná plocha:"), tolerance);
    }
    if (druh == QLatin1String("parcely")) {
        optionForm->addRow(lho = soupisCheck(options, QStringLiteral("cb_LHO"),
                                             QStringLiteral("Osnova LHO: vlastníci a porosty"), false));
        optionForm->addRow(html = soupisCheck(options, QStringLiteral("cb_HTML"),
                                              QStringLiteral("Tabulka HTML místo sešitu"), false));
    }
    // Offered for parcel groups and for land-use changes, and the one check box that starts
    // switched on.
    if (bySkp || kultury)
        optionForm->addRow(validOnly = soupisCheck(options, QStringLiteral("cb_FilterSKP"),
                                                   QStringLiteral("Jen skupiny parcel s porosty"), true));
    if (bySkp) {
        optionForm->addRow(pupfl = soupisCheck(options, QStringLiteral("cb_PUPFLne"),
                                               QStringLiteral("Jen parcely určené k plnění funkcí lesa"), false));
        optionForm->addRow(obce = soupisCheck(options, QStringLiteral("cb_Obce"),
                                              QStringLiteral("Rozvržení po obcích"), false));
        optionForm->addRow(prlBySkp = soupisCheck(options, QStringLiteral("cb_PRLBySKP"),
                                                  QStringLiteral("Jednotky lesa po skupinách parcel"), false));
    }
    if (druh == QLatin1String("oddeleni")) {
        minOdd = new QSpinBox(options);
        minOdd->setObjectName(QStringLiteral("ed_MinODD"));
        minOdd->setRange(0, 99999);
        maxOdd = new QSpinBox(options);
        maxOdd->setObjectName(QStringLiteral("ed_MaxOdd"));
        maxOdd->setRange(0, 99999);
        // The text stands in for the lowest value, so "bez omezení" on the screen reaches the tool
        // as 0.
        maxOdd->setSpecialValueText(QStringLiteral("bez omezení"));
        optionForm->addRow(QStringLiteral("Oddělení od:"), minOdd);
        optionForm->addRow(QStringLiteral("Oddělení do:"), maxOdd);
        optionForm->addRow(byPsk = soupisCheck(options, QStringLiteral("cb_ByPSK"),
                                               QStringLiteral("Řádky po porostních skupinách"), false));
    }
    // Both fields are free text and are handed on as typed; nothing here checks that such columns
    // exist.
    if (!typology && !kultury) {
        dynamicProps = soupisEdit(options, QStringLiteral("ed_DynamicProps"), QStringLiteral("např. Poznamka"));
        parDynamicProps = soupisEdit(options, QStringLiteral("ed_PARDynamicProps"), QStringLiteral("např. KATPAR_KOD"));
        optionForm->addRow(QStringLiteral("Sloupce z porostních skupin:"), dynamicProps);
        optionForm->addRow(QStringLiteral("Sloupce z částí parcel:"), parDynamicProps);
    }
    // The typology inventory has no settings beyond its layers.
    options->setVisible(!typology);

    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *run = buttons->addButton(QStringLiteral("Spustit"), QDialogButtonBox::AcceptRole);
    run->setObjectName(QStringLiteral("b_Spustit"));
    // Enter starts the inventory.
    run->setDefault(true);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("b_Storno"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    // Events are handled while the dialog is open, so this tool may be destroyed in the meantime.
    // The weak reference shows that, and from here on the code works with locals and not with
    // members.
    const WeakRef<TSoupisDialog> self(this);
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    // The project may have changed while the dialog was open: everything
    // is looked up anew by name.
    data = world->ObjectModel() ? ElementAs<TEntity>(world->ObjectModel()->FindElementName(QStringLiteral("Data")))
                                : nullptr;
    // With the project closed meanwhile there is nothing to run on, and the run ends silently.
    if (!data)
        return;
    // Gives null for a list that was not built, for "(žádná)", and for a layer renamed or removed
    // while the dialog was open.
    const auto chosen = [&](QComboBox *combo) {
        return combo ? soupisLayer(*data, combo->currentData().toString()) : nullptr;
    };
    if (typology) {
        TSoupisTyp tool;
        // The sheet's title names the inventory.
        tool.SetCaption(caption);
        tool.SetARE_(chosen(standAreasChoice));
        tool.SetLIN_(chosen(standLines));
        tool.SetAreTYP(chosen(typeAreas));
        tool.SetLinTYP(chosen(typeLines));
        tool.DoIt();
        return;
    }
    TSoupisParcel tool;
    // The model is searched for again, because the pointer used for the guesses dates from before
    // the dialog was shown.
    tool.SetParcelModel(ElementAs<Tgis_ParcelModel>(FindModelInProjectData(Tgis_ParcelModel::staticClass())));
    tool.SetForestModel(ElementAs<Tgis_ForestModel>(data->FindElementClass(Tgis_ForestModel::staticClass())));
    tool.SetDETAreas(chosen(standAreasChoice));
    tool.SetDETLines(chosen(standLines));
    tool.SetPARLines(chosen(parcelLines));
    // Needs no null check: the spin box is built for every kind but typology, which has returned
    // above.
    tool.SetTolerance(tolerance->value());
    tool.SetByPAR(byPar);
    tool.SetBySKP(bySkp);
    tool.SetKultury(kultury);
    if (validOnly) {
        // One check box drives both settings, so they cannot differ when the inventory is run from
        // here.
        tool.SetAutoValidSKP(validOnly->isChecked());
        tool.SetFilterSKP(validOnly->isChecked());
    }
    if (lho)
        tool.SetLHO(lho->isChecked());
    if (html)
        tool.SetHTML(html->isChecked());
    if (pupfl)
        tool.SetPUPFLne(pupfl->isChecked());
    if (obce)
        tool.SetObce(obce->isChecked());
    if (prlBySkp)
        tool.SetPRLBySKP(prlBySkp->isChecked());
    // The two limits and the check box are built together, so testing one of them covers all
    // three.
    if (minOdd) {
        tool.SetMinODD(minOdd->value());
        tool.SetMaxOdd(maxOdd->value());
        tool.SetByPSK(byPsk->isChecked());
    }
    // The second field exists whenever the first does.
    if (dynamicProps) {
        tool.SetDynamicProps(dynamicProps->text());
        tool.SetPARDynamicProps(parDynamicProps->text());
    }
    tool.DoIt();
}

} // namespace pluvo
