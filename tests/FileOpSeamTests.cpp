/*
 * Tests the file-operation hook through BeforeFileOp, which returns ERROR_SUCCESS when no hook is
 * set. A CScopedFileOpHook answers every call while it lives, and an inner hook takes over from an
 * outer one until it ends. Its destructor then puts back the hook that was there before, including
 * when an exception leaves the scope.
 */
#include "framework/FileException.h"
#include "tests/ScopedFileOpHook.h"
#include "tests/TestSupport.h"
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Stands in for a full disk: any operation on any path gets ERROR_DISK_FULL.
DWORD AnswerDiskFull(const char*, const char*)
{
    return ERROR_DISK_FULL;
}

} // namespace

TEST(ScopedFileOpHookTest, AnswersWhileItLastsAndPutsBackWhatWasThere)
{
    // Checks that no hook was left behind by an earlier test.
    ASSERT_EQ(BeforeFileOp("write", "a.txt"), static_cast<DWORD>(ERROR_SUCCESS)) << "no hook between tests";
    std::vector<std::string> seen;
    {
        const CScopedFileOpHook outer([&](const char* pszOperation, const char* pszPath) -> DWORD {
            seen.push_back(std::string("outer ") + pszOperation + " " + pszPath);
            return ERROR_SUCCESS;
        });
        EXPECT_EQ(BeforeFileOp("create", "a.txt"), static_cast<DWORD>(ERROR_SUCCESS));
        {
            const CScopedFileOpHook inner(&AnswerDiskFull);
            EXPECT_EQ(BeforeFileOp("write", "b.txt"), static_cast<DWORD>(ERROR_DISK_FULL));
            try {
                // The same ERROR_DISK_FULL answer, raised as a CFileException with cause diskFull
                // and the path as its file name.
                BeforeFileOpOrRaise("write", "b.txt");
                ADD_FAILURE() << "no file error";
            } catch (const CFileException& e) {
                EXPECT_EQ(e.m_cause, CFileException::diskFull);
                EXPECT_EQ(e.m_strFileName, "b.txt");
            }
        }
        EXPECT_EQ(BeforeFileOp("close", "a.txt"), static_cast<DWORD>(ERROR_SUCCESS));
    }
    // The inner hook's "write" never reaches the outer lambda.
    EXPECT_EQ(seen, (std::vector<std::string>{"outer create a.txt", "outer close a.txt"}));
    EXPECT_EQ(BeforeFileOp("delete", "a.txt"), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(seen.size(), 2u) << "the scope's hook is gone with it";
}

TEST(ScopedFileOpHookTest, GoesWhenAnExceptionLeavesTheScope)
{
    try {
        // The hook throws out of BeforeFileOp, so the ADD_FAILURE below runs only if the hook was
        // never called.
        const CScopedFileOpHook hook([](const char*, const char*) -> DWORD { throw std::runtime_error("hook"); });
        BeforeFileOp("write", "a.txt");
        ADD_FAILURE() << "the hook did not run";
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(BeforeFileOp("write", "a.txt"), static_cast<DWORD>(ERROR_SUCCESS));
}
