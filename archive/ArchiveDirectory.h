#pragma once
#include "archive/ArchiveEntry.h"
#include "archive/ByteSource.h"

// The directory of the archive appended to the program: a zlib stream per
// entry, then the records, walked backwards from a trailer near the end:
//   per record: data offset, uncompressed size, compressed size, name, name length
//   count (signed), "4.0", "!KVX_INSTALLER!", then up to 2985 bytes of anything.
// Integers are 32-bit little-endian; offsets count from the start of the file.
class CArchiveDirectory
{
public:
    enum {
        MAX_ENTRIES = 3000,
        MAX_NAME_LENGTH = 1000,
    };

    // ARC_OK with the directory loaded; ARC_NO_ENTRIES for a count of 0;
    // ARC_BAD_TRAILER when no marker starts in the last 3000 bytes, the
    // version is not "4.0", or the count, a name length or a record does not
    // fit the source or the tables. On any result but ARC_OK the count is 0.
    // Read errors raise CFileException.
    int Read(CByteSource& source);
    // Empties every name and uncompressed size; where the streams lie stays.
    void Reset();

    int GetCount() const { return m_nCount; }
    const CArchiveEntry& GetEntry(int nIndex) const { return m_entries[nIndex]; }
    // The last entry named exactly strName, or -1.
    int FindLast(const CString& strName) const;

private:
    int Parse(CByteSource& source);

    CArchiveEntry m_entries[MAX_ENTRIES];
    int m_nCount = 0;
};
