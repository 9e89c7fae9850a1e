#include "archive/EntryInflater.h"

namespace {

// Keeps zlib's state from leaking when a file error unwinds an inflate.
class CInflateEnd
{
public:
    explicit CInflateEnd(z_stream& stream) : m_stream(stream) {}
    ~CInflateEnd() { inflateEnd(&m_stream); }
    CInflateEnd(const CInflateEnd&) = delete;
    CInflateEnd& operator=(const CInflateEnd&) = delete;

private:
    z_stream& m_stream;
};

} // namespace

CEntryInflater::CEntryInflater() : m_zstream(), m_inBuffer(BUFFER_SIZE), m_outBuffer(BUFFER_SIZE) {}

int CEntryInflater::Inflate(CByteSource& source, const CArchiveEntry& entry, CByteSink* pSink,
                            ArchiveCallback pfnCallback, UINT_PTR nUserData)
{
    m_nNextRead = entry.GetDataOffset();
    m_zstream.zalloc = Z_NULL;
    m_zstream.zfree = Z_NULL;
    m_zstream.opaque = Z_NULL;
    m_zstream.next_in = m_inBuffer.data();
    m_zstream.avail_in = 0;
    m_zstream.next_out = m_outBuffer.data();
    m_zstream.avail_out = BUFFER_SIZE;

    int nResult = inflateInit(&m_zstream);
    if (nResult != Z_OK)
        return nResult;
    CInflateEnd end(m_zstream);
    // More output than the directory records is damage; stop before it fills the disk.
    const uLong nLimit = entry.GetUncompressedSize();

    // Input comes in whole blocks from the entry's offset on; whatever lies
    // behind the stream's end is left unread by inflate.
    while (FillInput(source) != 0) {
        nResult = inflate(&m_zstream, Z_NO_FLUSH);
        FlushOutput(pSink);
        if (m_zstream.total_out > nLimit)
            return Z_DATA_ERROR;
        if (nResult != Z_OK)
            break;
        if (pfnCallback) {
            int nPercent = static_cast<int>(PercentOf(m_zstream.total_in, entry.GetCompressedSize()));
            pfnCallback(ARCEVT_PROGRESS, &nPercent, nUserData);
        }
    }
    UINT nFlushed;
    do {
        nResult = inflate(&m_zstream, Z_FINISH);
        nFlushed = FlushOutput(pSink);
        if (m_zstream.total_out > nLimit)
            return Z_DATA_ERROR;
    } while (nFlushed != 0 && nResult == Z_OK);
    return nResult;
}

bool CEntryInflater::IsComplete(int nInflateResult, const CArchiveEntry& entry) const
{
    // zlib reports Z_STREAM_END only after the stream's Adler-32 matched.
    return nInflateResult == Z_STREAM_END && m_zstream.total_out == entry.GetUncompressedSize();
}

UINT CEntryInflater::FillInput(CByteSource& source)
{
    if (m_zstream.avail_in == 0) {
        m_zstream.next_in = m_inBuffer.data();
        m_zstream.avail_in = source.ReadAt(m_nNextRead, m_inBuffer.data(), BUFFER_SIZE);
        m_nNextRead += m_zstream.avail_in;
    }
    return m_zstream.avail_in;
}

UINT CEntryInflater::FlushOutput(CByteSink* pSink)
{
    const UINT n = BUFFER_SIZE - m_zstream.avail_out;
    if (n == 0)
        return 0;
    if (pSink)
        pSink->Write(m_outBuffer.data(), n);
    m_zstream.next_out = m_outBuffer.data();
    m_zstream.avail_out = BUFFER_SIZE;
    return n;
}

UINT CEntryInflater::PercentOf(UINT32 nConsumed, UINT32 nSize)
{
    // A damaged record can give less than the stream holds; the event promises at most 100.
    if (nSize == 0 || nConsumed >= nSize)
        return 100;
    // Large streams divide first so that nothing overflows 32 bits.
    if (nSize <= 10000000)
        return nConsumed * 100 / nSize;
    return nConsumed / (nSize / 100);
}
