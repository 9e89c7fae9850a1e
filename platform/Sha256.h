#pragma once
#include "framework/String.h"
#include <cstddef>
#include <cstdint>

// SHA-256 (FIPS 180-4) computed in the process: the system's cryptographic
// provider takes longer to load than the whole of a short hash.
class CSha256
{
public:
    CSha256();
    void Update(const void* pData, size_t nSize);
    // The digest of everything given; the object is spent afterwards.
    void Final(uint8_t digest[32]);
    // The digest of the bytes in lower-case hex, 64 characters.
    static CString HexOf(const void* pData, size_t nSize);

private:
    void Compress(const uint8_t block[64]);

    uint32_t m_state[8];
    uint8_t m_block[64];
    size_t m_nBlockUsed = 0;
    uint64_t m_nTotalBytes = 0;
};
