// Where the Set Param page's controls go for the page's size: a left area of two thirds of the
// width (the standard settings, the firmware groups and the other features) and a right area of
// one third (RDT settings and the CH/CE map). Plain arithmetic (integer divisions), so tests
// check it at any size; the page applies it to its widgets.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "ui/control_rect.h"

struct SetParamPlacement {
    int id = 0;
    ControlRect rect;
    bool hidden = false;   // placed but hidden ("Detect ID", the animation)
    bool ownFont = false;  // keeps its own font
};

// Every placed control for the page rectangle (left, top, width, height), in placing order.
std::vector<SetParamPlacement> LayoutSetParamControls(int left, int top, int width, int height);

// The layout's pixel figures were drawn for a page font whose dialog base units are 6 × 13
// pixels (the templates' 8-point dialog font). For a page font of other base units the layout
// runs on the page's size in those pixels and its result is scaled back, so every control grows
// with the font as a dialog's controls do.
struct FontBaseUnits {
    int x = 6;
    int y = 13;
};

// LayoutSetParamControls for a page font of base units `font`.
std::vector<SetParamPlacement> LayoutSetParamControlsForFont(int left, int top, int width,
                                                             int height, FontBaseUnits font);

// The smallest page (width, height) on which the layout's controls, for a page font of base
// units `font`, lie inside the page, clear of each other and inside or clear of the groups, and
// each is as wide as `captionNeeds` (by control id) says its caption needs where the layout
// gives it that width at some size; below it the page keeps this size and scrolls.
std::pair<int, int> SetParamMinimumSize(FontBaseUnits font,
                                        const std::map<int, int>& captionNeeds = {});

// The controls the layout hides before placing the others (the configuration-path group and the
// message list).
std::vector<int> SetParamLayoutHiddenControls();
