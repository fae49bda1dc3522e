#include "forest/codelists/CodeListLookup.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/KSekvenFind.h"
#include "forest/codelists/MujTFDQueryTTable.h"

namespace pluvo {

namespace {

// A finder over the table's data set, searching from its first row; the
// table is opened when closed (its error reaches the caller).
TKSekvenFind finderFromTop(TMujTFDQueryTTable *table, const QString &field)
{
    TKSekvenFind finder;
    finder.DataSource = &table->DataSet();
    finder.DataField = field;
    finder.FindStyle = TFindStyle::FromTop;
    if (!table->Active())
        table->Open();
    return finder;
}

} // namespace

QString LookupCodeText(TMujTFDQueryTTable *table, const QString &keyField, const QString &code,
                       const QString &resultField, bool caseSensitive)
{
    if (!table)
        return QLatin1String(kMissingTableMarker) + code;
    TKSekvenFind finder = finderFromTop(table, keyField);
    sql::DataSet &d = table->DataSet();
    QString result;
    const char *step = "i1";
    try {
        d.first();
        if (finder.FindText(code, caseSensitive)) {
            step = "i2";
            result = d.fieldByName(resultField).asString();
            step = "i3";
        } else {
            step = "i4";
            result = QLatin1String(kMissingCodeMarker) + code;
            step = "i5";
        }
    } catch (const std::exception &) {
        result = QLatin1String(step) + QLatin1String(kReadFailureMarker) + code;
    }
    return result;
}

namespace {

int wholeNumberOr(const QString &text, int failure)
{
    bool ok = false;
    const int n = forest::StripBlanksOrZero(text).toInt(&ok);
    return ok ? n : failure;
}

} // namespace

int LeadingTwoCharsNumber(const QString &text)
{
    return wholeNumberOr(forest::StripBlanks(text.left(2)), -2);
}

int StockOfTypeCode(TMujTFDQueryTTable *table, const QString &code)
{
    return wholeNumberOr(LookupCodeText(table, QStringLiteral("TVL"), code, QStringLiteral("ZASOBA")), -1);
}

bool CodeExistsInTable(TMujTFDQueryTTable *table, const QString &field, const QString &value,
                       bool caseSensitive, bool resultForEmpty)
{
    if (value.isEmpty())
        return resultForEmpty;
    if (!table)
        return false;
    return finderFromTop(table, field).FindText(value, caseSensitive);
}

} // namespace pluvo

namespace pluvo {

namespace {

int orpFromMunicipality(TMujTFDQueryTTable *areas, TMujTFDQueryTTable *municipalities, int kuKod)
{
    if (!areas || !municipalities)
        return 0;
    sql::DataSet &ku = areas->DataSet();
    sql::DataSet &obce = municipalities->DataSet();
    if (!ku.active())
        ku.open();
    if (!obce.active())
        obce.open();
    ku.setKey();
    ku.fieldByName(QStringLiteral("KODKU6")).setValue(kuKod);
    ku.gotoNearest();
    if (ku.recNo() == 0 || obce.isEmpty())
        return 0;
    const QString kodob = ku.fieldByName(QStringLiteral("KODOB")).asString();
    // The municipality may be current already (the areas of one municipality
    // follow each other); only otherwise is it sought.
    if (obce.fieldByName(QStringLiteral("KODOB")).asString() != kodob) {
        obce.setKey();
        obce.fieldByName(QStringLiteral("KODOB")).setValue(kodob);
        obce.gotoNearest();
        if (obce.fieldByName(QStringLiteral("KODOB")).asString() != kodob)
            return 0;
    }
    return obce.fieldByName(QStringLiteral("CISORP")).asInteger() + 200000;
}

} // namespace

int OrpOfCadastralArea(TMujTFDQueryTTable *kuOrpKraj, TMujTFDQueryTTable *cadastralAreas,
                       TMujTFDQueryTTable *municipalities, int kuKod)
{
    try {
        if (kuOrpKraj) {
            const QString orp = LookupCodeText(kuOrpKraj, QStringLiteral("KU_KOD"), QString::number(kuKod),
                                               QStringLiteral("ORP"));
            // A marker ("*zz2*..." for an area the table does not list) has
            // digits of its own; it sends the question to the municipality.
            if (!orp.startsWith(QLatin1Char('*')))
                return forest::DigitsToInt(orp) + 100000;
        }
        return orpFromMunicipality(cadastralAreas, municipalities, kuKod);
    } catch (const std::exception &) {
        return 0; // a table that cannot be opened or searched tells nothing
    }
}

} // namespace pluvo

namespace pluvo {

bool OpenInKeyOrder(TMujTFDQueryTTable *table, const QString &keyFields)
{
    if (!table)
        return false;
    try {
        sql::DataSet &d = table->DataSet();
        if (!d.active())
            d.open();
        if (d.indexFieldNames() != keyFields)
            d.setIndexFieldNames(keyFields);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

namespace {

// The row at the nearest key to the code in the table ordered by the field;
// false when there is no such row.
bool nearestRow(TMujTFDQueryTTable *table, const QString &keyField, int code)
{
    if (!OpenInKeyOrder(table, keyField))
        return false;
    sql::DataSet &d = table->DataSet();
    d.findNearest({code});
    return d.recNo() != 0;
}

} // namespace

CadastreConversion CadastreByKatuz(int code, TMujTFDQueryTTable *conversion, TMujTFDQueryTTable *municipalities)
{
    CadastreConversion out;
    if (nearestRow(conversion, QStringLiteral("KATUZ"), code)) {
        sql::DataSet &d = conversion->DataSet();
        out.found = d.fieldByName(QStringLiteral("KATUZ")).asInteger() == code;
        out.identcis = d.fieldByName(QStringLiteral("IDENTCIS")).asInteger();
    }
    if (municipalities) {
        try {
            if (!municipalities->Active())
                municipalities->Open();
            out.orp = municipalities->FieldByName(QStringLiteral("CISORP")).asInteger() + 200000;
        } catch (const std::exception &) {
            out.orp = 0; // a municipality table that cannot be read tells nothing
        }
    }
    return out;
}

int KatuzByNewNumber(int code, TMujTFDQueryTTable *table)
{
    if (!nearestRow(table, QStringLiteral("N_KATUZ"), code))
        return -1;
    sql::DataSet &d = table->DataSet();
    if (d.fieldByName(QStringLiteral("N_KATUZ")).asInteger() != code)
        return -1;
    return d.fieldByName(QStringLiteral("KATUZ")).asInteger();
}

} // namespace pluvo
