/*
 * Builds an RSA key by drawing two distinct primes of equal size, then a private exponent, and
 * deriving the remaining values from these. A refused size returns before a member is written, so
 * an earlier key stays in place.
 */
#include "util_lib/rsa_key_pair.h"

#include "util_lib/modular_arithmetic.h"
#include "util_lib/prime_search.h"

namespace util_lib {

bool CRsaKeyPair::GenerateKey(unsigned bits) {
    if (bits < 6 || bits % 2 != 0) {
        return false;
    }
    const std::size_t h = bits / 2;
    // For bits = 6, h is 3, the primes come from [5, 7] and the modulus is 35.
    const CBigInteger low = CBigInteger::Power2(h - 1) + 1;
    const CBigInteger high = CBigInteger::Power2(h) - 1;
    const CBigInteger expLow = CBigInteger::Power2(bits - 2) + 1;

    // A found prime is kept while the other is drawn again; q must differ from p.
    CBigInteger p;
    CBigInteger q;
    bool foundP = false;
    bool foundQ = false;
    while (!foundP || !foundQ) {
        if (!foundP) {
            // The other prime is compared only once its flag is set, since until then it may hold
            // a rejected draw.
            foundP = p.GenerateRandomValue(m_Random, low, high, 1) && (!foundQ || p != q) &&
                     VerifyProbablePrime(m_Random, p, 3);
        }
        if (!foundQ) {
            foundQ = q.GenerateRandomValue(m_Random, low, high, 1) && (!foundP || q != p) &&
                     VerifyProbablePrime(m_Random, q, 3);
        }
    }
    m_PrimeP = p;
    m_PrimeQ = q;
    m_Modulus = p * q;
    const CBigInteger phi = (q - 1) * (p - 1);

    m_PrivateExponent.RandomInRange(m_Random, expLow, m_Modulus - 2);
    // Without a common factor of 1 there is no inverse for the public exponent; phi is even, so an
    // even draw is always repeated.
    while (Gcd(m_PrivateExponent, phi) != 1) {
        m_PrivateExponent.RandomInRange(m_Random, expLow, m_Modulus - 2);
    }
    m_PublicExponent = ModInverse(m_PrivateExponent, phi);
    // The inverse exists because p and q are different primes.
    m_QInverse = ModInverse(q, p);
    m_ExponentP = m_PrivateExponent % (p - 1);
    m_ExponentQ = m_PrivateExponent % (q - 1);
    return true;
}

}  // namespace util_lib
