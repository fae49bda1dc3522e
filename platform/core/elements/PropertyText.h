#pragma once

// The text form of published properties: any property of an element read
// as a text and set from a text, by its type kind. Paths, scripts, model
// files and grids all go through these.

#include "platform/core/elements/Reflection.h"

#include <QString>

namespace pluvo {

class TElement;

int PropertyCount(const TElement *object);
int PropertyIndexByName(const TElement *object, const QString &name);
QString PropertyNameByIndex(const TElement *object, int index);
TypeKind PropertyKindByIndex(const TElement *object, int index);

// Reading never raises: failures read as "Err Ord Value", "Err Value" or "".
QString GetPropertyText(const TElement *object, const PropInfo &prop);
QString GetPropertyTextByIndex(const TElement *object, int index);
QString GetPropertyTextByName(const TElement *object, const QString &name);

// Writing reports a failure in a message box ("Error filling property ...")
// and keeps the property's value; a failed action of the property
// (EPropertyActionFailed) reaches the caller.
void SetPropertyText(TElement *object, const PropInfo &prop, const QString &text);
void SetPropertyTextByIndex(TElement *object, int index, const QString &text);
bool SetPropertyTextByName(TElement *object, const QString &name, const QString &text);

TElement *GetObjectPropertyByName(const TElement *object, const QString &name);
bool SetObjectPropertyByName(TElement *object, const QString &name, TElement *value);

QString MethodToText(const MethodRef &m);
MethodRef TextToMethod(const QString &text);

// A whole number spelled by the entire text (the rules of TextToInt64);
// `ok` is false, and the answer 0, for anything else.
qint64 WholeNumberOf(const QString &text, bool *ok = nullptr);
} // namespace pluvo
