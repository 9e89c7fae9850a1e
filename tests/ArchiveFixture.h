#pragma once
#include "archive/ByteSource.h"
#include <windows.h>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One zlib stream of the bytes, as the packer writes them.
std::string Deflated(const std::string& data);
// Bytes that deflate can hardly shrink, the same for the same seed.
std::string NoisyBytes(size_t nSize, uint32_t nSeed);

// An appended archive put together field by field, so a test can damage any
// of them before taking the file's bytes.
class CArchiveImage
{
public:
    struct Record {
        std::string name;
        uint32_t offset;
        uint32_t size;       // uncompressed
        uint32_t compressed;
        uint32_t nameLength; // the name's length unless a test says otherwise
    };

    explicit CArchiveImage(std::string host = std::string(512, 'H')) : m_host(std::move(host)) {}

    // Appends the data's stream behind the earlier ones; returns its index.
    int Add(const std::string& name, const std::string& data);
    // Appends stream bytes as given, recorded with the given uncompressed size.
    int AddStream(const std::string& name, const std::string& stream, uint32_t size);
    Record& operator[](size_t i) { return m_records[i]; }
    const std::string& Host() const { return m_host; }

    // host, streams, records, count, version, marker, tail
    std::string Bytes() const;

    bool overrideCount = false;
    int32_t count = 0;
    std::string version = "4.0";
    std::string marker = "!KVX_INSTALLER!";
    std::string tail;

private:
    std::string m_host;
    std::string m_streams;
    std::vector<Record> m_records;
};

// What the build's packer appends behind host for these (name, contents)
// files, with the host in front.
std::string PackerArchive(const std::vector<std::pair<std::string, std::string>>& files, const std::string& host);
// The 65 names of the archive the program carries, in directory order.
std::vector<std::string> PackerPayloadNames();

// Records every notification of an extraction. Its UserData() is the log's
// address, so events land in the right log only when it comes back unchanged.
class CEventLog
{
public:
    struct Event {
        int nEvent;
        std::string name;  // FILE_BEGIN, FILE_DONE
        int nPercent;      // PROGRESS
    };

    static void Callback(int nEvent, void* pData, UINT_PTR nUserData);
    UINT_PTR UserData() { return reinterpret_cast<UINT_PTR>(this); }

    std::vector<Event> events;
    // "begin:name" / "done:name" in order, progress left out.
    std::vector<std::string> FileEvents() const;
};

// Archive files kept in memory for the reader, by path: a test puts crafted
// or damaged bytes under a path or takes them away, and counts how often the
// reader opened one. Bytes once put live as long as the store, so a source
// still open on them (a session's) reads what it opened.
class CMemoryArchiveFiles
{
public:
    CMemoryArchiveFiles() = default;
    CMemoryArchiveFiles(const CMemoryArchiveFiles&) = delete;
    CMemoryArchiveFiles& operator=(const CMemoryArchiveFiles&) = delete;

    void Put(const CString& strPath, const std::string& bytes);
    // Opening the path then fails as for a missing file.
    void Remove(const CString& strPath);
    int GetOpenCount() const { return m_nOpens; }
    // The reader's opener over this store; it lives no longer than the store.
    ByteSourceOpener Opener();

private:
    std::map<std::string, std::shared_ptr<const std::string>> m_files;
    std::vector<std::shared_ptr<const std::string>> m_kept;
    int m_nOpens = 0;
};
