// The smallest page on which a page's layout rule still works: every control inside the page,
// no control narrower than its caption needs, no two controls on top of each other, and a control either inside a group frame or clear of
// it. Below that size the page keeps this size and scrolls. Plain arithmetic over the rule's
// rectangles, so the pages' layout functions and tests share it.
#pragma once

#include <functional>
#include <vector>

#include "ui/control_rect.h"

struct LaidOutControl {
    ControlRect rect;
    bool frame = false;  // a group frame drawn around other controls
    int minimumWidth = 0;  // what its caption needs
};

struct PageSize {
    int width = 0;
    int height = 0;
    bool operator==(const PageSize&) const = default;
};

using PageLayoutRule = std::function<std::vector<LaidOutControl>(PageSize)>;

// Whether `placed` (the rule's result for `page`) works there; `allowed` lists the pairs (by
// index) the rule overlaps at any size, which are left as they are.
bool LayoutFits(const std::vector<LaidOutControl>& placed, PageSize page,
                const std::vector<std::pair<std::size_t, std::size_t>>& allowed);

// The smallest size at or above `from` at which `rule` works, found by widening and then
// heightening from `from`; `roomy` is a size at which it surely works, the bound of the search.
// What the rule breaks even at `roomy` (overlaps, a fixed width too narrow for its caption) is
// left as it is.
PageSize MinimumLayoutSize(const PageLayoutRule& rule, PageSize from, PageSize roomy);
