// The flash packages to replace, named at the end of the RDT read-out's failure messages: "[F2,3]"
// for packages F2 and F3. The special-test, baking-test and bad-block judgements each start a new
// list.
#pragma once

#include <string>

class FlashPackageList {
public:
    void Clear() { m_Text.clear(); }
    // Adds the package of `ce` (from the flash map): the first as "[F<n>", each further one as
    // ",<n>" unless the list already names it.
    void Add(int ce);
    // The list closed with "]", or nothing for an empty list.
    std::string Closed() const { return m_Text.empty() ? std::string() : m_Text + "]"; }

private:
    std::string m_Text;
};
