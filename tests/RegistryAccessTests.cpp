#include "platform/RegistryAccess.h"
#include "tests/TestSupport.h"
#include <gtest/gtest.h>
#include <shlwapi.h>

namespace {

const char kTestKey[] = "Software\\DrizzlexTests\\Registry";

class RegistryAccessTest : public testing::Test
{
protected:
    void TearDown() override { ::SHDeleteKeyA(HKEY_CURRENT_USER, "Software\\DrizzlexTests"); }

    void SetRaw(const char* name, DWORD type, const std::string& bytes)
    {
        HKEY key = nullptr;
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
