/*
 * Locates the trailer of the archive appended to the file and loads its records into a fixed
 * table. Parse searches the last bytes for the marker, checks the version and reads the count. It
 * then walks the records backwards through a CSourceTail, where At(n, len) gives len bytes
 * starting n bytes before the end. Read wraps Parse so that every failure leaves the table reset.
 */
#include "archive/ArchiveDirectory.h"
#include "archive/ArchiveCodes.h"
#include "archive/SourceTail.h"
#include <algorithm>
#include <cstring>

namespace {

const char kMarker[] = "!KVX_INSTALLER!";
const char kVersion[] = "4.0";
const UINT kMarkerLength = sizeof(kMarker) - 1;
const UINT kVersionLength = sizeof(kVersion) - 1;
// The marker's first byte lies at most this far from the end of the file.
const UINT kSearchWindow = 3000;

UINT32 ReadU32(const BYTE* p)
{
    return static_cast<UINT32>(p[0]) | static_cast<UINT32>(p[1]) << 8 | static_cast<UINT32>(p[2]) << 16 |
           static_cast<UINT32>(p[3]) << 24;
}

} // namespace

void CArchiveDirectory::Reset()
{
    for (CArchiveEntry& entry : m_entries)
        entry.Clear();
    m_nCount = 0;
}

// Searching from the top means a later record hides an earlier one of the same name.
int CArchiveDirectory::FindLast(const CString& strName) const
{
    int nIndex = m_nCount - 1;
    while (nIndex >= 0 && m_entries[nIndex].GetName() != strName)
        --nIndex;
    return nIndex;
}

int CArchiveDirectory::Read(CByteSource& source)
{
    Reset();
    const int nResult = Parse(source);
    if (nResult != ARC_OK)
        Reset();
    return nResult;
}

int CArchiveDirectory::Parse(CByteSource& source)
{
    CSourceTail tail(source);
    const ULONGLONG nFileSize = tail.GetSize();

    // The marker nearest the end wins; one shorter than the marker never matches.
    const UINT nWindow = static_cast<UINT>(std::min<ULONGLONG>(kSearchWindow, nFileSize));
    const BYTE* pWindow = tail.At(nWindow, nWindow);
    UINT k = 0;
    // nBack is the distance from the window's end to a candidate's first byte; starting at the
    // marker length keeps memcmp inside the window. A marker ending flush with the file matches at
    // nBack 15.
    for (UINT nBack = kMarkerLength; pWindow && nBack <= nWindow; ++nBack) {
        if (std::memcmp(pWindow + (nWindow - nBack), kMarker, kMarkerLength) == 0) {
            k = nBack;
            break;
        }
    }
    if (k == 0)
        return ARC_BAD_TRAILER;

    const BYTE* pVersion = tail.At(k + kVersionLength, kVersionLength);
    if (!pVersion || std::memcmp(pVersion, kVersion, kVersionLength) != 0)
        return ARC_BAD_TRAILER;

    // The count's four bytes lie just before the version; with the marker at k = 15 they start 22
    // bytes from the end.
    ULONGLONG nBack = k + kVersionLength + 4;
    const BYTE* pCount = tail.At(nBack, 4);
    if (!pCount)
        return ARC_BAD_TRAILER;
    // Read unsigned and then cast, so values of 0x80000000 and above turn negative and are
    // rejected below.
    const int nCount = static_cast<int>(ReadU32(pCount));
    if (nCount == 0)
        return ARC_NO_ENTRIES;
    if (nCount < 0 || nCount > MAX_ENTRIES)
        return ARC_BAD_TRAILER;

    // Records end with their name length, so the directory is walked from its end.
    for (int i = nCount - 1; i >= 0; --i) {
        nBack += 4;
        const BYTE* pLength = tail.At(nBack, 4);
        if (!pLength)
            return ARC_BAD_TRAILER;
        const UINT32 nNameLength = ReadU32(pLength);
        if (nNameLength > MAX_NAME_LENGTH)
            return ARC_BAD_TRAILER;

        nBack += nNameLength;
        const BYTE* pName = tail.At(nBack, nNameLength);
        if (!pName)
            return ARC_BAD_TRAILER;
        const CString strName(reinterpret_cast<const char*>(pName), static_cast<int>(nNameLength));

        // The three fields sit just before the name: offset, uncompressed size, compressed size.
        nBack += 12;
        const BYTE* pFields = tail.At(nBack, 12);
        if (!pFields)
            return ARC_BAD_TRAILER;
        const UINT32 nDataOffset = ReadU32(pFields);
        const UINT32 nUncompressedSize = ReadU32(pFields + 4);
        const UINT32 nCompressedSize = ReadU32(pFields + 8);
        // Summed in 64 bits, so a huge offset plus size cannot wrap around and pass.
        if (static_cast<ULONGLONG>(nDataOffset) + nCompressedSize > nFileSize)
            return ARC_BAD_TRAILER;

        m_entries[i].Set(strName, nUncompressedSize, nCompressedSize, nDataOffset);
    }
    m_nCount = nCount;
    return ARC_OK;
}
