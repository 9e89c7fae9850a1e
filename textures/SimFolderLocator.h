#pragma once
#include "framework/String.h"
#include "platform/RegistryReader.h"
#include <vector>

// Finds the simulator's folder wherever it is installed. It looks, in this
// order, at the machine-wide "SetupPath", the per-user "AppPath" of the
// boxed and of the Steam edition, Dovetail's "Install_Path" (32-bit view,
// then 64-bit view), the folder the user picked last time, the program's
// own folder and the folder above it. A folder counts when it is an
// absolute path holding controls.dll and a Texture folder; a folder
// reached twice counts once.
class CSimFolderLocator
{
public:
    // The simulator versions, by their marker files.
    enum {
        FS9_VERSION = 9,  // marked by instruct.ico
        FSX_VERSION = 10, // marked by controls.dll
    };
    // Where the folder the user picked is remembered, per user.
    static constexpr const char* kRememberedKey = "Software\\Drizzlex";
    static constexpr const char* kRememberedValue = "SimFolder";

    CSimFolderLocator(const CRegistryReader& registry, const CString& strProgramFolder);

    // Looks in every place. No value is written; only SetupPath's key is
    // opened in a way that may create it, as it always was.
    void Search();
    // Every folder that counts, each with a trailing backslash, in the order looked at.
    const std::vector<CString>& GetFolders() const { return m_folders; }
    // The folder to offer when there are several: the remembered one when it
    // is among them, else the first. Empty when none was found.
    CString GetPreferredFolder() const;

    // The folder a registry value names, with a trailing backslash, when the
    // value is an absolute path and the version's marker file is in that
    // folder; else "No string found".
    static CString FolderWithMarker(const CString& strValue, int nVersion);
    // The folder above one (with trailing backslashes), or empty at a root.
    static CString ParentFolderOf(const CString& strFolder);

private:
    // Adds the folder a value names when it counts and is not there yet; returns the folder as kept, or empty.
    CString Consider(const CString& strValue);

    const CRegistryReader& m_registry;
    CString m_strProgramFolder;
    std::vector<CString> m_folders;
    CString m_strRemembered; // the remembered pick, when it counts
};
