#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes the archive the program carries behind its own image, in the
// layout CInstallerArchive reads (integers u32 little-endian, offsets
// absolute in the file):
//   a zlib stream per entry, back to back right after the host image;
//   per entry: offset, uncompressed size, compressed size, name, name length;
//   entry count, "4.0", "!KVX_INSTALLER!".
// Plain C++ over zlib: the packer links it on the build machine, the tests
// in the program's own build.
class CArchiveWriter
{
public:
    struct CEntry {
        std::string name;
        std::vector<uint8_t> data;
    };

    static constexpr char kVersion[] = "4.0";
    static constexpr char kMarker[] = "!KVX_INSTALLER!";
    // Count, version and marker.
    static constexpr size_t kTrailerLength = 4 + (sizeof kVersion - 1) + (sizeof kMarker - 1);

    // The bytes to append behind a host image of nHostSize bytes. Throws
    // std::runtime_error for an empty name or one with a path separator, or
    // when an offset or size would not fit in 32 bits.
    static std::vector<uint8_t> Build(const std::vector<CEntry>& entries, uint64_t nHostSize);
    // The 65 payload names in archive order; the program addresses entries by index.
    static std::vector<std::string> PayloadNames();
};
