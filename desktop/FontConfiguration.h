// fontconfig's configuration, the system's and the user's, loaded before the toolkit asks for it,
// and what it knows of the installed faces.
#pragma once

#include <fontconfig/fontconfig.h>

#include <vector>

// A new configuration with its fonts, read the way fontconfig's own initialisation reads it but
// for one step: the templates of its catalogue of optional rules, which it reads only to list
// them and never applies, and which cost as much again as the configuration in use. Null where
// fontconfig's own initialisation must decide (a configuration that fails to load, or one
// without a cache folder, which it completes with a warning) or print (FC_DEBUG set).
FcConfig* LoadFontConfiguration();

// Makes that configuration fontconfig's current one; with none, fontconfig starts as it would.
void UseFontConfiguration();

// The heights in pixels of the bitmap strikes that the EBLC table of face `index` (fontconfig's
// face index) of an OpenType file or collection lists; none for a file without the table, or one
// that ends before what it says it holds. Reads only the bytes that say so.
std::vector<int> BitmapStrikes(const char* path, int index);

// Whether the regular face that fontconfig lists under `family` (the one the toolkit draws that
// family with) holds an embedded bitmap strike `pixels` high. Reads the face's table of strikes
// from its file itself: FreeType would load the whole face to list them, and the toolkit a whole
// font engine.
bool HasBitmapStrike(const char* family, int pixels);
