// The lock that keeps a second program off a folder another one works in.
#include "platform/FolderLock.h"
#include "platform/Sha256.h"
#include <wincrypt.h>
// Windows XP SP3 and later; the headers show it only to builds that ask for SP3.
#ifndef CALG_SHA_256
#define CALG_SHA_256 (ALG_CLASS_HASH | ALG_TYPE_ANY | 12)
#endif
#include <cstdio>
#include <string>
#include "tests/HelperProcess.h"
#include "tests/TestSupport.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

const char kScope[] = "DrizzlexTest";
const char kHolderSwitch[] = "--hold-folder-lock";

// The child's side: --hold-folder-lock <folder> <ready event> <release event>.
// Exit code 0 after holding the lock until let go, 3 when it was refused.
int RunLockHolder(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    CFolderLock lock(kScope);
    if (lock.Take(argv[2]) != CFolderLock::LOCK_TAKEN)
        return 3;
    return CHelperProcess::ReadyThenWait(argv[3], argv[4]) ? 0 : 4;
}

const CChildMode s_holderMode(kHolderSwitch, &RunLockHolder);

// This test program started again to take a folder's lock and keep it until
// let go, killed, or the object goes.
class CLockHolder : public CHelperProcess
{
public:
    explicit CLockHolder(const CString& strFolder) : CHelperProcess(kHolderSwitch, {strFolder}) {}
    // True once the child holds the lock; false when it ended without it.
    bool WaitUntilHeld() { return WaitUntilReady(); }
};

} // namespace

TEST(Sha256Test, KnownDigestsAndTheSystemsOwnAgree)
{
    const std::string million(1000000, 'a');
    const struct
    {
        std::string input;
        const char* digest;
    } known[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits in the block, a second one follows.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& k : known)
        EXPECT_EQ(CSha256::HexOf(k.input.data(), k.input.size()), k.digest) << k.input.size() << " bytes";

    // Lock names made by the system's provider before stay the same: the
    // two agree on path-like inputs of every length around a block.
    HCRYPTPROV hProv = 0;
    ASSERT_TRUE(::CryptAcquireContextW(&hProv, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT));
    for (size_t n = 0; n < 200; n += 7) {
        std::wstring path = L"C:\\Program Files\\Microsoft Games\\\u00c9t\u00e9 ";
        path.resize(n, L'x');
        HCRYPTHASH hHash = 0;
        ASSERT_TRUE(::CryptCreateHash(hProv, CALG_SHA_256, 0, 0, &hHash));
        const DWORD nBytes = static_cast<DWORD>(path.size() * sizeof(wchar_t));
        BYTE digest[32];
        DWORD nDigest = sizeof(digest);
        ASSERT_TRUE(::CryptHashData(hHash, reinterpret_cast<const BYTE*>(path.data()), nBytes, 0));
        ASSERT_TRUE(::CryptGetHashParam(hHash, HP_HASHVAL, digest, &nDigest, 0));
        ::CryptDestroyHash(hHash);
        std::string hex;
        for (BYTE b : digest) {
            char pair[3];
            std::snprintf(pair, sizeof(pair), "%02x", b);
            hex += pair;
        }
        EXPECT_EQ(CSha256::HexOf(path.data(), nBytes), hex.c_str()) << n << " characters";
    }
    ::CryptReleaseContext(hProv, 0);
}

TEST(FolderLockTest, OneFolderNamedInAnyWayIsOneLock)
{
    CTempFolder dir;
    const CString folder = dir / "Sim";
    ASSERT_TRUE(::CreateDirectoryW(Utf8ToWide(folder).c_str(), nullptr));
    const CString normal = CFolderLock::NormalFolder(folder);
    EXPECT_EQ(normal, Upper(folder));

    CString forwardSlashes = folder;
    forwardSlashes.Replace("\\", "/");
    wchar_t szCurrent[MAX_PATH] = {0};
    ::GetCurrentDirectoryW(MAX_PATH, szCurrent);
    ASSERT_TRUE(::SetCurrentDirectoryW(Utf8ToWide(dir.Path()).c_str()));
    const CString relative = CFolderLock::NormalFolder("Sim");
    const CString dotted = CFolderLock::NormalFolder(".\\Sim\\..\\Sim\\");
    ::SetCurrentDirectoryW(szCurrent);
    EXPECT_EQ(relative, normal);
    EXPECT_EQ(dotted, normal);
    for (const CString& spelling : {folder + "\\", Upper(folder), Upper(folder) + "\\\\", forwardSlashes}) {
        EXPECT_EQ(CFolderLock::NormalFolder(spelling), normal) << spelling.GetString();
        EXPECT_EQ(CFolderLock::LockName(kScope, spelling), CFolderLock::LockName(kScope, folder));
    }
    // Letter case beyond ASCII, also for a folder that is not there.
    EXPECT_EQ(CFolderLock::NormalFolder("C:\\Fl\xc3\xbcgel\\"), CFolderLock::NormalFolder("c:\\FL\xc3\x9cGEL"));

    // Other folders, and other scopes, are other locks.
    EXPECT_NE(CFolderLock::LockName(kScope, folder), CFolderLock::LockName(kScope, dir / "Sim2"));
    EXPECT_NE(CFolderLock::LockName(kScope, folder), CFolderLock::LockName(kScope, dir.Path()));
    EXPECT_NE(CFolderLock::LockName(kScope, folder), CFolderLock::LockName("Other", folder));
}

TEST(FolderLockTest, TheNameIsOneLevelInTheMachineWideNamespaceWhateverThePathsLength)
{
    const CString prefix = CString("Global\\") + kScope + ".Folder.";
    CString longPath = "C:\\";
    for (int i = 0; i < 200; ++i)
        longPath += "Folder Name\\";
    // Longer than the usual path buffer: spelled out in full all the same.
    EXPECT_EQ(CFolderLock::NormalFolder(longPath), Upper(longPath.Left(longPath.GetLength() - 1)));
    EXPECT_EQ(CFolderLock::NormalFolder(longPath + "Sub\\..\\"), CFolderLock::NormalFolder(longPath));
    for (const CString& folder : {CString("C:\\FSX"), longPath}) {
        const CString name = CFolderLock::LockName(kScope, folder);
        ASSERT_EQ(name.Left(prefix.GetLength()), prefix);
        const CString hash = name.Mid(prefix.GetLength());
        EXPECT_EQ(hash.GetLength(), 64) << "SHA-256 in hex";
        EXPECT_EQ(hash.Find('\\'), -1);
        EXPECT_LT(name.GetLength(), MAX_PATH);
    }
    EXPECT_EQ(CFolderLock::LockName("Bad\\Scope", "C:\\FSX"), "");
    EXPECT_EQ(CFolderLock::LockName("", "C:\\FSX"), "");
}

TEST(FolderLockTest, AnotherProcessIsRefusedUntilTheHolderLetsGoEndsOrIsKilled)
{
    CTempFolder dir;
    const CString folder = dir / "Sim";
    const CString other = dir / "Other";
    ::CreateDirectoryW(Utf8ToWide(folder).c_str(), nullptr);
    ::CreateDirectoryW(Utf8ToWide(other).c_str(), nullptr);
    CFolderLock lock(kScope);

    {
        SCOPED_TRACE("released by its holder");
        CLockHolder holder(folder);
        ASSERT_TRUE(holder.WaitUntilHeld());
        EXPECT_EQ(lock.Take(Upper(folder) + "\\"), CFolderLock::LOCK_HELD_ELSEWHERE);
        EXPECT_FALSE(lock.IsHeld());
        EXPECT_EQ(lock.Take(other), CFolderLock::LOCK_TAKEN) << "another folder is not affected";
        lock.Release();
        holder.Release();
        EXPECT_EQ(holder.WaitForExit(), 0);
        EXPECT_EQ(lock.Take(folder), CFolderLock::LOCK_TAKEN);
        EXPECT_TRUE(lock.IsHeld());
    }
    {
        SCOPED_TRACE("this process holds it");
        CLockHolder refused(folder + "\\");
        EXPECT_EQ(refused.WaitForExit(), 3);
        lock.Release();
        CLockHolder holder(folder);
        EXPECT_TRUE(holder.WaitUntilHeld()) << "released, it is free";
    }
    {
        SCOPED_TRACE("its holder killed");
        CLockHolder holder(folder);
        ASSERT_TRUE(holder.WaitUntilHeld());
        EXPECT_EQ(lock.Take(folder), CFolderLock::LOCK_HELD_ELSEWHERE);
        holder.Kill();
        EXPECT_EQ(holder.WaitForExit(), 99);
        EXPECT_EQ(lock.Take(folder), CFolderLock::LOCK_TAKEN) << "the system let go of a dead holder's lock";
    }
}
