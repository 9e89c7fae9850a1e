#pragma once
#include "archive/ArchiveCodes.h"
#include "archive/ArchiveEntry.h"
#include "archive/ByteSink.h"
#include "archive/ByteSource.h"
#include <vector>
#include <zlib.h>

// Inflates one entry's zlib stream from a source into a sink through two
// buffers held for the inflater's life: no allocation per entry beyond what
// zlib's own initialisation takes.
class CEntryInflater
{
public:
    enum {
        // One read and one write per 64 KB: under Wine every call is a round
        // trip to the server, and a DX 9 texture then takes six of each.
        BUFFER_SIZE = 65536,
    };

    CEntryInflater();
    CEntryInflater(const CEntryInflater&) = delete;
    CEntryInflater& operator=(const CEntryInflater&) = delete;

    // zlib's last result: Z_STREAM_END after a complete stream, Z_DATA_ERROR
    // as soon as the output passes the entry's recorded size. Output goes
    // to the sink, or is dropped when there is none (the stream is only
    // checked). After each inflate step that returned Z_OK the callback, if
    // any, hears ARCEVT_PROGRESS. Read and write errors raise CFileException.
    int Inflate(CByteSource& source, const CArchiveEntry& entry, CByteSink* pSink, ArchiveCallback pfnCallback,
                UINT_PTR nUserData);
    // Whether the stream just inflated ended properly at the entry's size.
    bool IsComplete(int nInflateResult, const CArchiveEntry& entry) const;

    // How much of a stream of nSize compressed bytes nConsumed bytes are, in
    // percent: 100 for an empty stream and never more.
    static UINT PercentOf(UINT32 nConsumed, UINT32 nSize);

private:
    // Input bytes available, reading one more block when none are left.
    UINT FillInput(CByteSource& source);
    // Bytes handed on from the output buffer to the sink (or dropped).
    UINT FlushOutput(CByteSink* pSink);

    z_stream m_zstream;
    // On the heap, allocated once with the object: no allocation per entry.
    std::vector<BYTE> m_inBuffer;
    std::vector<BYTE> m_outBuffer;
    ULONGLONG m_nNextRead = 0; // where the next block of input starts
};
