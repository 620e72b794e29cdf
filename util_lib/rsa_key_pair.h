// An RSA key with its Chinese-remainder values, in the roles of PKCS #1: modulus, the two
// primes, the two exponents, the exponents modulo p - 1 and q - 1, and q^-1 mod p. The private
// exponent is drawn at random among large values coprime to (p - 1)(q - 1) and the public one is
// its inverse. Every random value comes from the object's own ISAAC generator, seeded from the
// clock when the object is made (so keys made in the same second are the same).
#pragma once

#include "util_lib/big_integer.h"
#include "util_lib/isaac_random.h"

namespace util_lib {

class CRsaKeyPair {
public:
    CRsaKeyPair() = default;
    virtual ~CRsaKeyPair() = default;

    // A new key of `bits` bits (the modulus has bits - 1 or bits bits) with two distinct primes
    // of bits / 2 bits each. bits must be even and at least 6; other sizes are refused with
    // false, as no two distinct primes or no private exponent would exist for them.
    bool GenerateKey(unsigned bits);

    const CBigInteger& GetPublicExponent() const { return m_PublicExponent; }
    const CBigInteger& GetPrivateExponent() const { return m_PrivateExponent; }
    const CBigInteger& GetModulus() const { return m_Modulus; }
    const CBigInteger& GetPrimeP() const { return m_PrimeP; }
    const CBigInteger& GetPrimeQ() const { return m_PrimeQ; }
    const CBigInteger& GetQInverse() const { return m_QInverse; }
    const CBigInteger& GetExponentP() const { return m_ExponentP; }
    const CBigInteger& GetExponentQ() const { return m_ExponentQ; }

private:
    CIsaacRandom m_Random;
    CBigInteger m_PublicExponent;   // e = d^-1 mod (p - 1)(q - 1)
    CBigInteger m_PrivateExponent;  // d
    CBigInteger m_Modulus;          // n = p × q
    CBigInteger m_PrimeP;
    CBigInteger m_PrimeQ;
    CBigInteger m_QInverse;   // q^-1 mod p
    CBigInteger m_ExponentP;  // d mod (p - 1)
    CBigInteger m_ExponentQ;  // d mod (q - 1)
};

}  // namespace util_lib
