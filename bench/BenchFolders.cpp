/*
 * Builds the benchmark's simulator folders from a fixed, generated list of non-texture files, and
 * records what a folder holds after a run. OtherFiles and OtherFileBytes start from constant
 * seeds, so each call yields the same names, sizes and bytes. MakeSimFolder writes these files.
 * Snapshot keeps each name with its bytes, or only its size for these files. CheckOtherFiles
 * generates them again and compares them at the end.
 */
#include "bench/BenchFolders.h"
#include "bench/BenchSupport.h"
#include <cmath>

namespace {

const int kOtherFiles = 2000;

std::vector<BYTE> OtherFileBytes(const COtherFile& file)
{
    // Each byte is the top byte of a 32-bit generator started at the file's seed, so the same seed
    // always gives the same bytes.
    std::vector<BYTE> bytes(file.nSize);
    UINT32 nState = file.nSeed;
    for (BYTE& b : bytes) {
        nState = nState * 1664525u + 1013904223u;
        b = static_cast<BYTE>(nState >> 24);
    }
    return bytes;
}

} // namespace

std::vector<COtherFile> OtherFiles()
{
    static const char* const kStems[] = {"a321",  "b737",   "c172",    "dhc2",   "ec135",  "fx_rain", "fx_smoke",
                                         "cloud", "water",  "land_gr", "runway", "taxi",   "vc_glass", "panel",
                                         "prop",  "beacon", "sky",     "snow",   "forest", "city"};
    std::vector<COtherFile> files;
    // A fixed start makes every call produce the same list. The order of the next() calls (stem,
    // extension, size, seed) must stay as it is, or every name and byte changes.
    UINT32 nState = 12345;
    auto next = [&nState]() {
        nState = nState * 1103515245u + 12345u;
        return nState >> 8;
    };
    for (int i = 0; i < kOtherFiles; ++i) {
        const char* pszStem = kStems[next() % (sizeof(kStems) / sizeof(kStems[0]))];
        CString strName;
        // The index keeps names unique, as in "snow_Tex0042.dds"; about one name in three gets
        // .bmp.
        strName.Format("%s_Tex%04d.%s", pszStem, i, next() % 3 == 0 ? "bmp" : "dds");
        const double dFraction = static_cast<double>(next() % 10000) / 10000.0;
        // Raising 128 to the power f spreads sizes log-uniformly: f 0 gives 2,048 bytes, f 0.5
        // gives 23,170, and f 0.9999 gives just under 262,144.
        const DWORD nSize = static_cast<DWORD>(2048.0 * std::pow(128.0, dFraction));
        files.push_back({strName, nSize, next()});
    }
    return files;
}

CString MakeSimFolder(const CString& strPath, const CSets& sets, const std::vector<COtherFile>& others)
{
    MakeFolder(strPath);
    WriteWholeFile(strPath + "\\controls.dll", "MZ", 2);
    const CString strTextures = strPath + "\\Texture\\";
    // The folder is created without the trailing backslash that is kept for joining names.
    MakeFolder(strTextures.Left(strTextures.GetLength() - 1));
    for (const COtherFile& file : others) {
        const std::vector<BYTE> bytes = OtherFileBytes(file);
        WriteWholeFile(strTextures + file.strName, bytes.data(), file.nSize);
    }
    ResetTextures(strTextures, sets, true);
    // The trailing backslash lets callers append file names directly, as Snapshot does.
    return strPath + "\\";
}

CFolderState Snapshot(const CString& strFolder, const std::set<std::string>& others)
{
    CFolderState state;
    for (const CString& strName : ListFolder(strFolder)) {
        const std::string name = strName.GetString();
        if (others.count(name)) {
            WIN32_FILE_ATTRIBUTE_DATA data;
            if (!::GetFileAttributesExA(strFolder + strName, GetFileExInfoStandard, &data))
                Fail("cannot look at", strFolder + strName);
            // These files are kept by size alone, here the low 32 bits of it; their bytes are
            // checked once by CheckOtherFiles.
            state.files[name] = "#" + std::to_string(data.nFileSizeLow);
        } else {
            state.files[name] = ReadWholeFile(strFolder + strName);
        }
    }
    return state;
}

void CheckOtherFiles(const CString& strFolder, const std::vector<COtherFile>& others)
{
    for (const COtherFile& file : others) {
        const std::vector<BYTE> expected = OtherFileBytes(file);
        // A missing file ends the program inside ReadWholeFile.
        if (ReadWholeFile(strFolder + file.strName) != std::string(expected.begin(), expected.end()))
            Fail("a file that is not a texture changed:", strFolder + file.strName);
    }
}
