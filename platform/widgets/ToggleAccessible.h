#pragma once
// A screen reader's toggle of a check box or an option button changes it at once, with
// no event that the work gate (platform/widgets/WorkGate.h) could hold. The program's
// own reader of these buttons says what Qt's says (role, name, states, the Toggle
// action) and asks the gate before it toggles.

#include <QString>

class QAccessibleInterface;
class QObject;

namespace kvl {

// From now on every check box and option button is read by the program's own reader
// (once is enough).
void UseToggleReaders();
// The factory UseToggleReaders installs.
QAccessibleInterface* ToggleReaderFactory(const QString& className, QObject* object);

} // namespace kvl
