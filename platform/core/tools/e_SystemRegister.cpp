#include "platform/core/tools/e_SystemRegister.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_Models.h"

namespace pluvo {

// ------------------------------------------------------ TRegisterClassModel

PLUVO_DEFINE_CLASS(TRegisterClassModel, TInheritanceModel, "e_SystemRegister")

void TRegisterClassModel::declareProperties(PropertyTable<TRegisterClassModel> &t)
{
    t.add("Alias", &TRegisterClassModel::Alias, &TRegisterClassModel::SetAlias);
    t.add("ImageIndex", &TRegisterClassModel::ImageIndex, &TRegisterClassModel::SetImageIndex);
    t.add("ImageSelectedIndex", &TRegisterClassModel::ImageSelectedIndex,
          &TRegisterClassModel::SetImageSelectedIndex);
    t.add("Editor", &TRegisterClassModel::Editor, &TRegisterClassModel::SetEditor);
    t.add("Interpret", &TRegisterClassModel::Interpret, &TRegisterClassModel::SetInterpret);
    t.add("SubClass", &TRegisterClassModel::SubClass, &TRegisterClassModel::SetSubClass);
    t.addReadOnly("PropertyModels", &TRegisterClassModel::PropertyModels);
    t.addReadOnly("Shell", &TRegisterClassModel::Shell);
}

TOwnerEntity *TRegisterClassModel::PropertyModels() const
{
    return detail::modelChild<TOwnerEntity>(this, QStringLiteral("PROPERTY MODELS"));
}

TOwnerEntity *TRegisterClassModel::Shell() const
{
    return detail::modelChild<TOwnerEntity>(this, QStringLiteral("SHELL"));
}

// ----------------------------------------------------- TRegisterClassModels

PLUVO_DEFINE_CLASS(TRegisterClassModels, TInheritanceModelEntity, "e_SystemRegister")

void TRegisterClassModels::declareProperties(PropertyTable<TRegisterClassModels> &t)
{
    t.addReadOnly("ActualClassModel", &TRegisterClassModels::ActualClassModel);
}

// --------------------------------------------------- TRegisterPropertyModel

PLUVO_DEFINE_CLASS(TRegisterPropertyModel, TOwnerEntity, "e_SystemRegister")

void TRegisterPropertyModel::declareProperties(PropertyTable<TRegisterPropertyModel> &t)
{
    t.add("Alias", &TRegisterPropertyModel::Alias, &TRegisterPropertyModel::SetAlias);
    t.add("ImageIndex", &TRegisterPropertyModel::ImageIndex, &TRegisterPropertyModel::SetImageIndex);
    t.add("Editor", &TRegisterPropertyModel::Editor, &TRegisterPropertyModel::SetEditor);
}

// ---------------------------------------------------------- TSystemRegister

PLUVO_DEFINE_CLASS(TSystemRegister, TOwnerEntity, "e_SystemRegister")

void TSystemRegister::declareProperties(PropertyTable<TSystemRegister> &t)
{
    t.addReadOnly("Images", &TSystemRegister::Images);
    t.addReadOnly("ClassModels", &TSystemRegister::ClassModels);
    t.addReadOnly("Cursors", &TSystemRegister::Cursors);
}

TStringListElement *TSystemRegister::Images() const
{
    return detail::modelChild<TStringListElement>(this, QStringLiteral("IMAGES"));
}

TRegisterClassModels *TSystemRegister::ClassModels() const
{
    return detail::modelChild<TRegisterClassModels>(this, QStringLiteral("CLASS MODELS"));
}

TStringListElement *TSystemRegister::Cursors() const
{
    return detail::modelChild<TStringListElement>(this, QStringLiteral("CURSORS"));
}

void RegisterSystemRegisterClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterElementClass<TRegisterClassModels>();
    RegisterElementClass<TRegisterClassModel>();
    RegisterElementClass<TRegisterPropertyModel>();
    RegisterElementClass<TSystemRegister>();
}

} // namespace pluvo
