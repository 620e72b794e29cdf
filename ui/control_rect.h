// A control's place on its page, in pixels: what the pages' layout functions compute and the
// pages apply to their widgets.
#pragma once

struct ControlRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ControlRect&) const = default;
};

struct PlacedControl {
    int id = 0;
    ControlRect rect;  // a combo box's height includes its drop-down list
};
