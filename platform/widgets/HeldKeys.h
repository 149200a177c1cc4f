#pragma once
// Keys a screen reader held. With a reader on, Qt's Linux bridge holds each key press
// until the reader has answered whether it wants the key, and delivers it afterwards;
// a shortcut (Alt+F) acts at once, before the keys that came with it. The Alt press of
// Alt+F then reaches the menu the shortcut opened, and a menu closes on Alt: with a
// slow reader, Alt+F opens no menu. An Alt press made before a menu opened, delivered
// late to the open menu, is let go here, so the menu stays open; an Alt pressed while
// the menu is open still closes it.

namespace kvl {

// Watches the keys so from now on (once is enough; the reader's event order calls it).
void LetGoOfHeldAltPresses();

} // namespace kvl
