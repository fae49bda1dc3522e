#include "platform/core/elements/StoredValues.h"

#include "platform/core/elements/PropertyText.h"

#include <array>
#include <atomic>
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
    // Counts the registrations: an answer a thread remembers holds while
    // no form was registered after it.
    std::atomic<quint64> generation{1};
};

// The answers a thread asked last, by the property's address, so that a
// store moving every value of a plan takes no lock per value.
struct StoredFormSlot {
    const PropInfo *property = nullptr;
    const StoredForm *form = nullptr;
    quint64 generation = 0;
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
    r.generation.fetch_add(1, std::memory_order_release);
}

const StoredForm *StoredFormOf(const PropInfo &p)
{
    StoredRegistry &r = storedRegistry();
    thread_local std::array<StoredFormSlot, 256> remembered;
    const quint64 generation = r.generation.load(std::memory_order_acquire);
    StoredFormSlot &slot = remembered[(quintptr(&p) >> 4) % remembered.size()];
    if (slot.property == &p && slot.generation == generation)
        return slot.form;
    const StoredForm *found = nullptr;
    bool known = false;
    {
        std::shared_lock guard(r.lock);
        auto it = r.answers.find(&p);
        if (it != r.answers.end()) {
            found = it->second;
            known = true;
        }
    }
    if (!known) {
        std::unique_lock guard(r.lock);
        for (const auto &entry : r.entries)
            if (entry->property.compare(p.name, Qt::CaseInsensitive) == 0 && p.declaringClass &&
                p.declaringClass->name == entry->className)
                found = &entry->form;
        r.answers.emplace(&p, found);
    }
    // Remembered under the generation read before the look-up: a form
    // registered meanwhile makes the thread ask again.
    slot = {&p, found, generation};
    return found;
}

quint64 StoredFormsGeneration()
{
    return storedRegistry().generation.load(std::memory_order_acquire);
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
    // property whose getter reads the stored form (its quick readers of the
    // published value are dropped, so that the text is read through it).
    PropInfo stored = p;
    stored.getter = form->read;
    stored.ordinalGetter = nullptr;
    stored.textGetter = nullptr;
    return GetPropertyText(e, stored);
}

} // namespace pluvo
