#pragma once
#include "archive/ByteSink.h"
#include "framework/File.h"

// Writes to a file its owner has opened for writing; each write passes the
// file-operation seam first, naming the file.
class CFileByteSink : public CByteSink
{
public:
    explicit CFileByteSink(CFile& file) : m_file(file) {}

    void Write(const BYTE* pData, UINT nCount) override;

private:
    CFile& m_file;
};
