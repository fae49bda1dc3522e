/*
 * Describes a register of element classes: images, cursors and a tree of class models, each kept
 * in a named child entity. The getters go through detail::modelChild, so the first access creates
 * the entity and later ones return the same one. The class models inherit their lookup by nearest
 * ancestor class from the inheritance model, and the code here adds the published properties and
 * child entities.
 */
#include "platform/core/tools/e_SystemRegister.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_Models.h"

namespace pluvo {

// ------------------------------------------------------ TRegisterClassModel

PLUVO_DEFINE_CLASS(TRegisterClassModel, TInheritanceModel, "e_SystemRegister")

void TRegisterClassModel::declareProperties(PropertyTable<TRegisterClassModel> &t)
{
    t.add("Alias", &Self::Alias, &Self::SetAlias);
    t.add("ImageIndex", &Self::ImageIndex, &Self::SetImageIndex);
    t.add("ImageSelectedIndex", &Self::ImageSelectedIndex, &Self::SetImageSelectedIndex);
    t.add("Editor", &Self::Editor, &Self::SetEditor);
    t.add("Interpret", &Self::Interpret, &Self::SetInterpret);
    t.add("SubClass", &Self::SubClass, &Self::SetSubClass);
    t.readOnly("PropertyModels", &Self::PropertyModels);
    t.readOnly("Shell", &Self::Shell);
}

// Reading this property can change the model, since a missing entity is added. Its name contains a
// space and differs from the "PROPERTIES" entity of element models, so text that looks it up must
// match it exactly.
TOwnerEntity *TRegisterClassModel::PropertyModels()
{
    return detail::modelChild<TOwnerEntity>(this, QStringLiteral("PROPERTY MODELS"));
}

TOwnerEntity *TRegisterClassModel::Shell()
{
    return detail::modelChild<TOwnerEntity>(this, QStringLiteral("SHELL"));
}

// ----------------------------------------------------- TRegisterClassModels

PLUVO_DEFINE_CLASS(TRegisterClassModels, TInheritanceModelEntity, "e_SystemRegister")

void TRegisterClassModels::declareProperties(PropertyTable<TRegisterClassModels> &t)
{
    t.readOnly("ActualClassModel", &Self::ActualClassModel);
}

// --------------------------------------------------- TRegisterPropertyModel

PLUVO_DEFINE_CLASS(TRegisterPropertyModel, TOwnerEntity, "e_SystemRegister")

void TRegisterPropertyModel::declareProperties(PropertyTable<TRegisterPropertyModel> &t)
{
    t.add("Alias", &Self::Alias, &Self::SetAlias);
    t.add("ImageIndex", &Self::ImageIndex, &Self::SetImageIndex);
    t.add("Editor", &Self::Editor, &Self::SetEditor);
}

// ---------------------------------------------------------- TSystemRegister

PLUVO_DEFINE_CLASS(TSystemRegister, TOwnerEntity, "e_SystemRegister")

void TSystemRegister::declareProperties(PropertyTable<TSystemRegister> &t)
{
    t.readOnly("Images", &Self::Images);
    t.readOnly("ClassModels", &Self::ClassModels);
    t.readOnly("Cursors", &Self::Cursors);
}

TStringListElement *TSystemRegister::Images()
{
    return detail::modelChild<TStringListElement>(this, QStringLiteral("IMAGES"));
}

// Gives null when a child of this name exists with another class, so the result needs a check
// before use.
TRegisterClassModels *TSystemRegister::ClassModels()
{
    return detail::modelChild<TRegisterClassModels>(this, QStringLiteral("CLASS MODELS"));
}

TStringListElement *TSystemRegister::Cursors()
{
    return detail::modelChild<TStringListElement>(this, QStringLiteral("CURSORS"));
}

// The "ITEMS" entity class used by the class model tree is not in this list; RegisterModelClasses
// registers it.
void RegisterSystemRegisterClasses()
{
    RegisterElementClasses<TRegisterClassModels, TRegisterClassModel, TRegisterPropertyModel,
                           TSystemRegister>();
}

} // namespace pluvo
