#include "platform/core/elements/StoredValues.h"

#include "platform/core/elements/PropertyText.h"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace pluvo {

namespace {

struct StoredEntry {
    QString className;
    QString property;
    StoredForm form;
};

// Few entries, registered while classes describe themselves (possibly on
// any thread), read by every store and journal.
struct StoredRegistry {
    std::shared_mutex lock;
    std::vector<std::unique_ptr<StoredEntry>> entries;
    // The answer for each property asked about (stores and model files ask
    // for every value they move): one look-up by address.
    std::unordered_map<const PropInfo *, const StoredForm *> answers;
};

StoredRegistry &storedRegistry()
{
    static StoredRegistry registry;
    return registry;
}

} // namespace

void RegisterStoredForm(const char *className, const char *property, StoredForm form)
{
    StoredRegistry &r = storedRegistry();
    std::unique_lock guard(r.lock);
    r.entries.push_back(std::make_unique<StoredEntry>(
        StoredEntry{QString::fromUtf8(className), QString::fromUtf8(property), std::move(form)}));
    r.answers.clear();
}

const StoredForm *StoredFormOf(const PropInfo &p)
{
    StoredRegistry &r = storedRegistry();
    {
        std::shared_lock guard(r.lock);
        auto it = r.answers.find(&p);
        if (it != r.answers.end())
            return it->second;
    }
    std::unique_lock guard(r.lock);
    const StoredForm *found = nullptr;
    for (const auto &entry : r.entries)
        if (entry->property.compare(p.name, Qt::CaseInsensitive) == 0 && p.declaringClass &&
            p.declaringClass->name == entry->className)
            found = &entry->form;
    r.answers.emplace(&p, found);
    return found;
}

PropValue ReadStoredValue(const PropInfo &p, const TElement *e)
{
    const StoredForm *form = StoredFormOf(p);
    return form ? form->read(e) : p.getter(e);
}

void WriteStoredValue(const PropInfo &p, TElement *e, const PropValue &v)
{
    if (const StoredForm *form = StoredFormOf(p))
        form->write(e, v);
    else
        p.setter(e, v);
}

QString GetStoredPropertyText(const TElement *e, const PropInfo &p)
{
    const StoredForm *form = StoredFormOf(p);
    if (!form || !e)
        return GetPropertyText(e, p);
    // The text of the stored value in the published kind: a copy of the
    // property whose getter reads the stored form.
    PropInfo stored = p;
    stored.getter = form->read;
    return GetPropertyText(e, stored);
}

} // namespace pluvo
