/*
 * Builds archive bytes for the reader tests and stands in for the reader's inputs. CArchiveImage
 * keeps a host, the streams appended behind it and one record per stream, and Bytes() lays them
 * out followed by trailer fields that a test may alter first. PackerArchive and PackerPayloadNames
 * go through CArchiveWriter, so the tests see what the build appends. CEventLog collects callbacks
 * through its own address passed as user data, and CMemoryArchiveFiles serves stored bytes by path
 * through an opener that counts every open.
 */
#include "tests/ArchiveFixture.h"
#include "archive/ArchiveCodes.h"
#include "archive/ArchiveEntry.h"
#include "archive/ArchiveWriter.h"
#include "archive/MemoryByteSource.h"
#include <zlib.h>
#include <stdexcept>

namespace {

// Writes the value as four bytes, lowest first, whatever the host's byte order.
void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

std::string Deflated(const std::string& data)
{
    uLongf nLength = compressBound(static_cast<uLong>(data.size()));
    std::string out(nLength, '\0');
    const Bytef none = 0;
    // When the input is empty, compress2 is handed this local byte instead of an empty string's
    // data pointer; no byte is read from it either way.
    const Bytef* pIn = data.empty() ? &none : reinterpret_cast<const Bytef*>(data.data());
    if (compress2(reinterpret_cast<Bytef*>(&out[0]), &nLength, pIn, static_cast<uLong>(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("compress2 failed");
    // compressBound sized the buffer for the worst case, and compress2 set nLength to the bytes it
    // actually wrote.
    out.resize(nLength);
    return out;
}

std::string NoisyBytes(size_t nSize, uint32_t nSeed)
{
    std::string out(nSize, '\0');
    uint32_t x = nSeed;
    for (char& ch : out) {
        // Each byte is the top eight bits of a 32-bit linear congruential step, so a seed always
        // gives the same bytes.
        x = x * 1664525u + 1013904223u;
        ch = static_cast<char>(x >> 24);
    }
    return out;
}

int CArchiveImage::Add(const std::string& name, const std::string& data)
{
    return AddStream(name, Deflated(data), static_cast<uint32_t>(data.size()));
}

int CArchiveImage::AddStream(const std::string& name, const std::string& stream, uint32_t size)
{
    // Offsets count from the file's first byte. With the default 512-byte host, the first stream
    // lies at 512 and the second at 512 plus the first stream's size.
    const uint32_t offset = static_cast<uint32_t>(m_host.size() + m_streams.size());
    m_streams += stream;
    m_records.push_back({name, offset, size, static_cast<uint32_t>(stream.size()),
                         static_cast<uint32_t>(name.size())});
    return static_cast<int>(m_records.size()) - 1;
}

std::string CArchiveImage::Bytes() const
{
    std::string out = m_host + m_streams;
    for (const Record& r : m_records) {
        PutU32(out, r.offset);
        PutU32(out, r.size);
        PutU32(out, r.compressed);
        out += r.name;
        PutU32(out, r.nameLength);
    }
    // count replaces the real number of records only when overrideCount is set, so a test can
    // claim more records than exist, or a negative number.
    PutU32(out, static_cast<uint32_t>(overrideCount ? count : static_cast<int32_t>(m_records.size())));
    return out + version + marker + tail;
}

std::string PackerArchive(const std::vector<std::pair<std::string, std::string>>& files, const std::string& host)
{
    // The packer's own writer, so the tests read exactly what the build appends.
    std::vector<CArchiveWriter::CEntry> entries;
    for (const auto& file : files)
        entries.push_back({file.first, std::vector<uint8_t>(file.second.begin(), file.second.end())});
    const std::vector<uint8_t> archive = CArchiveWriter::Build(entries, host.size());
    return host + std::string(archive.begin(), archive.end());
}

std::vector<std::string> PackerPayloadNames()
{
    return CArchiveWriter::PayloadNames();
}

void CEventLog::Callback(int nEvent, void* pData, UINT_PTR nUserData)
{
    Event e{nEvent, std::string(), -1};
    // A progress event carries a pointer to an int; every other kind is taken as pointing at a
    // CArchiveEntry.
    if (nEvent == ARCEVT_PROGRESS)
        e.nPercent = *static_cast<int*>(pData);
    else
        e.name = static_cast<CArchiveEntry*>(pData)->GetName().GetString();
    // The user data is the address UserData() gave out, turned back into the log.
    reinterpret_cast<CEventLog*>(nUserData)->events.push_back(e);
}

std::vector<std::string> CEventLog::FileEvents() const
{
    std::vector<std::string> out;
    for (const Event& e : events) {
        if (e.nEvent == ARCEVT_FILE_BEGIN)
            out.push_back("begin:" + e.name);
        else if (e.nEvent == ARCEVT_FILE_DONE)
            out.push_back("done:" + e.name);
    }
    return out;
}

void CMemoryArchiveFiles::Put(const CString& strPath, const std::string& bytes)
{
    // Each put is also kept in m_kept, so replacing or removing a path leaves earlier bytes alive
    // for a source still reading them.
    auto pBytes = std::make_shared<const std::string>(bytes);
    m_kept.push_back(pBytes);
    m_files[strPath.GetString()] = pBytes;
}

void CMemoryArchiveFiles::Remove(const CString& strPath)
{
    m_files.erase(strPath.GetString());
}

ByteSourceOpener CMemoryArchiveFiles::Opener()
{
    return [this](const CString& strPath, DWORD& dwError) -> std::unique_ptr<CByteSource> {
        // Counted before the lookup, so opens of a missing path count too.
        ++m_nOpens;
        const auto it = m_files.find(strPath.GetString());
        if (it == m_files.end()) {
            dwError = ERROR_FILE_NOT_FOUND;
            return nullptr;
        }
        dwError = ERROR_SUCCESS;
        return std::make_unique<CMemoryByteSource>(it->second->data(), it->second->size());
    };
}
