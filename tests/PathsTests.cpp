/*
 * Checks the path helpers against fixed tables and a real temporary folder: which strings count as
 * absolute, how a trailing backslash is added, how existence is answered for names, folders and
 * wildcard patterns, and when two folder paths name the same folder.
 */
#include "platform/Paths.h"
#include "tests/TestSupport.h"
#include <gtest/gtest.h>

// Only a letter, colon and backslash, or two backslashes, a server, a backslash and a non-empty
// share, make a path absolute; "C:" alone, a digit before the colon and a server with no share all
// fail.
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
    // The path is printed inside quotes so that an empty or blank case can be seen in a failure
    // message.
    for (const Case& c : cases)
        EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << '"' << c.path << '"';
}

// A forward slash does not count as the separator, so "a/" still gains a backslash, and a path
// ending in two backslashes is kept as it is, not trimmed to one.
TEST(PathsTest, AddBackslashAddsOneUnlessThereIsOne)
{
    const struct
    {
        const char* path;
        const char* withBackslash;
    } cases[] = {
        {"D:\\FSX", "D:\\FSX\\"}, {"D:\\FSX\\", "D:\\FSX\\"}, {"", "\\"},
        {"D:\\FSX\\\\", "D:\\FSX\\\\"}, {"a/", "a/\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddBackslash(c.path), c.withBackslash) << c.path;
}

TEST(PathsTest, PathExistsForFilesFoldersAndPatternsFolderExistsForFoldersOnly)
{
    CTempFolder dir;
    WriteBytes(dir / "controls.dll", "x");
    ::CreateDirectoryA(dir / "Texture", nullptr);
    EXPECT_TRUE(PathExists(dir / "controls.dll"));
    EXPECT_FALSE(PathExists(dir / "instruct.ico"));
    EXPECT_TRUE(PathExists(dir / "Texture")) << "a folder counts";
    // Drops the last character of the temporary folder's path, to check that the folder is still
    // found when it is named without that trailing character.
    EXPECT_TRUE(PathExists(dir.Path().Left(dir.Path().GetLength() - 1)));
    // Names are answered by an attribute query, patterns by a search.
    EXPECT_TRUE(PathExists(dir / "*.dll"));
    // The ? wildcard stands for exactly one character, so "control?.dll" finds "controls.dll".
    EXPECT_TRUE(PathExists(dir / "control?.dll"));
    // A pattern that matches nothing is false, even though the folder it searches exists.
    EXPECT_FALSE(PathExists(dir / "*.bak"));

    EXPECT_TRUE(FolderExists(dir / "Texture"));
    EXPECT_TRUE(FolderExists(dir.Path()));
    EXPECT_FALSE(FolderExists(dir / "controls.dll")) << "a file is no folder";
    EXPECT_FALSE(FolderExists(dir / "missing"));
}

TEST(PathsTest, SameFolderDespiteTrailingBackslashAndLetterCaseOfAnyScript)
{
    const struct
    {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"D:\\FSX", "D:\\FSX\\", true},
        {"D:\\FSX\\", "d:\\fsx", true},
        {"D:\\Игры\\FSX", "D:\\ИГРЫ\\fsx\\", true},
        {"C:\\Ελληνικά", "C:\\ΕΛΛΗΝΙΚΆ", true},
        {"D:\\模拟飞行\\", "D:\\模拟飞行", true},
        {"D:\\FSX", "D:\\FSX2", false},
        {"D:\\Игры", "D:\\Игра", false},
        {"D:\\FSX", "E:\\FSX", false},
    };
    for (const auto& c : cases) {
        // Each pair is checked in both orders, so the comparison must be symmetric; case folding
        // covers Cyrillic and Greek, including the accented capital, and text with no letter case
        // compares as it is.
        EXPECT_EQ(IsSameFolder(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(IsSameFolder(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}
