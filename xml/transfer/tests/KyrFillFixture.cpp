/*
 * Builds small forest maps and plans in memory for the tests and turns the resulting error list
 * into comparable strings. MapFixture puts groups and stands into a map model, and hangs areas,
 * properties, felling areas and overlay pieces on them; overlays live in separate named
 * collections beside the model. PlanFixture grows the tree of one compartment, creating
 * sub-compartments and stands when a row first needs them. Raw pointers handed back point into the
 * structures being built, so a test can go on setting values on them.
 */
#include "KyrFillFixture.h"

#include "forest/model/ForestModelModule.h"
#include "forest/unit/ForestUnitModule.h"
#include "forest/unit/NacteniZKyru.h"
#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/forest/build/BuildRegistration.h"
#include "gis/models/forest/build/e_ForestMapElements.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_OverlayGeometryElement.h"
#include "platform/geometry/shapes/e_Properties.h"

namespace pluvo {
// The code lists' classes (declared with the code-list facade, whose header
// clashes with the map model's code-list helpers).
void InitCodeListsModule();
} // namespace pluvo

namespace pluvo::kyrtest {

namespace {

// Lists the four corners once, without repeating the first. The bounding rectangle is recalculated
// last because it depends on the points.
TAreaElement *rectangle(double x0, double y0, double width, double height)
{
    auto *area = new TAreaElement;
    area->AddXY(x0, y0);
    area->AddXY(x0 + width, y0);
    area->AddXY(x0 + width, y0 + height);
    area->AddXY(x0, y0 + height);
    area->RecalculateRect();
    return area;
}

std::unique_ptr<TOwnerEntity> namedCollection(const char *name)
{
    auto collection = std::make_unique<TOwnerEntity>();
    collection->SetName(QString::fromLatin1(name));
    return collection;
}

// Row is named by the caller and the rest is deduced. Value is deduced from both the setter and
// the number, so the two types must match exactly: a setter taking double needs 0.5, not an int.
template <typename Row, typename Base, typename Value>
Row *addRow(TLesniMnozina *set, void (Base::*setNumber)(Value), Value number)
{
    auto *row = new Row;
    set->AddElement(row);
    (row->*setNumber)(number);
    return row;
}

} // namespace

void RegisterClasses()
{
    static bool done = false;
    if (done)
        return;
    // Set before the registrations run, so they happen at most once in a process however many
    // fixtures ask for them.
    done = true;
    RegisterCoreClasses();
    InitCodeListsModule();
    InitForestModelModule();
    InitGeometryModule();
    InitFormsModule();
    InitGisParcelsModule();
    InitGisForestModule();
    InitForestBuildModule();
    InitForestUnitModule();
}

MapFixture::MapFixture()
    : m_model(std::make_unique<Tgis_ForestModel>()), m_layer(namedCollection("DET_TYP")),
      m_overlays(namedCollection("OVERLAY")), m_parcelOverlays(namedCollection("OverlayPAR")),
      m_otherOverlays(namedCollection("JINY_PREKRYV"))
{}

MapFixture::~MapFixture() = default;

Tgis_PorostniSkupina *MapFixture::group(int district, int odd, const char *dil, const char *por,
                                        const char *psk)
{
    Tgis_PorostniSkupina *g = m_model->CreateSkupina(1, district, odd, QString::fromLatin1(dil),
                                                     QString::fromLatin1(por), QString::fromLatin1(psk));
    // Whatever the creation left as the actual LHC is cleared, so the next call does not start
    // from it; stand() does the same.
    m_model->SetActualLHC(nullptr);
    return g;
}

Tgis_Porost *MapFixture::stand(int district, int odd, const char *dil, const char *por)
{
    // CategoryCodeMap asks twice for stand 2 b 2, once to set its categories and once its
    // statuses, and so relies on equal keys giving the same stand.
    Tgis_Porost *s =
        m_model->CreatePorost(1, district, odd, QString::fromLatin1(dil), QString::fromLatin1(por));
    m_model->SetActualLHC(nullptr);
    return s;
}

// The hectares are for each part, not the total. Two parts of 0.5 become two rectangles of 100 by
// 50, or 5000 square metres each, starting at x 0 and 200; the step of 200 leaves a gap of 100 so
// that parts never touch.
void MapFixture::setArea(Tgis_PorostniSkupina *group, int parts, double hectares)
{
    auto *multi = new TMultiAreaElement;
    for (int i = 0; i < parts; ++i)
        multi->AddElement(rectangle(i * 200.0, 0, 100, hectares * 100));
    multi->RecalculateRect();
    group->SetGeometry(multi);
}

void MapFixture::setProperty(Tgis_PorostniSkupina *group, const char *name, const char *value)
{
    // An existing property set is kept, so repeated calls add to it instead of dropping earlier
    // values.
    if (group->NoProperties())
        group->SetProperties(new TDynamicProperties);
    group->SetPropertyStringByName(QString::fromLatin1(name), QString::fromUtf8(value));
}

void MapFixture::addFellingAreas(Tgis_PorostniSkupina *group, int count)
{
    for (int i = 0; i < count; ++i)
        group->CheckTezby()->AddElement(new TTEZPlocha);
}

// Takes values as "NAME=value" pairs parted by semicolons: "A=1;B=2" sets A to 1 and B to 2. Every
// pair needs an equals sign; the first one splits it, so a value may contain more.
void MapFixture::overlay(Tgis_PorostniSkupina *group, const char *values, double squareMetres,
                         const char *collection)
{
    auto *covering = new TPropertyGeometryElement;
    covering->SetProperties(new TDynamicProperties);
    for (const QString &pair : QString::fromUtf8(values).split(QLatin1Char(';'))) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        covering->SetPropertyStringByName(pair.left(eq), pair.mid(eq + 1));
    }
    m_layer->AddElement(covering);
    auto *piece = new TOverlayGeometryElement;
    // The size comes from the argument alone, not from the group's own geometry: 2500 square
    // metres gives a rectangle of 25 by 100.
    piece->SetGeometry(rectangle(0, 0, squareMetres / 100.0, 100));
    piece->SetA1(group);
    piece->SetA2(covering);
    // Any name other than the two tested below lands in the JINY_PREKRYV collection.
    TOwnerEntity *target = m_otherOverlays.get();
    if (qstrcmp(collection, "OVERLAY") == 0)
        target = m_overlays.get();
    else if (qstrcmp(collection, "OverlayPAR") == 0)
        target = m_parcelOverlays.get();
    target->AddElement(piece);
}

PlanFixture::PlanFixture(int odd) : m_odd(std::make_unique<TOddeleni>())
{
    m_odd->SetODD(odd);
}

PlanFixture::~PlanFixture() = default;

// Looks up the sub-compartment and then the stand by name and creates only what is not found, so
// rows added under the same names share one stand.
TPorost *PlanFixture::stand(const char *dil, const char *por)
{
    TDilec *sub = m_odd->DilecJmenem(QString::fromLatin1(dil));
    if (!sub) {
        m_odd->DilecMN()->SetNovyPrvek(QString::fromLatin1(dil));
        // Fetches the row just added, so this must directly follow SetNovyPrvek.
        sub = m_odd->Dilec();
        sub->SetDIL(QString::fromLatin1(dil));
    }
    TPorost *s = sub->PorostJmenem(QString::fromLatin1(por));
    if (!s) {
        sub->PorostMN()->SetNovyPrvek(QString::fromLatin1(por));
        s = sub->Porost();
        s->SetPOR(QString::fromLatin1(por));
    }
    return s;
}

TPorostniSkupina *PlanFixture::group(const char *dil, const char *por, const char *psk)
{
    // A new row is added on every call without a lookup, so a test can make two groups with the
    // same designation. Each starts with the area 0.5.
    TPorostniSkupina *g =
        addRow<TPorostniSkupina>(stand(dil, por)->PorostniSkupinaMN(), &TPorostniSkupina::SetPlocha, 0.5);
    // The designation as typed, blanks included.
    g->SetPSKnatvrdo(QString::fromLatin1(psk));
    return g;
}

TBezlesi *PlanFixture::bezlesi(const char *dil, const char *por, int number)
{
    return addRow<TBezlesi>(stand(dil, por)->BezlesiMN(), &TBezlesi::SetBZL, number);
}

TJinyPozemek *PlanFixture::jinyPozemek(const char *dil, const char *por, int number)
{
    return addRow<TJinyPozemek>(stand(dil, por)->JinyPozemekMN(), &TJinyPozemek::SetJP, number);
}

TOstatni *PlanFixture::ostatni(const char *dil, const char *por, int number)
{
    return addRow<TOstatni>(stand(dil, por)->OstatniMN(), &TOstatni::SetOST, number);
}

// Gives one string per error row in the order of the list, for example "5|A|1|2|3|text". Elements
// of another type are skipped, and an empty list gives no rows.
QStringList ErrorRows(const TOznaceniPorSkupinyHlaskaChybyMN &errors)
{
    QStringList rows;
    for (TElement *e : errors.Children())
        if (const auto *row = ElementAs<const TOznaceniPorSkupinyHlaskaChyby>(e))
            rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                        .arg(row->FOdd)
                        .arg(row->FDil, row->FPor, row->FPsk)
                        .arg(row->FcisloChyby)
                        .arg(row->FHlaskaChyby);
    return rows;
}

} // namespace pluvo::kyrtest
