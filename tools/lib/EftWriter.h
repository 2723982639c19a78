// Effect files and the effect library's list files, written as the client reads them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "scene/3DEftElement.h"

// An effect file of the given version with `nameCount` (blank) names; the preview transform is
// written from version 3 on.
std::string WriteEftFile(const C3DEftDef& def, int32_t version = 3, uint32_t nameCount = 0,
                         const C3DEftPreview& preview = C3DEftPreview{});

// A list file ("xmesh\list.txt", "generic\list.txt"): one "<n> <name> 0" line per name, CR LF.
std::string WriteEftList(const std::vector<std::string>& names);

// Definitions built in code, for the demo folder's effects and the tests' fixtures.
// A quad that lives `life` steps: two-point channels, alpha blend, one instance, size 1, speed
// and scale factors 1, colours and alpha 255 until its last step.
C3DEftElement QuadTemplate(int32_t life);
// A definition whose roots are the given templates (indices 0..count-1), started at once.
std::unique_ptr<C3DEftDef> DefOf(std::initializer_list<C3DEftElement> templates);
// Links template `child` under template `parent`.
void Link(C3DEftDef& def, int32_t parent, int32_t child);
// A curve through (x0, y0) and (x1, y1) in graph units.
C3DEftCurve Curve(float x0, float y0, float x1, float y1, float minimum, float maximum);
// Colour 1 held at `argb` (alpha and red, green, blue channels flat) and colour 2 at black.
void SetFlatColour(C3DEftElement& element, uint32_t argb);
