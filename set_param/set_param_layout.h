// Where the Set Param page's controls go for the page's size: a left area of two thirds of the
// width (the standard settings, the firmware groups and the other features) and a right area of
// one third (RDT settings and the CH/CE map). Plain arithmetic (integer divisions), so tests
// check it at any size; the page applies it to its widgets.
#pragma once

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

// The controls the layout hides before placing the others (the configuration-path group and the
// message list).
std::vector<int> SetParamLayoutHiddenControls();
