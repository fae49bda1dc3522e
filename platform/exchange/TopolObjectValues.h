#pragma once

// Several values of one TopoL object read by name, each as the object's
// GetPropertyStringByName gives it, with the object's attribute record
// found once for all of them. Finding the record (the object's register,
// its block and file name, the record of its number) costs several times
// the read of a field, and a builder reads half a dozen values of every
// object of a layer.
//
// The reader holds the record it found while nothing else moves the
// block's attribute table: read the values of one object, then take the
// next. An element that is not one of the TopoL object classes, or whose
// class reads its values its own way, is asked value by value.

#include <QString>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace pluvo {

class ClassInfo;
class TElement;
class TTopoLElement;
class TopolAttributeTable;

// The attribute files of the objects one pass over a layer reads: the file
// of a register's objects of one type and kind is named once. Reading the
// register's block name by name and putting the file name together cost
// more than finding the record in the file. Held for one pass, while the
// registers keep their blocks.
class TopolRecordFiles {
public:
    // The object's attribute file, equal to its DBFName; the register is
    // the object's own.
    QString FileOf(const TTopoLElement &object, const TElement *objectRegister);
    // The attribute table of an object register; none when it is no
    // TopoL register. Kept for the register last asked about.
    TopolAttributeTable *TableOf(TElement *objectRegister);
    // Whether elements of the class publish a property of the name: the
    // answer of a class's property table, which does not change, kept for
    // the names a pass reads.
    bool ClassHasProperty(const ClassInfo &c, const QString &name);

private:
    std::map<std::tuple<const TElement *, char16_t, int>, QString> m_files;
    const TElement *m_lastRegister = nullptr;
    TopolAttributeTable *m_lastTable = nullptr;
    struct NameOfClass {
        const ClassInfo *c;
        QString name;
        bool property;
    };
    std::vector<NameOfClass> m_names;
};

class TopolObjectValues {
public:
    // With the files of a pass the object's file is named from them.
    explicit TopolObjectValues(const TElement &element, TopolRecordFiles *files = nullptr);
    // The value of the name, equal to element.GetPropertyStringByName(name).
    QString Value(const QString &name);
    // The same, but when the value is the text of a number field of the
    // object's record, that field's number in `number` and no text: a
    // reader after a number is spared writing it out and reading it back.
    QString ValueOrNumber(const QString &name, std::optional<double> &number);

private:
    enum class Record { NotSought, Found, Missing };
    bool recordFound();
    QString read(const QString &name, std::optional<double> *number);
    // The field of the found record; empty when it has none. With `number`
    // a number field gives its number there instead of its text.
    QString fieldOfRecord(const QString &name, std::optional<double> *number);

    const TElement &m_element;
    // The object when its values are read here; none when the element
    // answers each name itself.
    const TTopoLElement *m_object = nullptr;
    TopolRecordFiles *m_files = nullptr;
    TopolAttributeTable *m_table = nullptr;
    Record m_record = Record::NotSought;
};

} // namespace pluvo
