/*
 * Checks trees of class models, in which a model stands under the model of its nearest ancestor
 * class, so that a lookup for a class without a model of its own answers the closest one above it.
 * Adding or finding a model makes it the actual item, and replacing and deleting work on that
 * item, so the order of calls matters. Error() reports the last operation: 0 is success, 1 a known
 * class with no fitting model, 2 an unknown class and 3 no actual item. The last test reaches such
 * a tree through the system register.
 */
#include "ModelTestClasses.h"
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/testing/TestClasses.h"

#include "platform/core/tools/e_SystemRegister.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

class ClassModels : public pluvo::test::ObjectModelTest {
protected:
    void SetUp() override { registerModelTestClasses(); }

    // The class names of a model's items, in order.
    static QStringList itemNames(const TInheritanceModel *m)
    {
        // Lists one level only; the tests descend with GetItem to check where a model was placed.
        QStringList out;
        for (int i = 0; i < m->ItemCount(); ++i)
            out << m->GetItem(i)->ElementClassName();
        return out;
    }
};

TEST_F(ClassModels, FindClassNameAnswersTheNearestAncestorModel)
{
    TRegisterClassModels tree;
    tree.SetNewClassName("TElement");
    tree.SetNewClassName("TEntity");
    // TEntity descends from TElement, so its model goes beneath that one and the top level keeps a
    // single item.
    EXPECT_EQ(itemNames(&tree), QStringList{"TElement"});
    EXPECT_EQ(itemNames(tree.GetItem(0)), QStringList{"TEntity"});

    struct Row {
        const char *find;
        const char *actual; // nullptr: none
        int error;
    } rows[] = {
        {"TOwnerEntity", "TEntity", 0}, {"tentity", "TEntity", 0},        {"TOwnerElement", "TElement", 0},
        {"TElement", "TElement", 0},    {"TNothingLikeThis", nullptr, 2},
    };
    // One tree serves all rows, so the unknown class, coming after successful lookups, also shows
    // that a failure clears the actual item.
    for (const Row &r : rows) {
        tree.SetPropertyStringByName("FindClassName", r.find);
        EXPECT_EQ(tree.Error(), r.error) << r.find;
        if (r.actual) {
            ASSERT_NE(tree.ActualClassModel(), nullptr) << r.find;
            EXPECT_EQ(tree.ActualClassModel()->ElementClassName(), r.actual);
            EXPECT_EQ(tree.ActualClassModel()->ClassName(), "TRegisterClassModel");
        } else {
            EXPECT_EQ(tree.ActualItem(), nullptr);
        }
    }
    TRegisterClassModels entitiesOnly;
    entitiesOnly.SetNewClassName("TEntity");
    entitiesOnly.SetFindClassName("TOwnerElement");
    // TOwnerElement is a registered class, but it does not descend from TEntity, the sole model
    // here: error 1, not 2.
    EXPECT_EQ(entitiesOnly.Error(), 1);
    EXPECT_EQ(entitiesOnly.ActualItem(), nullptr);
    EXPECT_TRUE(entitiesOnly.GetIsError());
}

TEST_F(ClassModels, ANewAncestorModelTakesOverTheModelsOfItsSubclasses)
{
    TInheritanceModelEntity tree;
    tree.SetNewClassName("TQuickEntity");
    tree.SetNewClassName("TNameEntity");
    tree.SetNewClassName("TTestElement");
    // None of the three classes is an ancestor of another, so they stay side by side in the order
    // of addition.
    EXPECT_EQ(itemNames(&tree), (QStringList{"TQuickEntity", "TNameEntity", "TTestElement"}));
    tree.SetNewClassName("TEntity");
    // The new ancestor model is appended at the end and takes its two subclasses with it.
    // TTestElement moves up to index 0 and TEntity stands at 1.
    EXPECT_EQ(itemNames(&tree), (QStringList{"TTestElement", "TEntity"}));
    EXPECT_EQ(itemNames(tree.GetItem(1)), (QStringList{"TQuickEntity", "TNameEntity"}));
    // A model deeper in the tree goes under its nearest ancestor.
    tree.SetNewClassName("TOwnerEntity");
    // Item 1 of the TEntity model is TNameEntity, an ancestor of TOwnerEntity nearer than TEntity.
    EXPECT_EQ(itemNames(tree.GetItem(1)->GetItem(1)), QStringList{"TOwnerEntity"});
    tree.SetNewClassName("TElement");
    EXPECT_EQ(itemNames(&tree), QStringList{"TElement"});
    // The lookup goes down as far as it can: from TElement through TEntity and TNameEntity to
    // TOwnerEntity.
    EXPECT_EQ(tree.GetItemForClassName("TGenerousEntity")->ElementClassName(), "TOwnerEntity");
    EXPECT_EQ(tree.GetItemForClassName("TTestChild")->ElementClassName(), "TTestElement");
    EXPECT_EQ(tree.GetItem(0)->GetName(), "TElement");
}

TEST_F(ClassModels, ActualClassNameDeleteAndReplace)
{
    TInheritanceModelEntity tree;
    EXPECT_EQ(tree.GetPropertyStringByName("ActualClassName"), "NIL");
    // Even reading the class name sets the error when there is no actual item. Writing it does the
    // same and adds no model.
    EXPECT_EQ(tree.Error(), 3);
    tree.SetActualClassName("TEntity");
    EXPECT_EQ(tree.Error(), 3);
    EXPECT_TRUE(tree.GetNoItems());

    tree.SetNewClassName("TEntity");
    tree.SetNewClassName("TOwnerEntity");
    EXPECT_EQ(tree.GetActualClassName(), "TOwnerEntity");
    // Adding left TOwnerEntity as the actual item; the lookup moves back up to its parent, so that
    // the replacement hits the whole branch.
    tree.SetFindClassName("TEntity");
    // Replacing the TEntity model frees it with its sub-models.
    tree.SetActualClassName("TNameEntity");
    EXPECT_EQ(tree.Error(), 0);
    EXPECT_EQ(itemNames(&tree), QStringList{"TNameEntity"});
    EXPECT_TRUE(tree.GetItem(0)->GetNoItems());
    // Assigning this property carries out the deletion. No actual item remains afterwards, hence
    // error 3.
    tree.SetDeleteActualItem(QString());
    EXPECT_EQ(tree.Error(), 3);
    EXPECT_TRUE(tree.GetNoItems());
    tree.SetNewClassName("");
    EXPECT_EQ(tree.Error(), 0);
    tree.SetNewClassName("TUnknownThing");
    EXPECT_EQ(tree.Error(), 2);

    EXPECT_EQ(tree.ItemClassName(), "TInheritanceModel");
    tree.SetItemClassName("TRegisterClassModel");
    EXPECT_EQ(tree.ItemClassName(), "TRegisterClassModel");
    tree.SetItemClassName("TEntity"); // not an inheritance model
    // A class that does not fit puts the default back; the class set just before is not kept.
    EXPECT_EQ(tree.ItemClassName(), "TInheritanceModel");
}

TEST_F(ClassModels, SystemRegisterChildren)
{
    TSystemRegister reg;
    // The register starts empty and makes a child when its getter is first called; a second call
    // answers the same child. Three getters have been used by the time the count is 3.
    EXPECT_EQ(reg.GetCount(), 0);
    TRegisterClassModels *models = reg.ClassModels();
    EXPECT_EQ(models->GetName(), "CLASS MODELS");
    EXPECT_EQ(reg.ClassModels(), models);
    reg.Images()->AddString("a.bmp");
    reg.Cursors()->AddString("hand.cur");
    EXPECT_EQ(reg.GetCount(), 3);
    EXPECT_EQ(reg.Images()->GetName(), "IMAGES");
    EXPECT_EQ(reg.Cursors()->GetName(), "CURSORS");

    models->SetNewClassName("TEntity");
    TRegisterClassModel *m = models->ActualClassModel();
    m->SetAlias("Entita");
    m->SetInterpret("TUniversalInterpret");
    EXPECT_EQ(m->PropertyModels()->GetName(), "PROPERTY MODELS");
    EXPECT_EQ(m->Shell()->GetName(), "SHELL");
    models->SetFindClassName("TOwnerEntity");
    // TOwnerEntity has no model of its own, so the lookup ends at the TEntity model and its alias.
    EXPECT_EQ(models->ActualClassModel()->Alias(), "Entita");
}
