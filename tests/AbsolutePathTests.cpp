/*
 * Checks IsAbsolutePath against a table. Only a drive letter with ":\" and a UNC path naming both
 * a server and a share count. The sentinel text, empty, drive-relative, rooted-without-drive and
 * share-less forms are refused.
 */
#include "platform/AbsolutePath.h"
#include <gtest/gtest.h>

TEST(AbsolutePathTest, DriveRootsAndUncSharesOnly)
{
    struct Case
    {
        const char* path;
        bool absolute;
    } cases[] = {
        {"No string found", false},
        {"", false},
        {"relative\\path", false},
        {"C:relative", false},
        {"C:", false},
        {"\\FSX", false},
        {"1:\\FSX", false},
        {"\\\\server", false},
        {"\\\\server\\", false},
        {"\\\\\\share", false},
        {"C:\\", true},
        {"d:\\FSX", true},
        {"C:\\Program Files (x86)\\Microsoft Games\\Microsoft Flight Simulator X\\", true},
        {"\\\\server\\share", true},
        {"\\\\server\\share\\FSX", true},
    };
    // Each failure prints the path in quotes, so an empty one shows as "".
    for (const Case& c : cases)
        EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << '"' << c.path << '"';
}
