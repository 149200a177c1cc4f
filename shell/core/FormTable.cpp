/*
 * Keeps one map from form code to its entry, filled by RegisterForm; each lookup finds the entry
 * by code and calls the entry's functions only when they are set.
 */
#include "shell/core/FormTable.h"

#include <map>

namespace kvl {

namespace {

std::map<int, FormTableEntry>& Table()
{
    // Made at the first call, so registering works whatever the order of start-up.
    static std::map<int, FormTableEntry> table;
    return table;
}

const FormTableEntry* EntryOf(int code)
{
    const auto it = Table().find(code);
    return it == Table().end() ? nullptr : &it->second;
}

} // namespace

void RegisterForm(int code, FormTableEntry entry)
{
    Table()[code] = std::move(entry);
}

ChildFormInterface* FormOf(int code)
{
    const FormTableEntry* entry = EntryOf(code);
    return entry ? &entry->instance() : nullptr;
}

ChildFormInterface* ExistingForm(int code)
{
    const FormTableEntry* entry = EntryOf(code);
    // exists is asked first, so this never makes the form.
    return entry && entry->exists() ? &entry->instance() : nullptr;
}

bool SaveFormChanges(int code)
{
    const FormTableEntry* entry = EntryOf(code);
    // No entry or no save counts as written, so the caller goes on.
    return !entry || !entry->save || entry->save();
}

bool FormDiffersFromLog(int code)
{
    ChildFormInterface* form = ExistingForm(code);
    // A form that does not exist now counts as differing, so the caller still saves.
    return !form || form->DiffersFromLog();
}

void RefreshForm(int code)
{
    const FormTableEntry* entry = EntryOf(code);
    if (entry && entry->refresh)
        entry->refresh();
}

bool HidesOnClose(int code)
{
    const FormTableEntry* entry = EntryOf(code);
    return entry && entry->hidesOnClose;
}

} // namespace kvl
