/*
 * Helpers that let tests write, delete and read the registry values start-up uses to find the
 * simulator. Each place pairs a root, a key path, a value name and a registry view. Strings stay
 * UTF-8 in the tests and are converted to UTF-16 at each call.
 */
#include "tests/SimRegistry.h"

namespace {
const char kFsxKey[] = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0";
const char kSteamKey[] = "Software\\Microsoft\\Microsoft Games\\Flight Simulator - Steam Edition\\10.0";
const char kDovetailKey[] = "Software\\Dovetail Games\\FSX\\10.0";
} // namespace

const SSimRegistryPlace kSetupPathPlace = {"SetupPath", HKEY_LOCAL_MACHINE, kFsxKey, "SetupPath", 0};
const SSimRegistryPlace kFsxAppPathPlace = {"boxed AppPath", HKEY_CURRENT_USER, kFsxKey, "AppPath", 0};
const SSimRegistryPlace kSteamAppPathPlace = {"Steam AppPath", HKEY_CURRENT_USER, kSteamKey, "AppPath", 0};
// The view flag is OR-ed into each access mask, so the 32-bit and 64-bit places reach separate
// copies of the same key path.
const SSimRegistryPlace kDovetail32Place = {"Dovetail, 32-bit view", HKEY_LOCAL_MACHINE, kDovetailKey,
                                            "Install_Path", KEY_WOW64_32KEY};
const SSimRegistryPlace kDovetail64Place = {"Dovetail, 64-bit view", HKEY_LOCAL_MACHINE, kDovetailKey,
                                            "Install_Path", KEY_WOW64_64KEY};
const SSimRegistryPlace kRememberedPlace = {"remembered pick", HKEY_CURRENT_USER, "Software\\Drizzlex", "SimFolder",
                                            0};

void SetSimRegistryValue(const SSimRegistryPlace& place, const CString& strValue)
{
    HKEY hKey = nullptr;
    // Creates the key if it is missing. On failure it returns without writing or reporting
    // anything.
    if (::RegCreateKeyExW(place.hRoot, Utf8ToWide(place.pszKey).c_str(), 0, nullptr, 0,
                          KEY_SET_VALUE | place.samView, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return;
    // The byte count includes the terminating null: "C:\FSX" is 6 characters, so it stores 14
    // bytes.
    const std::wstring value = Utf8ToWide(strValue);
    ::RegSetValueExW(hKey, Utf8ToWide(place.pszValue).c_str(), 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>((value.size() + 1) * 2));
    ::RegCloseKey(hKey);
}

void ClearSimRegistryValue(const SSimRegistryPlace& place)
{
    HKEY hKey = nullptr;
    // Only the value is deleted; the key stays. A missing key or value is ignored.
    if (::RegOpenKeyExW(place.hRoot, Utf8ToWide(place.pszKey).c_str(), 0, KEY_SET_VALUE | place.samView, &hKey) ==
        ERROR_SUCCESS) {
        ::RegDeleteValueW(hKey, Utf8ToWide(place.pszValue).c_str());
        ::RegCloseKey(hKey);
    }
}

CString SimRegistryValue(const SSimRegistryPlace& place)
{
    HKEY hKey = nullptr;
    if (::RegOpenKeyExW(place.hRoot, Utf8ToWide(place.pszKey).c_str(), 0, KEY_QUERY_VALUE | place.samView, &hKey) !=
        ERROR_SUCCESS)
        return "(none)";
    wchar_t buffer[1024] = {0};
    DWORD dwType = REG_NONE;
    // One character is held back so the zeroed buffer stays null-terminated for values up to 1023
    // characters. Longer values make the query fail and read as "(none)".
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    const LONG result = ::RegQueryValueExW(hKey, Utf8ToWide(place.pszValue).c_str(), nullptr, &dwType,
                                           reinterpret_cast<BYTE*>(buffer), &size);
    ::RegCloseKey(hKey);
    // A value of any other type, such as REG_EXPAND_SZ, reads as absent.
    if (result != ERROR_SUCCESS || dwType != REG_SZ)
        return "(none)";
    return WideToUtf8(buffer);
}

void ClearOtherSimRegistryPlaces()
{
    // kSetupPathPlace is left out on purpose.
    for (const SSimRegistryPlace* place :
         {&kFsxAppPathPlace, &kSteamAppPathPlace, &kDovetail32Place, &kDovetail64Place, &kRememberedPlace})
        ClearSimRegistryValue(*place);
}
