/*
 * Multiplies, squares and subtracts modulo one fixed odd number without a long division for
 * operands already in range. The constructor fixes the size N and the inverse of the modulus; each
 * product is then built in the lower 2N words of a shared workspace, and Reduce turns it into
 * m_Result. As the operations share these buffers, one object serves one calculation at a time.
 */
#include "util_lib/montgomery_context.h"

#include <stdexcept>

#include "util_lib/word_divide.h"
#include "util_lib/word_multiply.h"

namespace util_lib {

namespace {

const CBigInteger& RequireOddModulus(const CBigInteger& modulus) {
    if (!modulus.IsPositive() || modulus.IsEven()) {
        throw std::domain_error("Montgomery arithmetic needs an odd positive modulus");
    }
    return modulus;
}

}  // namespace

// Members are initialised in declaration order, so m_Modulus must stay declared before m_N, and
// m_N before m_Workspace.
CMontgomeryContext::CMontgomeryContext(const CBigInteger& modulus)
    : m_Modulus(RequireOddModulus(modulus)),
      m_N(m_Modulus.AllocatedWords()),
      m_Workspace(5 * m_N, 0) {
    // ModSubtract writes N words here without allocating, so the size has to be set now.
    m_Result.AllocateCleared(m_N);
    m_U.AllocateCleared(m_N);
    InverseModWordPower(m_U.Words(), m_Workspace.data(), m_Modulus.Words(), m_N);
}

CBigInteger CMontgomeryContext::ToMont(const CBigInteger& x) const {
    CBigInteger shifted(x);
    shifted <<= 32 * m_N;
    return shifted % m_Modulus;
}

const CBigInteger& CMontgomeryContext::InRange(const CBigInteger& a, CBigInteger& reduced) const {
    if (a.IsNegative() || a.CompareMagnitude(m_Modulus) >= 0) {
        reduced = a % m_Modulus;
        return reduced;
    }
    return a;
}

void CMontgomeryContext::Reduce() {
    Word* w = m_Workspace.data();
    m_Result.AllocateCleared(m_N);
    MontReduce(m_Result.Words(), w + 2 * m_N, w, m_Modulus.Words(), m_U.Words(), m_N);
}

// An operand may be m_Result itself, as the product is complete in the workspace before Reduce
// clears m_Result.
const CBigInteger& CMontgomeryContext::MontMultiply(const CBigInteger& a, const CBigInteger& b) {
    CBigInteger reducedA;
    CBigInteger reducedB;
    const CBigInteger& x = InRange(a, reducedA);
    const CBigInteger& y = InRange(b, reducedB);
    const std::size_t nx = RoundedWordCount(x.UsedWords());
    const std::size_t ny = RoundedWordCount(y.UsedWords());
    Word* w = m_Workspace.data();
    UnbalancedMultiply(w, w + 2 * m_N, x.Words(), nx, y.Words(), ny);
    // Reduce reads 2N words, so old words above a short product must go: with N = 4 and sizes 2
    // and 4, words 6 and 7 are cleared.
    SetWords(w + nx + ny, 0, 2 * m_N - nx - ny);
    Reduce();
    return m_Result;
}

const CBigInteger& CMontgomeryContext::MontSquare(const CBigInteger& a) {
    CBigInteger reduced;
    const CBigInteger& x = InRange(a, reduced);
    const std::size_t nx = RoundedWordCount(x.UsedWords());
    Word* w = m_Workspace.data();
    KaratsubaSquare(w, w + 2 * m_N, x.Words(), nx);
    SetWords(w + 2 * nx, 0, 2 * m_N - 2 * nx);
    Reduce();
    return m_Result;
}

CBigInteger CMontgomeryContext::FromMont(const CBigInteger& a) {
    CBigInteger reduced;
    const CBigInteger& x = InRange(a, reduced);
    const std::size_t used = x.UsedWords();
    Word* w = m_Workspace.data();
    // The value widened with zeros stands in for a product, so the reduction just removes the
    // factor 2^(32N).
    CopyWords(w, x.Words(), used);
    SetWords(w + used, 0, 2 * m_N - used);
    Reduce();
    return m_Result;
}

const CBigInteger& CMontgomeryContext::ModSubtract(const CBigInteger& a, const CBigInteger& b) {
    if (a.AllocatedWords() == m_N && b.AllocatedWords() == m_N && a.NotNegative() &&
        b.NotNegative()) {
        // A borrow means a < b, and adding M cancels it: with M = 7, 2 - 5 wraps and comes back as
        // 4.
        if (SubtractWords(m_Result.Words(), a.Words(), b.Words(), m_N) != 0) {
            AddWords(m_Result.Words(), m_Result.Words(), m_Modulus.Words(), m_N);
        }
        return m_Result;
    }
    m_Result1 = a - b;
    if (m_Result1.IsNegative()) {
        m_Result1 += m_Modulus;
    }
    return m_Result1;
}

}  // namespace util_lib
