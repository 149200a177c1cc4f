#pragma once
// How the forms run a write that the log may refuse (the dive record, the site and
// gear forms): a refusal is shown as "Data updating error." with its cause beneath
// (ShowWriteFailure); what the user typed stays on screen.

#include "shell/core/LogCheck.h"

namespace kvl {

// Runs write; a refusal is shown. True when it ran through.
template <class Write>
bool WriteOrSay(Write&& write)
{
    return WriteOrShow(QStringLiteral("Data updating error."), std::forward<Write>(write));
}

} // namespace kvl
