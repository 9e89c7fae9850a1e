/*
 * Builds simulator-like folders for tests: a Texture subfolder, optionally the two marker files,
 * and textures written from the payload. SwitchOrder interleaves g_strMoving and g_strStopped
 * index by index; both fill methods write in that order, and Snapshot reads each non-directory
 * entry of Texture back into a name-to-contents map.
 */
#include "tests/SimFolder.h"
#include "textures/TexturePaths.h"

namespace {

void WriteMarkers(const CString& strFolder)
{
    WriteBytes(strFolder + "\\controls.dll", "x");
    WriteBytes(strFolder + "\\instruct.ico", "x");
}

} // namespace

CSimFolder::CSimFolder(bool bWithMarkers)
{
    CreateFolder(m_dir / "FSX");
    // m_strRoot keeps a trailing backslash, which Path() drops by cutting the last character.
    m_strRoot = m_dir / "FSX\\";
    CreateFolder(m_strRoot + "Texture");
    if (bWithMarkers)
        WriteMarkers(Path());
}

void CSimFolder::CreateAt(const CString& strPath)
{
    CreateFolder(strPath);
    CreateFolder(strPath + "\\Texture");
    WriteMarkers(strPath);
}

std::vector<CString> CSimFolder::SwitchOrder()
{
    std::vector<CString> order;
    for (int i = 0; i < kTexturePairs; ++i) {
        order.push_back(g_strMoving[i]);
        order.push_back(g_strStopped[i]);
    }
    return order;
}

void CSimFolder::FillDx10() const
{
    for (const CString& base : SwitchOrder())
        WriteBytes(Texture(base + ".bmp"), PayloadBytes(base + ".bmp"));
}

void CSimFolder::FillDx9() const
{
    // The payload entry carries the DX9 prefix, but the texture written keeps the plain name, so
    // both fills produce the same 32 file names.
    for (const CString& base : SwitchOrder())
        WriteBytes(Texture(base + ".bmp"), PayloadBytes("DX9" + base + ".bmp"));
}

std::map<std::string, std::string> CSimFolder::Snapshot() const
{
    std::map<std::string, std::string> files;
    CFolderEnumerator entries(Texture("*"));
    while (entries.Next()) {
        const CString strName = entries.GetFileName();
        if (!entries.IsDirectory())
            files[strName.GetString()] = ReadBytes(Texture(strName));
    }
    return files;
}
