#pragma once

namespace kvl {

// Makes the window that has the keyboard the active one once no popup is open, when Qt
// left no window active. Installed once for the whole program.
void KeepKeyboardWindowActive();

} // namespace kvl
