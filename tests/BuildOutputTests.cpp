// What the build hands to users: one PE32 GUI file that needs nothing but
// system DLLs and carries its manifest, version information and artwork.
#include "res/resource.h"
#include "tests/TestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace {

// Goes through unsigned char so tolower always gets a valid argument; import names are compared
// against an all-lowercase set.
std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The program file's headers and import table, read from its bytes.
struct PeImage
{
    std::string bytes;
    const IMAGE_NT_HEADERS32* nt = nullptr;

    // The whole file is read, then checked in order: DOS signature, a positive e_lfanew, 32-bit NT
    // headers that fit inside the bytes, and the NT signature. On false, nt may stay null or point
    // at headers with a bad signature.
    bool Load(const char* path)
    {
        bytes = ReadBytes(path);
        if (bytes.size() < sizeof(IMAGE_DOS_HEADER))
            return false;
        auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
        if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0 ||
            static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32) > bytes.size())
            return false;
        nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes.data() + dos->e_lfanew);
        return nt->Signature == IMAGE_NT_SIGNATURE;
    }

    // File offset of a relative virtual address, or 0 when no section holds it.
    size_t Offset(DWORD rva) const
    {
        auto* section = IMAGE_FIRST_SECTION(nt);
        for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
            // Example: a section at VirtualAddress 0x2000 with PointerToRawData 0x600 maps rva
            // 0x2010 to file offset 0x610. A result of 0 can mean failure because offset 0 holds
            // the DOS header.
            if (rva >= section->VirtualAddress && rva < section->VirtualAddress + section->Misc.VirtualSize)
                return rva - section->VirtualAddress + section->PointerToRawData;
        }
        return 0;
    }

    std::set<std::string> ImportedDlls() const
    {
        std::set<std::string> names;
        const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        size_t at = Offset(dir.VirtualAddress);
        // The walk stops at the first descriptor with Name 0, at an unmappable address, or at the
        // end of the file. The set merges DLLs that are named twice.
        for (; at && at + sizeof(IMAGE_IMPORT_DESCRIPTOR) <= bytes.size(); at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            auto* desc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(bytes.data() + at);
            if (desc->Name == 0)
                break;
            size_t name = Offset(desc->Name);
            if (!name || name >= bytes.size())
                break;
            // strnlen stops at the file's end when the last name has no terminating NUL.
            names.insert(Lower(std::string(bytes.data() + name, strnlen(bytes.data() + name, bytes.size() - name))));
        }
        return names;
    }
};

// The program file opened for its resources only.
class ResourceModule
{
public:
    // Loading as a data file maps the resources without running the program. On failure m_h is
    // null, and Resource then returns an empty string.
    explicit ResourceModule(const char* path)
        : m_h(::LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE))
    {
    }
    ~ResourceModule()
    {
        if (m_h)
            ::FreeLibrary(m_h);
    }
    std::string Resource(LPCSTR type, LPCSTR name) const
    {
        HRSRC res = m_h ? ::FindResourceA(m_h, name, type) : nullptr;
        HGLOBAL data = res ? ::LoadResource(m_h, res) : nullptr;
        if (!data)
            return std::string();
        // The bytes are copied, so the string outlives the module handle.
        return std::string(static_cast<const char*>(::LockResource(data)), ::SizeofResource(m_h, res));
    }

private:
    HMODULE m_h;
};

} // namespace

TEST(BuildOutputTest, Pe32GuiProgramImportingSystemDllsOnly)
{
    PeImage pe;
    // ASSERT ends the test here because the checks below dereference nt.
    ASSERT_TRUE(pe.Load(DRZ_VARNELIX_EXE));
    EXPECT_EQ(pe.nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(pe.nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(pe.nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);

    // Each import must be in this list, and kernel32 must be present, so an empty or unreadable
    // import table fails.
    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "gdi32.dll",  "advapi32.dll", "shell32.dll",
                                          "ole32.dll",    "comctl32.dll", "msvcrt.dll", "shlwapi.dll"};
    std::set<std::string> imports = pe.ImportedDlls();
    EXPECT_TRUE(imports.count("kernel32.dll"));
    for (const std::string& dll : imports)
        EXPECT_TRUE(system.count(dll)) << dll << " is not a system DLL";
}

TEST(BuildOutputTest, ManifestAndVersionInformation)
{
    ResourceModule module(DRZ_VARNELIX_EXE);
    // Type 24 is RT_MANIFEST. A missing manifest gives an empty string, and the find then fails.
    std::string manifest = module.Resource(MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1));
    EXPECT_NE(manifest.find("requestedExecutionLevel level=\"requireAdministrator\""), std::string::npos);

    DWORD handle = 0;
    DWORD size = ::GetFileVersionInfoSizeA(DRZ_VARNELIX_EXE, &handle);
    ASSERT_GT(size, 0u);
    std::string info(size, '\0');
    ASSERT_TRUE(::GetFileVersionInfoA(DRZ_VARNELIX_EXE, 0, size, &info[0]));
    auto value = [&](const char* name) {
        char* text = nullptr;
        UINT len = 0;
        CString key = CString("\\StringFileInfo\\040904b0\\") + name;
        // The lookup only searches this one string block. A missing block or value yields an empty
        // string, which fails the comparisons below.
        if (!::VerQueryValueA(info.data(), key, reinterpret_cast<void**>(&text), &len) || !text)
            return std::string();
        return std::string(text);
    };
    EXPECT_EQ(value("ProductName"), "Drizzlex");
    EXPECT_EQ(value("OriginalFilename"), "Varnelix.exe");
}

TEST(BuildOutputTest, ArtworkResources)
{
    ResourceModule module(DRZ_VARNELIX_EXE);
    struct Case
    {
        int id;
        LONG width, height;
    } bitmaps[] = {{IDB_SPLASH, 499, 320}, {IDB_BACKGROUND, 654, 467}};
    for (const Case& c : bitmaps) {
        // Bitmap resources start directly with a BITMAPINFOHEADER, with no file header, so the
        // header is read from byte 0.
        std::string bmp = module.Resource(MAKEINTRESOURCEA(2) /* RT_BITMAP */, MAKEINTRESOURCEA(c.id));
        ASSERT_GE(bmp.size(), sizeof(BITMAPINFOHEADER)) << c.id;
        BITMAPINFOHEADER header;
        std::memcpy(&header, bmp.data(), sizeof(header));
        EXPECT_EQ(header.biWidth, c.width) << c.id;
        EXPECT_EQ(header.biHeight, c.height) << c.id;
        EXPECT_EQ(header.biBitCount, 24) << c.id;
    }

    // The icon group lists its images: 16, 32 and 48 pixels square.
    std::string group = module.Resource(MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, MAKEINTRESOURCEA(IDR_MAINFRAME));
    // An icon group has a 6-byte header with the count at offset 4, followed by 14-byte entries
    // whose first byte is the width. Example: a count of 3 needs 6 + 42 = 48 bytes, with entries
    // at offsets 6, 20 and 34.
    ASSERT_GE(group.size(), 6u);
    WORD count = 0;
    std::memcpy(&count, group.data() + 4, 2);
    ASSERT_EQ(count, 3);
    ASSERT_GE(group.size(), 6u + 14u * count);
    std::set<int> sizes;
    for (int i = 0; i < count; ++i)
        sizes.insert(static_cast<unsigned char>(group[6 + 14 * i]));
    EXPECT_EQ(sizes, (std::set<int>{16, 32, 48}));
}
