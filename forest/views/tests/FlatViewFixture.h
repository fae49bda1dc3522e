/*
 * Binds a view to a unit held by value, so that a test can write and read columns by name and then
 * look at the elements behind them. SetUp has to run first, since it registers the classes and
 * points the view at the unit. buildStorey writes the level columns from the top down, and
 * addSpecies and addDamage hang rows below the storey it returns. OwnerRecords works apart from
 * the fixture and adds owner rows to a unit it is given.
 */
#pragma once

// A flat view bound to a unit header of the test, with builders of a chain
// (compartment 12, sub-compartment A, stand 1, stand group 1a, storey " 1")
// and of its species, damage and owner rows.

#include "forest/model/testing/ForestTestSupport.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/Owners.h"
#include "forest/plan/RecordBook.h"
#include "forest/views/e_LHCPrezCele.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/Reflection.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDate>

namespace pluvo::flatviewtest {

class FlatView : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureForestClasses();
        view.LHCpc = &unit;
    }

    QString read(const char *column) const
    {
        // ASSERT_TRUE cannot be used in a function that returns a value, so an unknown column is
        // recorded as a failure and the read still goes on.
        EXPECT_TRUE(view.HasPropertyByName(QString::fromLatin1(column))) << column;
        return GetPropertyTextByName(&view, QString::fromLatin1(column));
    }
    void write(const char *column, const char *value)
    {
        EXPECT_TRUE(SetPropertyTextByName(&view, QString::fromLatin1(column), QString::fromUtf8(value))) << column;
    }

    // The chain down to a storey, made through the view's writes.
    TEtaz *buildStorey(TLHC &on)
    {
        // The view stays bound to this unit afterwards: later reads and writes go to it, while
        // chainText keeps looking at the member unit.
        view.LHCpc = &on;
        write("ODD", "12");
        write("DIL", "A");
        write("POR", "1");
        write("PSK", "1a");
        write("ETAZ", " 1");
        return on.EtazkdyzJe();
    }
    TEtaz *buildStorey() { return buildStorey(unit); }

    static TDrevina *addSpecies(TEtaz *storey, const char *code, int share)
    {
        storey->DrevinaMN()->SetNovyPrvekVzdy(QString::fromLatin1(code));
        // The row just made is fetched as the set's current element, so nothing may move the
        // current element between the two calls.
        auto *species = dynamic_cast<TDrevina *>(storey->DrevinaMN()->AktualniPrvek());
        SetPropertyTextByName(species, QStringLiteral("DR_ZKR"), QString::fromLatin1(code));
        species->SetPropertyIntByName(QStringLiteral("ZAST"), share);
        return species;
    }
    static void addDamage(TDrevina *species, int kind, int degree)
    {
        species->PoskozeniMN()->SetNovyPrvekVzdy(QString::number(kind));
        TElement *row = species->PoskozeniMN()->AktualniPrvek();
        row->SetPropertyIntByName(QStringLiteral("POSKOZ_D"), kind);
        row->SetPropertyIntByName(QStringLiteral("POSKOZ_R"), degree);
    }

    // The names of the current elements from the compartment down.
    QString chainText()
    {
        QStringList names;
        // The casts give the braced list a single element type. Levels that are null are left out
        // of the text.
        for (TElement *e : {static_cast<TElement *>(unit.OddeleniKdyzJe()), static_cast<TElement *>(unit.DileckdyzJe()),
                            static_cast<TElement *>(unit.PorostkdyzJe()),
                            static_cast<TElement *>(unit.PorostniSkupinakdyzJe()),
                            static_cast<TElement *>(unit.EtazkdyzJe()), static_cast<TElement *>(unit.DrevinakdyzJe())})
            if (e)
                names << e->GetName();
        return names.join(QLatin1Char('/'));
    }

    port::ScriptedHost host;
    TLHC unit;
    // Declared after unit because members are destroyed in reverse order, so the view goes before
    // the unit it points to.
    TLHCPrezCele view;
};

// The plan-level lists of a unit with an owner list, for the life of the
// object.
class OwnerRecords {
public:
    explicit OwnerRecords(TLHC &unit) : m_unit(unit), m_plan(new TCiselPluvo)
    {
        m_plan->SetName(QStringLiteral("CiselPluvo"));
        unit.AddElement(m_plan);
    }
    // The plan is released through the unit it was added to, so the unit must outlive this object.
    ~OwnerRecords() { m_unit.FreeElement(m_plan); }
    // A copy would hold the same plan and release it a second time.
    OwnerRecords(const OwnerRecords &) = delete;
    OwnerRecords &operator=(const OwnerRecords &) = delete;

    void add(const char *kind, const char *code, const QString &name, const char *sheet)
    {
        auto *row = new Tmajetky;
        SetPropertyTextByName(row, QStringLiteral("MAJ_DRUH_C"), QString::fromLatin1(kind));
        SetPropertyTextByName(row, QStringLiteral("MAJ_KOD_C"), QString::fromLatin1(code));
        SetPropertyTextByName(row, QStringLiteral("MAJ_NAZ_C"), name);
        SetPropertyTextByName(row, QStringLiteral("LV_C"), QString::fromUtf8(sheet));
        m_plan->majetkyMN()->AddElement(row);
    }

private:
    TLHC &m_unit;
    TCiselPluvo *m_plan;
};

} // namespace pluvo::flatviewtest
