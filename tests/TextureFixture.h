#pragma once
#include "framework/Framework.h"
#include "tests/TestSupport.h"
#include <gtest/gtest.h>
#include <map>
#include <string>

// Sizes of the payload's textures.
const long long kDx9Size = 349594;
const long long kDx10Size = 154;

// The build's payload file of that name (a texture of either set, or the empty log).
std::string PayloadBytes(const CString& strName);

// An archive like the one the program carries, packed from the build's
// payload by the packer's own code, written once per test run.
const CString& PayloadArchive();

// Whether the file holds exactly the payload file's bytes.
testing::AssertionResult HoldsPayload(const CString& strPath, const CString& strPayloadName);

// A simulator folder with its Texture folder, inside a temporary folder.
class CSimFolder
{
public:
    CSimFolder();

    const CString& Root() const { return m_strRoot; }
    CString Parent() const { return m_dir.Path(); }
    // The texture folder with its trailing backslash.
    CString TextureFolder() const { return m_strRoot + "Texture\\"; }
    CString Texture(const CString& strName) const { return m_strRoot + "Texture\\" + strName; }
    CString Log() const { return m_strRoot + "VCRainError.txt"; }

    // The 32 textures holding the payload's DX 10 files, or its DX 9 files.
    void FillDx10() const;
    void FillDx9() const;

    // Every file of the Texture folder with its contents.
    std::map<std::string, std::string> Snapshot() const;

private:
    CTempFolder m_dir;
    CString m_strRoot;
};
