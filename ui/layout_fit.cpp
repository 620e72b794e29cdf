/*
 * Searches for the smallest page by running the rule at growing sizes and checking each result.
 * The overlaps and too narrow captions found at the roomy size are noted first; the search then
 * tolerates those and refuses new ones. Controls are known by their index alone, so a rule must
 * return them in the same order at every size.
 */
#include "ui/layout_fit.h"

#include <algorithm>

namespace {

constexpr int kStep = 2;  // pixels per search step

bool Intersects(const ControlRect& a, const ControlRect& b) {
    // Strict comparison: controls that only touch do not intersect, such as one ending at 10 and
    // the next starting there.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool Contains(const ControlRect& outer, const ControlRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

bool PairWorks(const LaidOutControl& a, const LaidOutControl& b) {
    if (!Intersects(a.rect, b.rect)) {
        return true;
    }
    // Overlapping is right only for a control inside a frame (or a frame inside another).
    return (a.frame && Contains(a.rect, b.rect)) || (b.frame && Contains(b.rect, a.rect));
}

std::vector<std::pair<std::size_t, std::size_t>> BrokenPairs(
    const std::vector<LaidOutControl>& placed) {
    std::vector<std::pair<std::size_t, std::size_t>> broken;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // The smaller index comes first, which lets LayoutFits find a pair in `allowed` by plain
        // comparison.
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            if (!PairWorks(placed[i], placed[j])) {
                broken.emplace_back(i, j);
            }
        }
    }
    return broken;
}

}  // namespace

bool LayoutFits(const std::vector<LaidOutControl>& placed, PageSize page,
                const std::vector<std::pair<std::size_t, std::size_t>>& allowed) {
    const ControlRect whole{0, 0, page.width, page.height};
    for (const LaidOutControl& control : placed) {
        if (!Contains(whole, control.rect) || control.rect.width < control.minimumWidth) {
            return false;
        }
    }
    for (const auto& pair : BrokenPairs(placed)) {
        if (std::find(allowed.begin(), allowed.end(), pair) == allowed.end()) {
            return false;
        }
    }
    return true;
}

PageSize MinimumLayoutSize(const PageLayoutRule& rule, PageSize from, PageSize roomy) {
    const std::vector<LaidOutControl> atRoomy = rule(roomy);
    const std::vector<std::pair<std::size_t, std::size_t>> allowed = BrokenPairs(atRoomy);
    // A caption the rule never gives its room (a fixed width) does not hold the page back.
    std::vector<bool> neverRoom(atRoomy.size());
    for (std::size_t i = 0; i < atRoomy.size(); ++i) {
        neverRoom[i] = atRoomy[i].rect.width < atRoomy[i].minimumWidth;
    }
    const auto works = [&](PageSize size) {
        std::vector<LaidOutControl> placed = rule(size);
        for (std::size_t i = 0; i < placed.size() && i < neverRoom.size(); ++i) {
            if (neverRoom[i]) {
                placed[i].minimumWidth = 0;
            }
        }
        return LayoutFits(placed, size, allowed);
    };
    // The width is searched at the roomy height, so that a lack of height cannot widen the page;
    // the height then follows at that width. From 300, with 305 needed, it tries 302 and 304 and
    // stops at 306.
    PageSize size{from.width, roomy.height};
    while (size.width < roomy.width && !works(size)) {
        size.width += kStep;
    }
    size.height = from.height;
    while (size.height < roomy.height && !works(size)) {
        size.height += kStep;
    }
    return size;
}
