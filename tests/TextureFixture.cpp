/*
 * Packs the payload entries into one archive file, once per test run, and checks whether a file
 * holds exactly a given payload entry's bytes.
 */
#include "tests/TextureFixture.h"
#include "tests/ArchiveFixture.h"
#include "textures/TexturePaths.h"
#include <vector>

const CString& PayloadArchive()
{
    static CTempFolder s_dir;
    static CString s_path;
    // An empty path marks the first call; the folder lives for the whole process, so every later
    // call returns the same file.
    if (s_path.IsEmpty()) {
        std::vector<std::pair<std::string, std::string>> files;
        for (const std::string& name : PackerPayloadNames())
            files.emplace_back(name, PayloadBytes(name.c_str()));
        s_path = s_dir / "payload.exe";
        WriteBytes(s_path, PackerArchive(files, std::string(1024, 'H')));
    }
    return s_path;
}

testing::AssertionResult HoldsPayload(const CString& strPath, const CString& strPayloadName)
{
    if (PathIsFile(strPath) && ReadBytes(strPath) == PayloadBytes(strPayloadName))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << strPath.GetString() << " (" << FileSizeOf(strPath)
                                       << " bytes) does not hold " << strPayloadName.GetString();
}
