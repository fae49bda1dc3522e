// Designation and text repairs: normal forms of designations, placeholder
// groups and storeys in the deleted sets, old species codes, texts with
// stray characters, and the fill-ins from a keyed table written through the
// table engine (and read back by pxlib) with the records that do not match.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/codelists/ForestTexts.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

QStringList stripped(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        if (!line.contains(QLatin1String(".#")))
            out << line;
    return out;
}

TEST(OpravyOznaceni, LeadingZerosOfGroupsAndStoreys)
{
    struct Case {
        const char *operation;
        const char *group, *storey;
        const char *expectedGroup, *expectedStorey;
    };
    // The normal form has three characters, the number set to the right in the first two and a
    // letter in the third: 1 becomes " 1 ", 10 becomes "10 " and 1a becomes " 1a". The zero of 10
    // stays because it does not lead. In the last case nullptr means that the group must match
    // PSKzEtazi3(), which is computed from its storeys.
    const Case cases[] = {
        // A leading zero of the group becomes a blank, then the designation
        // is normalised; a group without one is only normalised.
        {"UberNulyVPSK", "01", "01", " 1 ", " 1 "},
        {"UberNulyVPSK", "10", "1", "10 ", " 1 "},
        {"UberNulyVPSK", "1a", "02", " 1a", " 2 "},
        // The group's designation built from its storeys once they lost
        // their zeros.
        {"Uber0vOznPSK", "7", "01", nullptr, " 1 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.group + " " + c.storey);
        MaleOddeleni m;
        TPorostniSkupina *psk = m.skupina(*m.porost("A", "1"), "x", 1.0);
        // The group is made under a dummy designation and then given the one under test by
        // SetPSKnatvrdo(), so that 01 reaches the operation with its zero. The storey is set up
        // the same way.
        psk->SetPSKnatvrdo(QString::fromLatin1(c.group));
        TEtaz *etaz = m.etaz(*psk, "1", 40, 1.0);
        etaz->SetETAZNatvrdo(QString::fromLatin1(c.storey));
        const VysledekOperace r = m.spust(QString::fromLatin1(c.operation));
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        EXPECT_EQ(etaz->FETAZ, QString::fromLatin1(c.expectedStorey));
        EXPECT_EQ(psk->FPSK, c.expectedGroup ? QString::fromLatin1(c.expectedGroup) : psk->PSKzEtazi3());
        // The element's name ends in its designation, so a repair that wrote the field alone would
        // leave the two apart.
        EXPECT_TRUE(psk->GetName().endsWith(psk->FPSK)) << psk->GetName().toStdString();
        EXPECT_TRUE(etaz->GetName().endsWith(etaz->FETAZ)) << etaz->GetName().toStdString();
    }
}

TEST(OpravyOznaceni, PlaceholderGroupsAndStoreysGoToTheDeletedSets)
{
    MaleOddeleni m;
    TPorost *por = m.porost("A", "1");
    struct Group {
        const char *designation;
        bool removed;
    };
    // For a group, xxx and " V V " are placeholders; VVV without the blanks is not one, and
    // neither is the ordinary 1.
    const Group groups[] = {{"xxx", true}, {" V V ", true}, {"VVV", false}, {"1", false}};
    std::vector<TPorostniSkupina *> made;
    for (const Group &g : groups) {
        TPorostniSkupina *psk = m.skupina(*por, "g", 1.0);
        psk->SetPSKnatvrdo(QString::fromLatin1(g.designation));
        // With an original designation the group counts as stored, so its removal must leave it in
        // the deleted set for the store.
        psk->SetPuvodni_oznaceni(QStringLiteral("stored"));
        made.push_back(psk);
    }
    // The last group, 1, is not removed, so its storeys are judged by their own designations.
    TPorostniSkupina *kept = made.back();
    struct Storey {
        const char *designation;
        bool removed;
    };
    // Two or three letters x, small or capital, make a placeholder storey; four do not.
    const Storey storeys[] = {{"XXXX", false}, {"xx", true}, {"Xxx", true}, {"1", false}};
    std::vector<TEtaz *> etaze;
    for (const Storey &s : storeys) {
        TEtaz *etaz = m.etaz(*kept, s.designation, 40, 1.0);
        etaz->SetPuvodni_oznaceni(QStringLiteral("stored"));
        etaze.push_back(etaz);
    }
    const VysledekOperace r = m.spust(QStringLiteral("SmazXXXvv"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    const std::vector<TPorostniSkupina *> live = ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN());
    const std::vector<TPorostniSkupina *> deleted = ChildrenOf<TPorostniSkupina>(por->SmazanyPorostniSkupinaMN());
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(groups[i].designation);
        // A group must be in one of the two sets and out of the other. It is sought by pointer, so
        // a copy would not pass for the moved element.
        EXPECT_EQ(std::count(deleted.begin(), deleted.end(), made[i]) == 1, groups[i].removed);
        EXPECT_EQ(std::count(live.begin(), live.end(), made[i]) == 1, !groups[i].removed);
    }
    const std::vector<TEtaz *> deletedStoreys = ChildrenOf<TEtaz>(kept->SmazanyEtazMN());
    for (size_t i = 0; i < etaze.size(); ++i) {
        SCOPED_TRACE(storeys[i].designation);
        EXPECT_EQ(std::count(deletedStoreys.begin(), deletedStoreys.end(), etaze[i]) == 1, storeys[i].removed);
    }
    // Four removals: two groups and two storeys.
    EXPECT_EQ(r.protokol.filter(QStringLiteral("odstraněno")).size(), 4) << r.protokol.join('\n').toStdString();
}

TEST(OpravyOznaceni, OldSpeciesCodesAndPlaceholderRows)
{
    MaleOddeleni m;
    TPorost *por = m.porost("b", "1B");
    TEtaz *etaz = m.etaz(*m.skupina(*por, "1", 1.0), "1", 40, 1.0);
    struct Row {
        const char *code;
        const char *expected; // nullptr: the row goes to the deleted set
    };
    const Row rows[] = {{"BOR", "BO "}, {"BO", "BO "}, {"BORX", "BORX"}, {"???", nullptr}, {"000", nullptr}};
    std::vector<TDrevina *> made;
    for (const Row &row : rows) {
        TDrevina *d = m.drevina(*etaz, row.code, 20);
        d->SetPuvodni_oznaceni(QStringLiteral("stored"));
        d->FDR_ZAS_CEL2 = 50; // a stock does not save a placeholder row
        made.push_back(d);
    }
    struct Afforestation {
        const char *code;
        double area;
        const char *expected;
    };
    // Afforestation is judged by its area: 0.001 is enough to stay, 0.0009 is not. Its species
    // codes get the same replacement and padding as those of the TDrevina rows.
    const Afforestation plantings[] = {{"BOR", 0.2, "BO "}, {"SM", 0.0009, nullptr}, {"BK", 0.001, "BK "}};
    std::vector<TZalesneni *> zal;
    for (const Afforestation &a : plantings) {
        etaz->ZalesneniMN()->SetNovyPrvek(QString::fromLatin1(a.code));
        // SetNovyPrvek leaves the new row current, so Aktualni() returns it; it has to be fetched
        // before the next row is made.
        TZalesneni *z = etaz->ExistujiciZalesneniMN()->Aktualni();
        z->SetZAL_DR(QString::fromLatin1(a.code));
        z->FZAL_P = a.area;
        z->SetPuvodni_oznaceni(QStringLiteral("stored"));
        zal.push_back(z);
    }
    const VysledekOperace r = m.spust(QStringLiteral("OpravLidarmu"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_EQ(ChildAt<TDilec>(m.odd->ExistujiciDilecMN(), 0)->FDIL, QStringLiteral("A"));
    EXPECT_EQ(por->FPOR, QStringLiteral("1b"));
    const std::vector<TDrevina *> deleted = ChildrenOf<TDrevina>(etaz->SmazanyDrevinaMN());
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(rows[i].code);
        // For a removed row the code does not matter, just its place in the deleted set; a kept
        // row must have the repaired code and be absent from that set.
        if (rows[i].expected) {
            EXPECT_EQ(made[i]->FDR_ZKR, QString::fromLatin1(rows[i].expected));
        }
        EXPECT_EQ(std::count(deleted.begin(), deleted.end(), made[i]) == 1, rows[i].expected == nullptr);
    }
    const std::vector<TZalesneni *> deletedRows = ChildrenOf<TZalesneni>(etaz->SmazanyZalesneniMN());
    for (size_t i = 0; i < zal.size(); ++i) {
        SCOPED_TRACE(plantings[i].code);
        if (plantings[i].expected) {
            EXPECT_EQ(zal[i]->FZAL_DR, QString::fromLatin1(plantings[i].expected));
        }
        EXPECT_EQ(std::count(deletedRows.begin(), deletedRows.end(), zal[i]) == 1, plantings[i].expected == nullptr);
    }
}

TEST(OpravyOznaceni, TextRepairsTouchOnlyDesignationsAndTexts)
{
    struct Case {
        const char *operation;
        const char *standText, *groupText, *group, *storey;
        const char *expectedStandText, *expectedGroupText, *expectedGroup, *expectedStorey;
    };
    // OpravTusekov drops the equals signs from texts and designations alike, and the designations
    // then come out in normal form: "1=" becomes " 1 " and "=2" becomes " 2 ".
    const Case cases[] = {
        {"OpravDorvanel1", "borovA1 E7", "xFDy", "1", "1", "borovA1 E7", "xFDy", "1 ", " 1 "},
        {"OpravTusekov", "a=b", "=c=", "1=", "=2", "ab", "c", " 1 ", " 2 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        MaleOddeleni m;
        TPorost *por = m.porost("A", "1A");
        TPorostniSkupina *psk = m.skupina(*por, "g", 1.0);
        TEtaz *etaz = m.etaz(*psk, "1", 40, 1.0);
        por->FPOR_TEXT = QString::fromLatin1(c.standText);
        psk->FPSK_TEXT = QString::fromLatin1(c.groupText);
        psk->SetPSKnatvrdo(QString::fromLatin1(c.group));
        etaz->SetETAZNatvrdo(QString::fromLatin1(c.storey));
        const VysledekOperace r = m.spust(QString::fromLatin1(c.operation));
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        // Both operations also lower the letter of the stand's designation, from 1A to 1a.
        EXPECT_EQ(por->FPOR, QStringLiteral("1a"));
        // The expected stand text is computed by DecodeHexLetters(), so this checks that the
        // operation applies that function. The group text is spelled out to pin the result itself:
        // FD between x and y becomes U+0159. The expected columns of the case are not read in this
        // branch.
        if (QByteArray(c.operation) == "OpravDorvanel1") {
            EXPECT_EQ(por->FPOR_TEXT, forest::DecodeHexLetters(QString::fromLatin1(c.standText)));
            EXPECT_EQ(psk->FPSK_TEXT, QStringLiteral("x") + QChar(0x0159) + QStringLiteral("y"));
            EXPECT_EQ(psk->FPSK, QString::fromLatin1(c.group)) << "designations of groups stay";
        } else {
            EXPECT_EQ(por->FPOR_TEXT, QString::fromLatin1(c.expectedStandText));
            EXPECT_EQ(psk->FPSK_TEXT, QString::fromLatin1(c.expectedGroupText));
            EXPECT_EQ(psk->FPSK, QString::fromLatin1(c.expectedGroup));
            EXPECT_EQ(etaz->FETAZ, QString::fromLatin1(c.expectedStorey));
        }
    }
}

TEST(OpravyOznaceni, StandsDesignatedBySubCompartment)
{
    MaleOddeleni m;
    TPorost *a = m.porost("B", "1");
    TPorost *b = m.porost("B", "2");
    TPorost *c = m.porost("C", "7");
    const Snimek before = Vyfot(*m.odd);
    ASSERT_TRUE(m.spust(QStringLiteral("PorostyDleDilcu")).uspech);
    // The new designation is the sub-compartment's letter in lower case. Both stands of B become
    // b, so the operation does not keep designations unique.
    EXPECT_EQ(a->FPOR, QStringLiteral("b"));
    EXPECT_EQ(b->FPOR, QStringLiteral("b"));
    EXPECT_EQ(c->FPOR, QStringLiteral("c"));
    EXPECT_TRUE(a->BylEditovan());
    // Only the stands' designations (and so their keys) changed.
    for (const QString &line : stripped(Rozdil(before, Vyfot(*m.odd))))
        EXPECT_TRUE(line.contains(QLatin1String("TPorost"))) << line.toStdString();
}

TEST(OpravyOznaceni, ARenameFailingHalfWayIsUndoneWithTheNames)
{
    MaleOddeleni m;
    TPorost *first = m.porost("A", "1A");
    TPorost *second = m.porost("A", "2B");
    // The name carries the designation too. It is compared separately because restoring FPOR alone
    // would leave the stand under its new name.
    const QString name = first->GetName();
    const Snimek before = Vyfot(*m.odd);
    const VysledekOperace r = m.spust(QStringLiteral("OpravLidarmu"), {}, [&](TObecnyLesniPrvek &e) {
        if (&e == second)
            throw ChybaZapisu(QStringLiteral("vložená chyba"));
    });
    ASSERT_FALSE(r.uspech);
    EXPECT_EQ(Rozdil(before, Vyfot(*m.odd)), QStringList());
    EXPECT_EQ(first->FPOR, QStringLiteral("1A"));
    EXPECT_EQ(first->GetName(), name);
}

// ---- the keyed table

struct KlicovanaTabulka {
    // The directory and the file in it last as long as this object, so it has to outlive the run
    // that reads path. Each object has a directory of its own, which lets two tables named KVIL.DB
    // exist side by side.
    QTemporaryDir dir;
    QString path;
    // Writes KVIL.DB with the key fields (the primary key) and the value
    // fields, one row per list of values.
    KlicovanaTabulka(const QStringList &keys, const QList<bde::FieldDef> &values, const QList<bde::Row> &rows)
    {
        path = dir.filePath(QStringLiteral("KVIL.DB"));
        bde::Database db(dir.path());
        bde::TableSchema schema;
        // The key fields go first, because primaryKeyFields is a count of leading fields: a value
        // field placed before them would become part of the key. ODD is an integer and the other
        // keys are texts of ten characters.
        for (const QString &key : keys)
            schema.fields << (key == QLatin1String("ODD") ? bde::FieldDef{key, bde::FieldType::Integer, 0}
                                                          : bde::FieldDef{key, bde::FieldType::String, 10});
        schema.fields << values;
        schema.primaryKeyFields = int(keys.size());
        db.createTable(QStringLiteral("KVIL"), schema);
        // The table works on db, so it is declared after it and is destroyed first when the
        // constructor ends.
        bde::Table t(&db);
        t.setTableName(QStringLiteral("KVIL"));
        t.open();
        for (const bde::Row &row : rows) {
            t.insert();
            // Values are matched to fields by position, so a row must list its keys in the order
            // of the schema and then its values.
            for (int i = 0; i < row.size(); ++i)
                t.field(i).setValue(row.at(i));
            t.post();
        }
    }
};

TEST(OpravyOznaceni, TendingValuesFromTheKeyedTable)
{
    // The records are given out of key order, SM before BK. The key has no field for the stand, so
    // a row is found by compartment, sub-compartment, group, storey and species.
    const KlicovanaTabulka table(
        {QStringLiteral("ODD"), QStringLiteral("DIL"), QStringLiteral("PSK"), QStringLiteral("ETAZ"),
         QStringLiteral("DR_ZKR")},
        {bde::FieldDef{QStringLiteral("N_ProcentoTV"), bde::FieldType::Integer, 0},
         bde::FieldDef{QStringLiteral("N_ObjemHaTV"), bde::FieldType::Integer, 0},
         bde::FieldDef{QStringLiteral("DR_TV"), bde::FieldType::Integer, 0}},
        {{1, "A", "1", "1", "SM", 12, 30, 45}, {1, "A", "1", "1", "BK", 5, 8, 12}, {1, "b", "1", "1", "SM", 7, 7, 7}});
    // A second reader sees the rows in key order.
    const auto read = bde::paradox::testing::readWithPxlib(table.path);
    ASSERT_EQ(read.rows.size(), 3u);
    EXPECT_EQ(read.fieldNames.mid(0, 5), (QStringList{"ODD", "DIL", "PSK", "ETAZ", "DR_ZKR"}));
    // Key order puts BK before SM, so the first record read is the second one given and rows[1] is
    // the SM record of A. Its field 7 is the third value after the five keys, 45.
    EXPECT_EQ(read.rows[0].at(4).toString(), QStringLiteral("BK"));
    EXPECT_EQ(read.rows[1].at(7).toInt(), 45);

    MaleOddeleni m;
    TPorostniSkupina *psk = m.skupina(*m.porost("A", "1"), "1", 1.0);
    psk->FPP_KOD = 1; // protected: its storeys carry the transport code "I"
    TEtaz *etaz = m.etaz(*psk, "1", 40, 1.0);
    TDrevina *spruce = m.drevina(*etaz, "SM", 60);
    TDrevina *beech = m.drevina(*etaz, "BK", 30);
    // The table has no JD record for this storey, so the row must keep its zeros and be reported.
    TDrevina *missing = m.drevina(*etaz, "JD", 10);
    // A sub-compartment whose designation differs from the record's only by
    // case is reported.
    TPorostniSkupina *upper = m.skupina(*m.porost("B", "1"), "1", 1.0);
    upper->FPP_KOD = 1;
    TDrevina *byCase = m.drevina(*m.etaz(*upper, "1", 40, 1.0), "SM", 100);
    // A storey whose transport code is "D" is not looked up at all.
    TPorostniSkupina *plain = m.skupina(*m.porost("C", "1"), "1", 1.0);
    TDrevina *untouched = m.drevina(*m.etaz(*plain, "1", 40, 1.0), "SM", 100);
    ASSERT_EQ(etaz->ODVOZ_TEZ(), QStringLiteral("I"));
    ASSERT_EQ(untouched->OwnerEtaz()->ODVOZ_TEZ(), QStringLiteral("D"));
    const Snimek before = Vyfot(*m.odd);

    const VysledekOperace r = m.spust(QStringLiteral("DoplnTVdleKvil"), {table.path});
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    struct Expected {
        TDrevina *row;
        int percent, perHectare, total;
    };
    // The three figures are the record's values in the order of its fields, so SM gets 12, 30 and
    // 45. Zeros stand for a row the run did not fill.
    for (const Expected &e : {Expected{spruce, 12, 30, 45}, Expected{beech, 5, 8, 12}, Expected{missing, 0, 0, 0},
                              Expected{byCase, 0, 0, 0}, Expected{untouched, 0, 0, 0}}) {
        SCOPED_TRACE(e.row->CeleOznaceni().toStdString());
        EXPECT_EQ(e.row->FN_ProcentoTV, e.percent);
        EXPECT_EQ(e.row->FN_ObjemHaTV2, e.perHectare);
        EXPECT_EQ(e.row->FDR_TV2, e.total);
    }
    const QStringList reports = r.protokol.filter(QStringLiteral("nenašel jsem drevinu"));
    // Two reports, one for JD and one for the row in sub-compartment B; the storey with code D is
    // passed over without one.
    ASSERT_EQ(reports.size(), 2) << r.protokol.join('\n').toStdString();
    // The record the lookup reached (the next one in key order), each key
    // field after a double quote.
    EXPECT_EQ(reports[0], QStringLiteral("nenašel jsem drevinu ") + missing->CeleOznaceni() +
                              QStringLiteral("\"1\"A\"1\"1\"SM\""))
        << reports[0].toStdString();
    // B sorts after the records of A and before b, so the lookup stops at the record of b, which
    // differs in case and must not match.
    EXPECT_TRUE(reports[1].endsWith(QStringLiteral("\"1\"b\"1\"1\"SM\""))) << reports[1].toStdString();
    // Nothing but the six tending values of the two matched rows changed.
    EXPECT_EQ(RozdilHodnot(before, Vyfot(*m.odd)).size(), 6) << RozdilHodnot(before, Vyfot(*m.odd)).join('\n').toStdString();
}

TEST(OpravyOznaceni, StandAndGroupTextsFromTheKeyedTable)
{
    // The record of compartment 2 must not supply a text to this compartment. It is also the one
    // that the failed lookup of group 3 reaches.
    const KlicovanaTabulka groups(
        {QStringLiteral("ODD"), QStringLiteral("DIL"), QStringLiteral("POR"), QStringLiteral("PSK")},
        {bde::FieldDef{QStringLiteral("PSK_TEXT"), bde::FieldType::String, 40}},
        {{1, "A", "1", "1", "skupina jedna"}, {1, "A", "1", "2", "skupina dvě"}, {2, "A", "1", "1", "jiné oddělení"}});
    const KlicovanaTabulka stands({QStringLiteral("ODD"), QStringLiteral("DIL"), QStringLiteral("POR")},
                                  {bde::FieldDef{QStringLiteral("POR_TEXT_string"), bde::FieldType::String, 40}},
                                  {{1, "A", "1", "porost jedna"}, {1, "A", "3", "porost tři"}});
    const auto read = bde::paradox::testing::readWithPxlib(groups.path);
    ASSERT_EQ(read.rows.size(), 3u);
    // This also shows that the Czech letter ě survives being written to the table and read back.
    EXPECT_EQ(read.rows[1].at(4).toString(), QStringLiteral("skupina dvě"));

    MaleOddeleni m;
    TPorost *one = m.porost("A", "1");
    TPorostniSkupina *g1 = m.skupina(*one, "1", 1.0);
    TPorostniSkupina *g2 = m.skupina(*one, "2", 1.0);
    TPorostniSkupina *g3 = m.skupina(*one, "3", 1.0);
    // Group 3 has no record, so its old text must stay and not be blanked.
    g3->FPSK_TEXT = QStringLiteral("stará");
    TPorost *two = m.porost("A", "2");
    two->FPOR_TEXT = QStringLiteral("beze změny");

    VysledekOperace r = m.spust(QStringLiteral("DoplnTextyPORiPSK"), {groups.path});
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_EQ(g1->FPSK_TEXT, QStringLiteral("skupina jedna"));
    EXPECT_EQ(g2->FPSK_TEXT, QStringLiteral("skupina dvě"));
    EXPECT_EQ(g3->FPSK_TEXT, QStringLiteral("stará"));
    // One report, for group 3, since groups 1 and 2 are found. After the key 1, A, 1, 3 the next
    // record is that of compartment 2, which the second check looks for.
    EXPECT_EQ(r.protokol.filter(QStringLiteral("nenašel jsem skupinu ")).size(), 1) << r.protokol.join('\n').toStdString();
    EXPECT_EQ(r.protokol.filter(QStringLiteral("\"2\"A\"1\"1\"")).size(), 1) << r.protokol.join('\n').toStdString();

    // Runs on the same compartment with the stands' table, whose key ends at the stand and whose
    // text field is named POR_TEXT_string.
    r = m.spust(QStringLiteral("DoplnTextyPOR"), {stands.path});
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_EQ(one->FPOR_TEXT, QStringLiteral("porost jedna"));
    EXPECT_EQ(two->FPOR_TEXT, QStringLiteral("beze změny"));
    // Stand 2 falls between the records of stands 1 and 3, so the report names the record of 3.
    EXPECT_EQ(r.protokol.filter(QStringLiteral("\"1\"A\"3\"")).size(), 1) << r.protokol.join('\n').toStdString();
}

} // namespace
