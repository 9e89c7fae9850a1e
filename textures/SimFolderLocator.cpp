#include "textures/SimFolderLocator.h"
#include "platform/Paths.h"
#include "platform/RegistryAccess.h"
#include "textures/TexturePaths.h"

namespace {

const char kFsxKey[] = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0";
const char kSteamKey[] = "Software\\Microsoft\\Microsoft Games\\Flight Simulator - Steam Edition\\10.0";
const char kDovetailKey[] = "Software\\Dovetail Games\\FSX\\10.0";

} // namespace

CSimFolderLocator::CSimFolderLocator(const CRegistryReader& registry, const CString& strProgramFolder)
    : m_registry(registry), m_strProgramFolder(strProgramFolder)
{
}

void CSimFolderLocator::Search()
{
    m_folders.clear();
    m_strRemembered.Empty();
    // The first place is read as it always was; the others only open keys
    // for reading and never create one, least of all in the simulator's keys.
    Consider(m_registry.GetStringValue(HKEY_LOCAL_MACHINE, kFsxKey, "SetupPath"));
    Consider(m_registry.ReadStringValue(HKEY_CURRENT_USER, kFsxKey, "AppPath", 0));
    Consider(m_registry.ReadStringValue(HKEY_CURRENT_USER, kSteamKey, "AppPath", 0));
    Consider(m_registry.ReadStringValue(HKEY_LOCAL_MACHINE, kDovetailKey, "Install_Path", KEY_WOW64_32KEY));
    Consider(m_registry.ReadStringValue(HKEY_LOCAL_MACHINE, kDovetailKey, "Install_Path", KEY_WOW64_64KEY));
    m_strRemembered = Consider(m_registry.ReadStringValue(HKEY_CURRENT_USER, kRememberedKey, kRememberedValue, 0));
    // The program copied into the simulator's folder, or into a folder of its own there.
    Consider(m_strProgramFolder);
    Consider(ParentFolderOf(m_strProgramFolder));
}

CString CSimFolderLocator::GetPreferredFolder() const
{
    if (m_folders.empty())
        return CString();
    return m_strRemembered.IsEmpty() ? m_folders.front() : m_strRemembered;
}

CString CSimFolderLocator::Consider(const CString& strValue)
{
    const CString strFolder = FolderWithMarker(strValue, FSX_VERSION);
    if (strFolder == kNoStringFound || !FolderExists(TextureFolderOf(strFolder)))
        return CString();
    for (const CString& strKnown : m_folders) {
        if (IsSameFolder(strKnown, strFolder))
            return strKnown;
    }
    m_folders.push_back(strFolder);
    return strFolder;
}

CString CSimFolderLocator::FolderWithMarker(const CString& strValue, int nVersion)
{
    // The sentinel, an empty value and a relative path would be taken from
    // wherever the program was started: none of them names the simulator.
    if (!IsAbsolutePath(strValue))
        return kNoStringFound;
    const CString strFolder = AddBackslash(strValue);
    const char* pszMarker = nullptr;
    if (nVersion == FS9_VERSION)
        pszMarker = "instruct.ico";
    else if (nVersion == FSX_VERSION)
        pszMarker = "controls.dll";
    else
        return kNoStringFound;
    return PathExists(strFolder + pszMarker) ? strFolder : CString(kNoStringFound);
}

CString CSimFolderLocator::ParentFolderOf(const CString& strFolder)
{
    const CString strPath = AddBackslash(strFolder);
    int nLast = strPath.GetLength() - 2;
    while (nLast >= 0 && strPath.GetAt(nLast) != '\\')
        --nLast;
    return nLast >= 0 ? strPath.Left(nLast + 1) : CString();
}
