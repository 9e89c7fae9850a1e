#pragma once
#include "framework/String.h"

// The program finds its simulator through this value; the old one is put back.
class CSimRegistryValue
{
public:
    explicit CSimRegistryValue(const CString& strSim);
    ~CSimRegistryValue();
    CSimRegistryValue(const CSimRegistryValue&) = delete;
    CSimRegistryValue& operator=(const CSimRegistryValue&) = delete;

private:
    void Set(const CString& strValue);

    HKEY m_hKey = nullptr;
    bool m_bHadOld = false;
    CString m_strOld;
};
