#pragma once
#include "framework/Framework.h"
#include "tests/TestSupport.h"
#include <map>
#include <string>
#include <vector>

// A simulator folder "FSX" with its Texture folder, inside a temporary
// folder of its own; everything goes with the object.
class CSimFolder
{
public:
    // With markers, the folder also holds controls.dll and instruct.ico,
    // the files start-up looks for to accept it as the simulator's.
    explicit CSimFolder(bool bWithMarkers = false);

    // A simulator-like folder at any path (also a relative one): the
    // Texture folder and both markers.
    static void CreateAt(const CString& strPath);

    // The 32 texture base names in the order a switch takes them.
    static std::vector<CString> SwitchOrder();

    // With its trailing backslash, as the dialog stores it.
    const CString& Root() const { return m_strRoot; }
    // Without the trailing backslash, as the registry or a user gives it.
    CString Path() const { return m_strRoot.Left(m_strRoot.GetLength() - 1); }
    // The temporary folder around it, with its trailing backslash.
    CString Parent() const { return m_dir.Path(); }
    // A file or folder beside the simulator folder.
    CString Scratch(const char* pszName) const { return m_dir / pszName; }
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
