// Montgomery arithmetic modulo an odd M of N words (its rounded word count): values in
// Montgomery form are x × 2^(32N) mod M. Results are returned by reference to the context's
// own values and are overwritten by the next operation.
#pragma once

#include <vector>

#include "util_lib/big_integer.h"

namespace util_lib {

class CMontgomeryContext {
public:
    // Throws std::domain_error unless the modulus is odd and positive.
    explicit CMontgomeryContext(const CBigInteger& modulus);

    // (x × 2^(32N)) mod M, for any x.
    CBigInteger ToMont(const CBigInteger& x) const;
    // Operands are in Montgomery form, in [0, M).
    const CBigInteger& MontMultiply(const CBigInteger& a, const CBigInteger& b);
    const CBigInteger& MontSquare(const CBigInteger& a);
    CBigInteger FromMont(const CBigInteger& a);
    // (a - b) mod M.
    const CBigInteger& ModSubtract(const CBigInteger& a, const CBigInteger& b);

private:
    // The operand's words at its rounded size (at most N); an operand outside [0, M) is reduced
    // first, so no product outgrows the workspace.
    const CBigInteger& InRange(const CBigInteger& a, CBigInteger& reduced) const;
    void Reduce();  // m_Result := the first 2N workspace words × 2^(-32N) mod M

    CBigInteger m_Result;   // last multiplication, squaring or reduction
    CBigInteger m_Result1;  // the general subtraction path
    CBigInteger m_Modulus;
    CBigInteger m_U;  // M^-1 mod 2^(32N)
    std::size_t m_N;
    std::vector<Word> m_Workspace;  // 5N words
};

}  // namespace util_lib
