#pragma once

// The system register: per element class its alias, images, editor,
// renderer and shell (a class-model tree that follows inheritance), the list
// of image files and the list of cursor files. The world holds one; the
// start-up script fills it.

#include "platform/core/tools/e_InheritanceModel.h"
#include "platform/core/values/e_ListElements.h"

namespace pluvo {

class TRegisterClassModel : public TInheritanceModel {
    PLUVO_CLASS(TRegisterClassModel, TInheritanceModel)
public:
    QString Alias() const { return m_alias; }
    void SetAlias(const QString &v) { m_alias = v; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int v) { m_imageIndex = v; }
    int ImageSelectedIndex() const { return m_imageSelectedIndex; }
    void SetImageSelectedIndex(int v) { m_imageSelectedIndex = v; }
    QString Editor() const { return m_editor; }
    void SetEditor(const QString &v) { m_editor = v; }
    QString Interpret() const { return m_interpret; }
    void SetInterpret(const QString &v) { m_interpret = v; }
    QString SubClass() const { return m_subClass; }
    void SetSubClass(const QString &v) { m_subClass = v; }
    // "PROPERTY MODELS" and "SHELL", created on first access.
    TOwnerEntity *PropertyModels();
    TOwnerEntity *Shell();

private:
    QString m_alias;
    int m_imageIndex = 0;
    int m_imageSelectedIndex = 0;
    QString m_editor;
    QString m_interpret;
    QString m_subClass;
};

class TRegisterClassModels : public TInheritanceModelEntity {
    PLUVO_CLASS(TRegisterClassModels, TInheritanceModelEntity)
public:
    const ClassInfo *GetItemClass() const override { return &TRegisterClassModel::staticClass(); }
    TRegisterClassModel *ActualClassModel() const
    {
        return dynamic_cast<TRegisterClassModel *>(ActualItem());
    }
};

class TRegisterPropertyModel : public TOwnerEntity {
    PLUVO_CLASS(TRegisterPropertyModel, TOwnerEntity)
public:
    QString Alias() const { return m_alias; }
    void SetAlias(const QString &v) { m_alias = v; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int v) { m_imageIndex = v; }
    QString Editor() const { return m_editor; }
    void SetEditor(const QString &v) { m_editor = v; }

private:
    QString m_alias;
    int m_imageIndex = 0;
    QString m_editor;
};

class TSystemRegister : public TOwnerEntity {
    PLUVO_CLASS(TSystemRegister, TOwnerEntity)
public:
    // "IMAGES", "CLASS MODELS" and "CURSORS", created on first access.
    TStringListElement *Images();
    TRegisterClassModels *ClassModels();
    TStringListElement *Cursors();
};

// Registers TRegisterClassModels, TRegisterClassModel,
// TRegisterPropertyModel and TSystemRegister. Harmless when run again.
void RegisterSystemRegisterClasses();

} // namespace pluvo
