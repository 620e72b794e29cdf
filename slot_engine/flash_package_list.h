// The flash packages to replace, named at the end of a failure message: "[F2,3]" for packages F2
// and F3. The special-test, baking-test and bad-block judgements of the RDT read-out, the
// bad-block scan and the per-CE flash-ID check each start a new list.
#pragma once

#include <string>
#include <vector>

class FlashPackageList {
public:
    void Clear() {
        m_Text.clear();
        m_Numbers.clear();
    }
    // Adds the package of CE position `ce` (from the flash map): the first as "[F<n>", each
    // further one as ",<n>" unless the list already names that package (a whole entry: "1" is
    // not in "[F10"). A CE in no package adds nothing to a started list.
    void Add(int ce);
    // The same for the package named `name` ("F1") and numbered `number` ("1").
    void AddPackage(const std::string& name, const std::string& number);
    // The list closed with "]", or nothing for an empty list.
    std::string Closed() const { return m_Text.empty() ? std::string() : m_Text + "]"; }

private:
    std::string m_Text;
    std::vector<std::string> m_Numbers;  // the package numbers named
};
