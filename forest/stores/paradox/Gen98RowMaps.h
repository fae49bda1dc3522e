#pragma once

// Row maps of a generation-98 plan store: for every level of the forest
// hierarchy one table that says which column of the level's table holds
// which published property, how the value is converted on the way in and
// out, and which colour columns ("_br") carry the colours of which
// properties. One engine reads a row into an element, writes an element
// into a row, and tells whether a row still holds what the element would
// write, so that every level is moved by the same code.

#include "forest/model/sets/e_ObecnyLesniPrvek.h"
#include "forest/stores/columns/PlanColumns.h"

#include "platform/core/elements/StoredValues.h"
#include "platform/port/bde/Table.h"

#include <span>
#include <vector>

namespace pluvo {

struct PhsSettings;
class TBezlesi;
class TPorost;

namespace gen98 {

// The column description both plan stores share.
using plancols::ColourMap;
using plancols::ColumnMap;
using plancols::Conv;
using plancols::Flag;
using plancols::Val;
using enum plancols::Flag;

// Which identity columns a row carries.
enum class Identity { IdAndVazba, VazbaOnly, None };

struct LevelMap {
    const char *name; // for messages
    std::span<const ColumnMap> columns;
    std::span<const ColourMap> colours;
    Identity identity = Identity::IdAndVazba;
    // The shared columns of areal elements, moved after the level's own
    // columns and before its own colours; `areal` says which of them apply.
    const LevelMap *shared = nullptr;
    bool areal = false;
};

// What a row map is applied under.
struct MapContext {
    TVcetneBarev colours = BezBarvy1;
    bool park = false, zuru = false, ziduv = false, vovAzor = false;
    bool oldData = false; // storeys of data of 2010 and older
    static MapContext from(const PhsSettings &settings, TVcetneBarev colours);
};

// The maps of the levels.
const LevelMap &compartmentMap();
const LevelMap &subCompartmentMap();
const LevelMap &standMap();
const LevelMap &standGroupMap();
const LevelMap &arealSharedMap(); // the shared columns of areal elements
const LevelMap &storeyMap();
const LevelMap &speciesMap();
const LevelMap &damageMap();
const LevelMap &afforestationMap();
const LevelMap &nonStockedMap();
const LevelMap &otherLandMap();
const LevelMap &otherAreaMap();
const LevelMap &categoryMap();
const LevelMap &specialStatusMap();
// A storey's proposal values in the first row of its cleaning, tending and
// renewal-felling views, and a species' own tending and renewal-felling rows.
const LevelMap &storeyCleaningMap();
const LevelMap &storeyTendingMap();
const LevelMap &storeyRenewalMap();
const LevelMap &speciesTendingMap();
const LevelMap &speciesRenewalMap();

// Fills the element from the current row: identity (ID, VAZBA), columns,
// and with colours the colour columns. A mandatory column the table lacks
// raises a bde::BdeError.
void readRow(const LevelMap &map, TObecnyLesniPrvek &e, bde::Table &t, const MapContext &ctx);
// Puts the element's values into the current row (in edit or insert
// state); identity columns keep their values. Does not post.
void writeRow(const LevelMap &map, TObecnyLesniPrvek &e, bde::Table &t, const MapContext &ctx);
// Whether the current row differs from what writeRow would put into it.
bool rowDiffers(const LevelMap &map, const TObecnyLesniPrvek &e, bde::Table &t, const MapContext &ctx);

// The values writeRow would put into a level's columns, in the map's order
// (the colour columns after the others); an invalid value for a column it
// would not write. Independent of any table.
using RenderedRow = std::vector<QVariant>;
RenderedRow renderRow(const LevelMap &map, const TObecnyLesniPrvek &e, const MapContext &ctx);
// Puts into the current row (in edit or insert state) only the values of
// `now` that differ from `before`, what the element held when its row was
// read or last written: a column nobody changed keeps what is stored, in
// whatever form another writer left it. A column `before` does not reach
// (colours read without colours) is compared with the row. Answers how
// many columns were set.
int writeRowChanges(const LevelMap &map, TObecnyLesniPrvek &e, bde::Table &t, const MapContext &ctx,
                    const RenderedRow &now, const RenderedRow &before);

// What a compartment's elements held when they were read or last saved:
// the rendered rows of their maps and a few values kept outside rows
// (notes, the afforestation kind), hung on each element.
// The record of one map (or of one property kept outside rows); none when
// the element holds none.
const RenderedRow *rememberedRow(const TObecnyLesniPrvek &e, const LevelMap &map);
const RenderedRow *rememberedValue(const TObecnyLesniPrvek &e, const char *property);
void rememberRow(TObecnyLesniPrvek &e, const LevelMap &map, const MapContext &ctx);
// A property kept outside rows, with its colour when colours are carried.
void rememberValue(TObecnyLesniPrvek &e, const char *property, const MapContext &ctx);
RenderedRow renderValue(const TObecnyLesniPrvek &e, const char *property, const MapContext &ctx);
// Whether the element holds a record at all, and whether any map or value
// it recorded now renders differently.
bool hasRemembered(const TObecnyLesniPrvek &e);
bool differsFromRemembered(const TObecnyLesniPrvek &e, const MapContext &ctx);
// Whether one recorded map (value) now renders differently; true when none
// is recorded.
bool rowChangedSinceRead(const LevelMap &map, const TObecnyLesniPrvek &e, const MapContext &ctx);
bool valueChangedSinceRead(const char *property, const TObecnyLesniPrvek &e, const MapContext &ctx);

// Property values by name, converted from and to the property's kind.
QString propText(const TObecnyLesniPrvek &e, const char *property);
qint64 propInt(const TObecnyLesniPrvek &e, const char *property);
double propReal(const TObecnyLesniPrvek &e, const char *property);
void setProp(TObecnyLesniPrvek &e, const char *property, const QVariant &value);
// Whether the element's class publishes the property.
bool hasProp(const TObecnyLesniPrvek &e, const char *property);

// A property of one class looked up by name once, for a reader that sets
// it on many elements of that class: no lookup per value.
struct StoreProperty;
struct ResolvedProperty {
    const PropInfo *info = nullptr;
    const StoreProperty *store = nullptr; // a value the store computes
    // The published property's stored form as found with it, while the
    // stored forms are at that generation (StoredFormsGeneration).
    const StoredForm *form = nullptr;
    quint64 formsGeneration = 0;
};
// The value as entered of a published property looked up before (info
// set), and its write: through the form found with it, so that a store
// moving every value does not look the form up for each.
PropValue readStored(const ResolvedProperty &r, const TObecnyLesniPrvek &e);
void writeStored(const ResolvedProperty &r, TObecnyLesniPrvek &e, const PropValue &v);
ResolvedProperty resolveProperty(const TObecnyLesniPrvek &e, const char *property);
void setProp(TObecnyLesniPrvek &e, const ResolvedProperty &r, const char *property, const QVariant &value);
// Whether setProp puts a value into the property through a setter of the
// store's own (a value the store keeps as stored, such as the site
// indexes), and that setter given the value's text (as a QVariant's
// toString gives it) or a whole number.
bool storeSets(const ResolvedProperty &r);
void setThroughStore(const ResolvedProperty &r, TObecnyLesniPrvek &e, const QString &text);
void setThroughStore(const ResolvedProperty &r, TObecnyLesniPrvek &e, qint64 whole);
bool hasProp(const ResolvedProperty &r);
// Property values through a property looked up before (the name is for
// the message when the class does not publish it).
QString propText(const TObecnyLesniPrvek &e, const ResolvedProperty &r, const char *property);
qint64 propInt(const TObecnyLesniPrvek &e, const ResolvedProperty &r, const char *property);
double propReal(const TObecnyLesniPrvek &e, const ResolvedProperty &r, const char *property);
// The property's quick reader of a whole number or of a text, where it
// gives what propInt or propText give (a published property of a whole
// number or of a text without a stored form of its own, nor a value the
// store computes), for a writer of many rows to read each value without a
// whole PropValue; none otherwise. Valid while the stored forms stay at
// the generation the property was resolved under.
const std::function<qint64(const TElement *)> *quickWhole(const ResolvedProperty &r);
// Whether the property is a published real number (not a value the store
// computes): its text, as propText gives it, is never empty.
bool readsReal(const ResolvedProperty &r);
// The published getter of a real number read as entered (no stored form of
// its own), whose `real` is what propReal gives; none otherwise. Valid as
// quickWhole's answer is.
const std::function<PropValue(const TElement *)> *quickReal(const ResolvedProperty &r);
const std::function<QString(const TElement *)> *quickText(const ResolvedProperty &r);

// A new non-stocked row of the stand for the row numbered `bzl`: named by
// the number, or by the number and the first free letter "a" … "z" when a
// row of that number is there already (both generations keep two rows of
// one number apart that way); none when every name is taken.
TBezlesi *NoveBezlesiSVolnymOznacenim(TPorost &por, int bzl);

} // namespace gen98
} // namespace pluvo
