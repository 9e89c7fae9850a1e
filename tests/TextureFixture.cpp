#include "tests/TextureFixture.h"
#include "tests/ArchiveFixture.h"
#include "textures/TexturePaths.h"
#include <vector>

std::string PayloadBytes(const CString& strName)
{
    // Read once: the tests fill many folders with them.
    static std::map<std::string, std::string> s_files;
    auto it = s_files.find(strName.GetString());
    if (it == s_files.end())
        it = s_files.emplace(strName.GetString(), ReadBytes(CString(DRZ_PAYLOAD_DIR) + "\\" + strName)).first;
    return it->second;
}

const CString& PayloadArchive()
{
    static CTempFolder s_dir;
    static CString s_path;
    if (s_path.IsEmpty()) {
        std::vector<std::pair<std::string, std::string>> files;
        for (const std::string& name : PackerPayloadNames())
            files.emplace_back(name, PayloadBytes(name.c_str()));
        s_path = s_dir / "payload.exe";
        WriteBytes(s_path, PackerArchive(files, std::string(1024, 'H')));
    }
    return s_path;
}

testing::AssertionResult HoldsPayload(const CString& strPath, const CString& strPayloadName)
{
    if (PathIsFile(strPath) && ReadBytes(strPath) == PayloadBytes(strPayloadName))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << strPath.GetString() << " (" << FileSizeOf(strPath)
                                       << " bytes) does not hold " << strPayloadName.GetString();
}

CSimFolder::CSimFolder()
{
    m_strRoot = m_dir / "FSX\\";
    ::CreateDirectoryA(m_dir / "FSX", nullptr);
    ::CreateDirectoryA(m_strRoot + "Texture", nullptr);
}

void CSimFolder::FillDx10() const
{
    for (int i = 0; i < kTexturePairs; ++i)
        for (const CString& base : {g_strMoving[i], g_strStopped[i]})
            WriteBytes(Texture(base + ".bmp"), PayloadBytes(base + ".bmp"));
}

void CSimFolder::FillDx9() const
{
    for (int i = 0; i < kTexturePairs; ++i)
        for (const CString& base : {g_strMoving[i], g_strStopped[i]})
            WriteBytes(Texture(base + ".bmp"), PayloadBytes("DX9" + base + ".bmp"));
}

std::map<std::string, std::string> CSimFolder::Snapshot() const
{
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAA data;
    HANDLE h = ::FindFirstFileA(Texture("*"), &data);
    if (h == INVALID_HANDLE_VALUE)
        return files;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files[data.cFileName] = ReadBytes(Texture(data.cFileName));
    } while (::FindNextFileA(h, &data));
    ::FindClose(h);
    return files;
}
