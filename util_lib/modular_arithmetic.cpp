/*
 * Does number theory on big integers without keeping state between calls. Inverses, divisors and
 * the Jacobi symbol rest on Euclid-style reduction. PowMod reduces by division after each product,
 * while MontPowMod and LucasV move their inputs into Montgomery form, stay there for the whole
 * loop and convert back at the end. An inverse of 0 means there is none, which ModInverse relies
 * on when it calls itself.
 */
#include "util_lib/modular_arithmetic.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <utility>
#include <vector>

#include "util_lib/montgomery_context.h"
#include "util_lib/word_divide.h"

namespace util_lib {

namespace {

void RequireNotNegative(const CBigInteger& value, const char* what) {
    if (value.IsNegative()) {
        throw std::domain_error(what);
    }
}

}  // namespace

std::size_t TrailingZeroBits(const CBigInteger& a) {
    const std::size_t used = a.UsedWords();
    for (std::size_t i = 0; i < used; ++i) {
        if (a.Words()[i] != 0) {
            return 32 * i + static_cast<std::size_t>(std::countr_zero(a.Words()[i]));
        }
    }
    return 0;
}

CBigInteger Gcd(const CBigInteger& a, const CBigInteger& b) {
    CBigInteger g0 = b;
    CBigInteger g1 = a;
    while (g1.NotZero()) {
        CBigInteger g2 = g0 % g1;
        g0 = std::move(g1);
        g1 = std::move(g2);
    }
    return g0.Abs();
}

CBigInteger ModInverse(const CBigInteger& a, const CBigInteger& m) {
    RequireNotNegative(m, "negative modulus");
    if (m.IsZero()) {
        return CBigInteger();
    }
    if (a.IsNegative() || a >= m) {
        return ModInverse(a % m, m);
    }
    if (m.IsEven()) {
        if (a.IsEven()) {
            return CBigInteger();
        }
        // Without this the call below would use modulus 1, whose only residue, 0, would read as no
        // inverse.
        if (a == 1) {
            return 1;
        }
        const CBigInteger u = ModInverse(m, a);
        if (u.IsZero()) {
            return CBigInteger();
        }
        // u inverts m modulo the odd a, so m * (a - u) + 1 is a multiple of a and the division is
        // exact. For a = 3, m = 8: u = 2, 9 / 3 = 3, and 3 * 3 = 9 is 1 mod 8.
        return (m * (a - u) + 1) / a;
    }
    const std::size_t n = RoundedWordCount(m.UsedWords());
    std::vector<Word> workspace(4 * n, 0);
    CBigInteger r;
    r.AllocateCleared(n);
    const unsigned k =
        ShiftedInverse(r.Words(), workspace.data(), a.Words(), a.UsedWords(), m.Words(), n);
    // r holds the inverse times 2^k at this point; k halvings modulo the odd m remove the factor.
    HalveModTimes(r.Words(), r.Words(), k, m.Words(), n);
    return r;
}

Word ModInverseWord(const CBigInteger& a, Word m) {
    Word g0 = m;
    Word g1 = ModWord(a, m);
    Word s0 = 0;
    Word s1 = 1;
    // Two Euclid steps per turn, keeping g1 = s1 * a and g0 = -s0 * a modulo m, so s0 and s1 need
    // no sign. For a = 3, m = 7: y = 2, g0 = 1, s0 = 2, and the result is 7 - 2 = 5.
    while (g1 != 0) {
        if (g1 == 1) {
            return s1;
        }
        Word y = g0 / g1;
        g0 %= g1;
        s0 += y * s1;
        // g1 is now a common factor above 1, so no inverse exists; going on would divide by zero.
        if (g0 == 0) {
            break;
        }
        if (g0 == 1) {
            return m - s0;
        }
        y = g1 / g0;
        g1 %= g0;
        s1 += y * s0;
    }
    return 0;
}

CBigInteger MulMod(const CBigInteger& a, const CBigInteger& b, const CBigInteger& m) {
    return (a * b) % m;
}

CBigInteger PowMod(const CBigInteger& x, const CBigInteger& e, const CBigInteger& m) {
    RequireNotNegative(e, "negative exponent");
    // The top bit of e starts the result at x; below it, square and multiply.
    const CBigInteger base = x % m;
    const std::size_t bits = e.UsedBits();
    if (bits == 0) {
        return CBigInteger(1) % m;
    }
    CBigInteger r = base;
    for (std::size_t i = bits - 1; i-- > 0;) {
        r = Squared(r) % m;
        if (e.TestBit(i)) {
            r = (r * base) % m;
        }
    }
    return r;
}

CBigInteger MontPowMod(CBigInteger x, CBigInteger e, CBigInteger m) {
    RequireNotNegative(e, "negative exponent");
    CMontgomeryContext context(m);
    const CBigInteger xm = context.ToMont(x);
    // Starting from 1 in Montgomery form, leading zero bits of e only square 1, and e = 0 gives 1
    // mod m.
    CBigInteger r = context.ToMont(1);
    // Every bit position of the modulus's words, and of a longer exponent's.
    const std::size_t top = std::max(32 * m.UsedWords(), e.UsedBits());
    for (std::size_t i = top; i-- > 0;) {
        r = context.MontSquare(r);
        if (e.TestBit(i)) {
            r = context.MontMultiply(xm, r);
        }
    }
    return context.MontMultiply(r, 1);
}

CBigInteger MultiplicativeInverse(const CBigInteger& a) {
    return a.IsUnitMagnitude() ? a : CBigInteger();
}

CBigInteger SquareRootFloor(const CBigInteger& a) {
    if (!a.IsPositive()) {
        return CBigInteger();
    }
    // Newton's iteration from an overestimate, until it stops falling.
    CBigInteger y = CBigInteger::Power2((a.UsedBits() + 1) / 2);
    CBigInteger x;
    do {
        x = y;
        y = x + a / x;
        y >>= 1;
    } while (y < x);
    return x;
}

bool IsPerfectSquare(const CBigInteger& a) {
    if (a.IsNegative()) {
        return false;
    }
    return Squared(SquareRootFloor(a)) == a;
}

int JacobiSymbol(const CBigInteger& a, const CBigInteger& b) {
    if (!b.IsPositive() || b.IsEven()) {
        throw std::domain_error("the Jacobi symbol needs an odd positive b");
    }
    CBigInteger bb = b;
    CBigInteger aa = a % b;
    int result = 1;
    while (aa.NotZero()) {
        const std::size_t i = TrailingZeroBits(aa);
        aa >>= i;
        const Word b8 = ModWord(bb, 8);
        // The symbol of 2 over bb is -1 exactly when bb is 3 or 5 mod 8, so only an odd number of
        // removed twos can flip the sign.
        if (i % 2 == 1 && (b8 == 3 || b8 == 5)) {
            result = -result;
        }
        // Quadratic reciprocity: the swap below flips the sign when both odd numbers are 3 mod 4.
        if (ModWord(aa, 4) == 3 && ModWord(bb, 4) == 3) {
            result = -result;
        }
        aa.Swap(bb);
        aa %= bb;
    }
    // bb ends as the greatest common divisor of a and b; above 1 the symbol is 0.
    return bb == 1 ? result : 0;
}

CBigInteger LucasV(const CBigInteger& e, const CBigInteger& p, const CBigInteger& n) {
    RequireNotNegative(e, "negative index");
    CMontgomeryContext context(n);
    const std::size_t bits = e.UsedBits();
    if (bits == 0) {
        return CBigInteger(2) % n;
    }
    // cur and next are V_k and V_(k+1) in Montgomery form.
    const CBigInteger pm = context.ToMont(p % n);
    const CBigInteger two = context.ToMont(2);
    CBigInteger cur = pm;
    CBigInteger next = context.ModSubtract(context.MontSquare(pm), two);
    for (std::size_t i = bits - 1; i-- > 0;) {
        if (e.TestBit(i)) {
            // Uses V_(2k+1) = V_k * V_(k+1) - p and V_(2k) = V_k^2 - 2; the product comes first
            // because it needs both old values. With p = 3, e = 3, the pair 3, 7 becomes 21 - 3 =
            // 18 and 49 - 2 = 47.
            cur = context.ModSubtract(context.MontMultiply(cur, next), pm);
            next = context.ModSubtract(context.MontSquare(next), two);
        } else {
            next = context.ModSubtract(context.MontMultiply(cur, next), pm);
            cur = context.ModSubtract(context.MontSquare(cur), two);
        }
    }
    return context.FromMont(cur);
}

}  // namespace util_lib
