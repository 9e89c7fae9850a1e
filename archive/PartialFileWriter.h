#pragma once
#include "archive/FileByteSink.h"
#include "framework/File.h"

// Writes one entry's file so that a file under the entry's name is always
// whole: the bytes go to its partial file (PartialPathOf), which is moved
// over the name only once complete and is removed on every other way out,
// also when an exception passes. The folders the entry's name holds are
// made below the destination as needed; the destination itself must exist.
// A call that fails keeps the file it worked on and the system's code.
class CPartialFileWriter
{
public:
    // The name an entry is written under until it is complete: the final
    // path with this suffix, in the same folder. No entry or texture uses it.
    static const char* PartialSuffix() { return ".drz-part"; }
    static CString PartialPathOf(const CString& strPath) { return strPath + PartialSuffix(); }

    // strDestFolder ends in a backslash.
    CPartialFileWriter(const CString& strDestFolder, const CString& strName);
    ~CPartialFileWriter();
    CPartialFileWriter(const CPartialFileWriter&) = delete;
    CPartialFileWriter& operator=(const CPartialFileWriter&) = delete;

    // Creates or truncates the partial file; false when it cannot be opened.
    bool Begin();
    // Where the entry's bytes go between Begin and Close.
    CByteSink& GetSink() { return m_sink; }
    // Closes the partial file; a failure raises CFileException naming it.
    void Close();
    // Moves the closed partial file over the entry's name in one step; false
    // when it cannot, and then the file in the way keeps its place.
    bool Commit();

    // An empty entry is complete the moment it is created or truncated: it
    // is written in that one step under its own name, also over a file
    // another program holds open. False when it cannot be opened.
    bool WriteEmpty();

    const CString& GetFailedFile() const { return m_strFailedFile; }
    DWORD GetFailureCode() const { return m_dwFailureCode; }

private:
    // Creates or truncates the file, making the folders the entry's name holds as needed.
    bool Open(const CString& strPath);
    bool Failed(const CString& strFile, DWORD dwCode);

    CString m_strDestFolder;
    CString m_strName;
    CString m_strPath;
    CString m_strPartial;
    CFile m_file;
    CFileByteSink m_sink;
    bool m_bBegun = false;
    bool m_bCommitted = false;
    CString m_strFailedFile;
    DWORD m_dwFailureCode = ERROR_SUCCESS;
};
