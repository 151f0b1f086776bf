// Windows drawn on a screen of indexed colours (8 bits a pixel: PseudoColor, as vncserver -depth 8 gives).
#pragma once

// Qt has no picture format for an 8-bit X visual (seen in 6.4 and in 6.8): its windows' backing
// store is an empty image, painting into it does nothing (the window stays black) and painting a
// control through an effect faults. From now on, on such a screen, every top-level widget is kept from painting
// through the toolkit; instead it is drawn into a 32-bit picture whenever something may have
// changed its look (input, focus, activation, being shown or exposed), and that picture goes to
// the window in the nearest colours of the screen's colour map, in which a colour cube is
// allocated as far as the map has room. Returns whether the screen is such a one; safe to call again.
bool PaintOnIndexedScreen();
