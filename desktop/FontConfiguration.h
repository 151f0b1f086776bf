// fontconfig's configuration, the system's and the user's, loaded before the toolkit asks for it,
// and what it knows of the installed faces.
#pragma once

#include <fontconfig/fontconfig.h>

// A new configuration with its fonts, read the way fontconfig's own initialisation reads it but
// for one step: the templates of its catalogue of optional rules, which it reads only to list
// them and never applies, and which cost as much again as the configuration in use. Null where
// fontconfig's own initialisation must decide (a configuration that fails to load, or one
// without a cache folder, which it completes with a warning) or print (FC_DEBUG set).
FcConfig* LoadFontConfiguration();

// Makes that configuration fontconfig's current one; with none, fontconfig starts as it would.
void UseFontConfiguration();

// Whether the regular face that fontconfig lists under `family` (the one the toolkit draws that
// family with) holds an embedded bitmap strike `pixels` high. Asks FreeType for the face's strikes,
// not the toolkit, which would load a whole font engine to read them.
bool HasBitmapStrike(const char* family, int pixels);
