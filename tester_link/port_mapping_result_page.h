// What the result pages' form of the port mapping does on its page ("Bad Table", "Later Bad
// Result", "RDT Result"): its own tester finder's devicenum table, its slot list box and its
// chosen slot. Called on the page's user-interface thread.
#pragma once

#include <string>

#include "tester_link/tester_finder.h"

class ResultPageMappingLink {
public:
    virtual ~ResultPageMappingLink() = default;

    virtual CTesterFinder& TesterFinder() = 0;
    // Empties the slot list box.
    virtual void ResetSlotList() = 0;
    // Adds an item to the slot list box.
    virtual void AddSlotListItem(const std::string& text) = 0;
    // The page's chosen slot (-1: none).
    virtual void SetChosenSlot(int slot) = 0;
};
