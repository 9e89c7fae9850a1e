#include "archive/SourceTail.h"
#include <algorithm>

namespace {
// One read covers the marker's window and the directory of the archive we ship.
const ULONGLONG kFirstRead = 8192;
} // namespace

CSourceTail::CSourceTail(CByteSource& source) : m_source(source), m_nSize(source.GetSize()) {}

const BYTE* CSourceTail::At(ULONGLONG nBack, UINT nCount)
{
    if (nCount > nBack || nBack > m_nSize)
        return nullptr;
    if (nBack > m_bytes.size() && !Extend(nBack))
        return nullptr;
    return m_bytes.data() + (m_bytes.size() - nBack);
}

bool CSourceTail::Extend(ULONGLONG nBack)
{
    // Doubling keeps a long directory to a few reads.
    ULONGLONG nWant = std::max<ULONGLONG>(nBack, std::max<ULONGLONG>(kFirstRead, 2 * m_bytes.size()));
    nWant = std::min(nWant, m_nSize);
    const size_t nHave = m_bytes.size();
    const size_t nMissing = static_cast<size_t>(nWant) - nHave;
    const ULONGLONG nStart = m_nSize - nWant;
    std::vector<BYTE> bytes(static_cast<size_t>(nWant));
    size_t nRead = 0;
    while (nRead < nMissing) {
        const UINT n = m_source.ReadAt(nStart + nRead, bytes.data() + nRead, static_cast<UINT>(nMissing - nRead));
        if (n == 0)
            return false; // the source shrank under us
        nRead += n;
    }
    std::copy(m_bytes.begin(), m_bytes.end(), bytes.begin() + nMissing);
    m_bytes.swap(bytes);
    return true;
}
