// The toolkit's scaling variables, refused where they would break the window.
#pragma once

// QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and QT_FONT_DPI beyond what the toolkit can
// paint (a window hundreds of times the screen, or of negative size): one line naming
// the variable and exit status 1.
void RefuseUnusableScaleSettings();
