/*
 * Points the simulator's SetupPath registry value at a given folder for as long as the object
 * lives. The constructor keeps the former value, and the destructor writes it back or deletes the
 * value if there was none. Any failure to open or set ends the benchmark.
 */
#include "bench/SimRegistryValue.h"
#include "bench/BenchSupport.h"

namespace {
const char kSimKey[] = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0";
} // namespace

CSimRegistryValue::CSimRegistryValue(const CString& strSim)
{
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSimKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_hKey, nullptr) !=
        ERROR_SUCCESS)
        Fail("cannot open the simulator's key");
    char szOld[MAX_PATH] = {0};
    // One byte short of the buffer, so a stored value that fills it without a terminator still
    // ends in a zero.
    DWORD nSize = sizeof(szOld) - 1;
    DWORD dwType = 0;
    m_bHadOld = ::RegQueryValueExA(m_hKey, "SetupPath", nullptr, &dwType, reinterpret_cast<BYTE*>(szOld), &nSize) ==
                ERROR_SUCCESS;
    // When the query fails, szOld stays all zeros and m_strOld stays empty.
    m_strOld = szOld;
    Set(strSim);
}

CSimRegistryValue::~CSimRegistryValue()
{
    if (m_bHadOld)
        Set(m_strOld);
    else
        ::RegDeleteValueA(m_hKey, "SetupPath");
    ::RegCloseKey(m_hKey);
}

void CSimRegistryValue::Set(const CString& strValue)
{
    // The length plus one includes the terminating zero that REG_SZ data carries.
    if (::RegSetValueExA(m_hKey, "SetupPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(strValue.GetString()),
                         static_cast<DWORD>(strValue.GetLength() + 1)) != ERROR_SUCCESS)
        Fail("cannot set the simulator's folder");
}
