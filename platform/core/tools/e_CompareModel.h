#pragma once

// Comparison of two element trees. A compare model is the root node: set
// Model1 (the left tree), then Model2 (the right tree), and the comparison
// runs, building a tree of result nodes with a status each and counting the
// differences. Per-class lists of key properties (which elements pair up)
// and compared properties come from the compare script; the stop classes
// say below which elements the comparison does not descend.

#include "platform/core/tools/e_InheritanceModel.h"
#include "platform/core/values/e_ListElements.h"

namespace pluvo {

class CompareRightIndex;
class TCompareModel;
class TCompareNodes;
class TTool;

PLUVO_ENUM(TCompareStatus, csOK, csLeftNotFound, csRightNotFound, csDifference, csClassNotFound)
PLUVO_ENUM(TCompareType, ctCompareNames, ctCompareNameAndClass, ctCompareAll)

// Per element class: the key properties and the compared properties.
class TCompareClassModel : public TInheritanceModel {
    PLUVO_CLASS(TCompareClassModel, TInheritanceModel)
public:
    TStringListElement *KeyProperties();
    TStringListElement *Properties();
    void SetNextKeyProperty(const QString &name);
    void SetNextProperty(const QString &name);
};

class TCompareClassModels : public TInheritanceModelEntity {
    PLUVO_CLASS(TCompareClassModels, TInheritanceModelEntity)
public:
    const ClassInfo *GetItemClass() const override { return &TCompareClassModel::staticClass(); }
    TCompareClassModel *ActualClassModel() const { return dynamic_cast<TCompareClassModel *>(ActualItem()); }
    // The class model covering the element's class (none when none); the
    // answer for the last class asked is remembered.
    TCompareClassModel *CheckClassModel(const TElement *element);
    const ClassInfo *LastClass() const { return m_lastClass; }
    TCompareClassModel *LastClassModel() const { return m_lastModel; }

    // Changes of the tree forget the remembered answer.
    void SetNextItem(TElement *item) override;
    void SetActualClassName(const QString &name) override;
    void SetDeleteActualItem(const QString &any) override;

private:
    const ClassInfo *m_lastClass = nullptr;
    WeakRef<TCompareClassModel> m_lastModel;
};

// The stop classes.
class TCompareStops : public TCompareClassModels {
    PLUVO_CLASS(TCompareStops, TCompareClassModels)
};

class TCompareNode : public TOwnerEntity {
    PLUVO_CLASS(TCompareNode, TOwnerEntity)
public:
    // The compared elements are held, never freed, by the node.
    ~TCompareNode() override;

    TCompareStatus Status() const { return m_status; }
    void SetStatus(TCompareStatus s) { m_status = s; }
    TCompareStatus GlobalStatus() const { return m_globalStatus; }
    void SetGlobalStatus(TCompareStatus s) { m_globalStatus = s; }
    TElement *Model1() const { return m_model1; }
    void SetModel1(TElement *e);
    TElement *Model2() const { return m_model2; }
    virtual void SetModel2(TElement *e);
    QString Model1Name() const;
    QString Model2Name() const;
    // "Differences": the properties found different.
    TStringListElement *ErrProps();
    TCompareNodes *Nodes();
    virtual TCompareNode *NewNode();

    TCompareModel *CompareModel = nullptr;
    bool IsProgress = false;
    double ProgressPart = 0.0;

protected:
    void storeModel(WeakRef<TElement> &slot, TElement *e);
    // The compared elements belong to their trees: the node lets go of
    // them, and frees one only when it is its last owner.
    void letGoOfModels();
    void beforeFree() override;
    void CompareModels();
    void CompareProperties();
    // The right element paired with e (none when none).
    TElement *FindSameElement(TElement *e, CompareRightIndex *right);

private:
    TCompareStatus m_status = csOK;
    TCompareStatus m_globalStatus = csOK;
    // Held as one more owner when they keep an owners list, never freed by
    // the node while another owner keeps them.
    WeakRef<TElement> m_model1;
    WeakRef<TElement> m_model2;
};

// The child nodes of a node; always named "NODES".
class TCompareNodes : public TOwnerEntity {
    PLUVO_CLASS(TCompareNodes, TOwnerEntity)
public:
    QString GetName() const override { return QStringLiteral("NODES"); }
};

class TCompareModel : public TCompareNode {
    PLUVO_CLASS(TCompareModel, TCompareNode)
public:
    TCompareModel() { CompareModel = this; }

    // Runs the comparison.
    void SetModel2(TElement *e) override;

    TCompareClassModels *CompareScript();
    void SetCompareScript(TCompareClassModels *script);
    TCompareStops *StopClasses();
    void SetStopClasses(TCompareStops *stops);
    TCompareType CompareType() const { return m_compareType; }
    void SetCompareType(TCompareType t) { m_compareType = t; }
    bool CompareThruDifference() const { return m_thruDifference; }
    void SetCompareThruDifference(bool v) { m_thruDifference = v; }
    int Differences() const { return m_differences; }
    void SetDifferences(int v) { m_differences = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    QString DifferencesText() const { return m_differencesText; }
    void SetDifferencesText(const QString &v) { m_differencesText = v; }
    // The tool "Progress" that reports the comparison's progress.
    TTool *ProgressTool();

    double ActualIndex = 0.0;
    int LastProgr = 0;

private:
    friend class TCompareNode;
    template <typename T> T *exactChild(const QString &name);
    template <typename T> void replaceChild(T *value);

    TCompareType m_compareType = ctCompareNames;
    bool m_thruDifference = false;
    int m_differences = 0;
    QString m_comment;
    QString m_differencesText;
};

} // namespace pluvo
