// The comparator of the capacity and percent lists: order 0 ascending, 1 descending; any other
// order compares nothing as less (the standard sort then keeps any order).
#pragma once

#include <cstdint>

class SortCompare {
public:
    explicit SortCompare(std::int32_t order) : m_Order(order) {}
    bool operator()(std::int32_t a, std::int32_t b) const {
        return m_Order == 0 ? a < b : m_Order == 1 ? a > b : false;
    }

private:
    std::int32_t m_Order;
};
