// Number theory on big integers: greatest common divisor, modular inverses, modular products
// and powers, integer square roots, the Jacobi symbol and the Lucas sequence V. Arguments
// outside an operation's domain throw std::domain_error, as said on the operation.
#pragma once

#include <cstddef>

#include "util_lib/big_integer.h"

namespace util_lib {

// Never negative: Gcd(a, 0) = |a|.
CBigInteger Gcd(const CBigInteger& a, const CBigInteger& b);
// a^-1 mod m, or 0 when there is none (and for m = 0). A negative m throws.
CBigInteger ModInverse(const CBigInteger& a, const CBigInteger& m);
// a^-1 mod m as a word, or 0 when there is none. m = 0 throws.
Word ModInverseWord(const CBigInteger& a, Word m);
// (a × b) mod m, in [0, |m|). m = 0 throws.
CBigInteger MulMod(const CBigInteger& a, const CBigInteger& b, const CBigInteger& m);
// x^e mod m by square-and-multiply, in [0, |m|); x^0 is 1 mod m. m = 0 or a negative e throws.
CBigInteger PowMod(const CBigInteger& x, const CBigInteger& e, const CBigInteger& m);
// x^e mod m through a Montgomery context. m must be odd and positive, e not negative.
CBigInteger MontPowMod(CBigInteger x, CBigInteger e, CBigInteger m);
// a when |a| = 1, else 0.
CBigInteger MultiplicativeInverse(const CBigInteger& a);
// floor(sqrt(a)) for a > 0, else 0.
CBigInteger SquareRootFloor(const CBigInteger& a);
bool IsPerfectSquare(const CBigInteger& a);
// -1, 0 or 1. b must be odd and positive.
int JacobiSymbol(const CBigInteger& a, const CBigInteger& b);
// V_e(p, 1) mod n. n must be odd and positive, e not negative.
CBigInteger LucasV(const CBigInteger& e, const CBigInteger& p, const CBigInteger& n);
// The number of trailing zero bits of the magnitude (0 for zero).
std::size_t TrailingZeroBits(const CBigInteger& a);

}  // namespace util_lib
