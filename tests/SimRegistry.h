#pragma once
#include "framework/Framework.h"

// The registry values start-up reads to find the simulator, as the tests
// set and clear them. Values are UTF-8 here and stored as UTF-16 REG_SZ.
struct SSimRegistryPlace
{
    const char* pszWhat;
    HKEY hRoot;
    const char* pszKey;
    const char* pszValue;
    REGSAM samView; // 0, KEY_WOW64_32KEY or KEY_WOW64_64KEY
};

extern const SSimRegistryPlace kSetupPathPlace;      // HKLM ...\Flight Simulator\10.0 SetupPath
extern const SSimRegistryPlace kFsxAppPathPlace;     // HKCU ...\Flight Simulator\10.0 AppPath
extern const SSimRegistryPlace kSteamAppPathPlace;   // HKCU ...\Flight Simulator - Steam Edition\10.0 AppPath
extern const SSimRegistryPlace kDovetail32Place;     // HKLM Dovetail Games\FSX\10.0 Install_Path, 32-bit view
extern const SSimRegistryPlace kDovetail64Place;     // the same in the 64-bit view
extern const SSimRegistryPlace kRememberedPlace;     // HKCU Software\Drizzlex SimFolder

void SetSimRegistryValue(const SSimRegistryPlace& place, const CString& strValue);
void ClearSimRegistryValue(const SSimRegistryPlace& place);
// The value as stored, or "(none)" when there is none.
CString SimRegistryValue(const SSimRegistryPlace& place);
// Every place but "SetupPath", which the older tests set and clear themselves:
// a start then finds nothing a test did not put there.
void ClearOtherSimRegistryPlaces();
