/*
 * Tests the registry wrapper against a scratch key under HKEY_CURRENT_USER, writing values with
 * the plain API and reading them through the wrapper, or the other way round. The cases cover the
 * length limits of string reads, a read that creates the missing key against one that does not,
 * DWORD and UTF-16 string writes, text outside the code page, and which 32- or 64-bit view a read
 * under HKEY_LOCAL_MACHINE looks in.
 */
#include "platform/RegistryAccess.h"
#include "tests/TestSupport.h"
#include <gtest/gtest.h>
#include <shlwapi.h>

namespace {

const char kTestKey[] = "Software\\DrizzlexTests\\Registry";

class RegistryAccessTest : public testing::Test
{
protected:
    // Deleting the parent removes every subkey the tests created, so each test starts without
    // them.
    void TearDown() override { ::SHDeleteKeyA(HKEY_CURRENT_USER, "Software\\DrizzlexTests"); }

    // Stores the bytes exactly as given, with no terminator added, so each case decides for itself
    // whether its data ends in a NUL.
    void SetRaw(const char* name, DWORD type, const std::string& bytes)
    {
        HKEY key = nullptr;
        // A failed ASSERT in a void helper returns only from the helper, and the test goes on.
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                    nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                         static_cast<DWORD>(bytes.size()));
        ::RegCloseKey(key);
    }

    CRegistryAccess m_reg;
};

} // namespace

TEST_F(RegistryAccessTest, StringReadsAndTheirLimits)
{
    // Max stores 256 bytes (255 plus the NUL), Exact256 also 256, and TooLong 301, which brackets
    // the reader's limit between 256 and 301 stored bytes.
    std::string s255(255, 'p');
    SetRaw("Path", REG_SZ, "D:\\FSX" + std::string(1, '\0'));
    SetRaw("Max", REG_SZ, s255 + std::string(1, '\0'));
    // Type is not checked by the reader; binary keeps the 256 bytes exactly, with no terminator.
    SetRaw("Exact256", REG_BINARY, std::string(256, 'q'));
    SetRaw("TooLong", REG_SZ, std::string(300, 'r') + std::string(1, '\0'));

    EXPECT_EQ(m_reg.GetStringValue(HKEY_CURRENT_USER, kTestKey, "Path"), "D:\\FSX");
    EXPECT_EQ(m_reg.GetStringValue(HKEY_CURRENT_USER, kTestKey, "Max"), CString(s255.c_str()));
    EXPECT_EQ(m_reg.GetStringValue(HKEY_CURRENT_USER, kTestKey, "Exact256"), CString(std::string(256, 'q').c_str()));
    EXPECT_EQ(m_reg.GetStringValue(HKEY_CURRENT_USER, kTestKey, "TooLong"), "No string found");
    EXPECT_EQ(m_reg.GetStringValue(HKEY_CURRENT_USER, kTestKey, "Absent"), "No string found");
}

TEST_F(RegistryAccessTest, MissingKeyIsCreatedAndAnswersNoStringFound)
{
    CString sub = CString(kTestKey) + "\\Missing";
    // GetStringValue creates the key it opens, so the key exists after the read even though no
    // value was found.
    EXPECT_EQ(m_reg.GetStringValue(HKEY_CURRENT_USER, sub, "SetupPath"), "No string found");
    HKEY key = nullptr;
    EXPECT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, sub, 0, KEY_READ, &key), ERROR_SUCCESS);
    if (key)
        ::RegCloseKey(key);
}

TEST_F(RegistryAccessTest, DWordWrite)
{
    CString sub = CString(kTestKey) + "\\KVX.installer\\FS9.Aircraft";
    EXPECT_TRUE(m_reg.SetDWordValue(HKEY_CURRENT_USER, sub, "LoadBehavior", 88));
    DWORD value = 0, size = sizeof(value), type = 0;
    EXPECT_EQ(::RegGetValueA(HKEY_CURRENT_USER, sub, "LoadBehavior", RRF_RT_ANY, &type, &value, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 88u);

    // A key path that cannot be created gives FALSE.
    EXPECT_FALSE(m_reg.SetDWordValue(HKEY_CURRENT_USER, "\\\\bad\\\\", "LoadBehavior", 88));
}

TEST_F(RegistryAccessTest, TextsOutsideTheCodePageAreReadAndWrittenWhole)
{
    const CString strFolder = "D:\\Игры\\Steam\\steamapps\\common\\模拟飞行 X";
    EXPECT_TRUE(m_reg.SetStringValue(HKEY_CURRENT_USER, kTestKey, "Папка", strFolder));
    wchar_t szRaw[128] = {0};
    DWORD dwType = 0, size = sizeof(szRaw);
    // Reading with the wide function shows the stored type and the raw text without going through
    // the wrapper.
    EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, Utf8ToWide(kTestKey).c_str(), L"Папка", RRF_RT_ANY, &dwType, szRaw,
                             &size),
              ERROR_SUCCESS);
    EXPECT_EQ(dwType, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::wstring(szRaw), L"D:\\Игры\\Steam\\steamapps\\common\\模拟飞行 X") << "stored as UTF-16";

    EXPECT_EQ(m_reg.GetStringValue(HKEY_CURRENT_USER, kTestKey, "Папка"), strFolder);
    EXPECT_EQ(m_reg.ReadStringValue(HKEY_CURRENT_USER, kTestKey, "Папка"), strFolder);
    // 255 characters and the NUL are read whole, in any script.
    for (size_t nLength : {255u, 256u}) {
        // Each character takes two bytes in UTF-16, so 255 of them and the NUL fill 512 bytes and
        // 256 fill 514. The 255 pass although their UTF-8 form is 765 bytes, so the limit counts
        // characters, not UTF-8 bytes.
        const std::wstring text(nLength, L'雨');
        HKEY hKey = nullptr;
        ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, Utf8ToWide(kTestKey).c_str(), 0, KEY_SET_VALUE, &hKey),
                  ERROR_SUCCESS);
        ::RegSetValueExW(hKey, L"Rain", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * 2));
        ::RegCloseKey(hKey);
        EXPECT_EQ(m_reg.ReadStringValue(HKEY_CURRENT_USER, kTestKey, "Rain"),
                  nLength == 255 ? WideToUtf8(text) : CString("No string found"))
            << nLength << " characters";
    }
}

TEST_F(RegistryAccessTest, ReadingOnlyOpensTheKeyInTheViewAskedFor)
{
    // A missing key answers "No string found" and stays missing.
    const CString sub = CString(kTestKey) + "\\Missing";
    // ReadStringValue opens the key without creating it, unlike GetStringValue in the test above.
    EXPECT_EQ(m_reg.ReadStringValue(HKEY_CURRENT_USER, sub, "AppPath"), "No string found");
    HKEY key = nullptr;
    EXPECT_NE(::RegOpenKeyExA(HKEY_CURRENT_USER, sub, 0, KEY_READ, &key), ERROR_SUCCESS);
    if (key)
        ::RegCloseKey(key);

    // Under HKEY_LOCAL_MACHINE\Software a 32-bit program on a 64-bit Windows sees two views.
    const CString machineKey = "Software\\DrizzlexTests\\Views";
    // Writes a different value into each view by way of the KEY_WOW64 flags; this needs the right
    // to write under HKEY_LOCAL_MACHINE.
    for (REGSAM samView : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        HKEY hKey = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, Utf8ToWide(machineKey).c_str(), 0, nullptr, 0,
                                    KEY_SET_VALUE | samView, nullptr, &hKey, nullptr),
                  ERROR_SUCCESS);
        const std::wstring value = samView == KEY_WOW64_32KEY ? L"C:\\32-bit" : L"C:\\64-bit";
        ::RegSetValueExW(hKey, L"Install_Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * 2));
        ::RegCloseKey(hKey);
    }
    // A 32-bit Windows has one registry: both views name the same key, which
    // holds the value written last.
    BOOL bWow64 = FALSE;
    ::IsWow64Process(::GetCurrentProcess(), &bWow64);
    // Under WOW64 the 32-bit view keeps its own value; on a 32-bit Windows the one key holds the
    // 64-bit text, since that was written second.
    const char* const pszIn32BitView = bWow64 ? "C:\\32-bit" : "C:\\64-bit";
    EXPECT_EQ(m_reg.ReadStringValue(HKEY_LOCAL_MACHINE, machineKey, "Install_Path", KEY_WOW64_32KEY), pszIn32BitView);
    EXPECT_EQ(m_reg.ReadStringValue(HKEY_LOCAL_MACHINE, machineKey, "Install_Path", KEY_WOW64_64KEY), "C:\\64-bit");
    EXPECT_EQ(m_reg.ReadStringValue(HKEY_LOCAL_MACHINE, machineKey, "Install_Path"), pszIn32BitView)
        << "the program's own view is the 32-bit one";
    // TearDown cleans only HKEY_CURRENT_USER, so the key is removed here from both views; if
    // Software cannot be opened in a view, the key is left in it.
    for (REGSAM samView : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        HKEY hSoftware = nullptr;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | samView, &hSoftware) ==
            ERROR_SUCCESS) {
            ::RegDeleteTreeW(hSoftware, L"DrizzlexTests");
            ::RegCloseKey(hSoftware);
        }
    }
}
