/*
 * Builds the byte image of the appended archive. Each entry is deflated and laid down in turn with
 * its absolute offset recorded; the records, count, version and marker follow. PutU32 writes
 * little-endian and refuses anything past 32 bits, so an oversized archive throws rather than
 * wrapping. PayloadNames lists the fixed entry names: four numbered groups of sixteen around one
 * text file.
 */
#include "archive/ArchiveWriter.h"
#include <zlib.h>
#include <cstdio>
#include <stdexcept>

namespace {

const uint64_t kMaxU32 = 0xFFFFFFFFull;
const int kTexturesPerSet = 16;

struct CRecord {
    std::string name;
    uint32_t offset;
    uint32_t size; // uncompressed
    uint32_t compressed;
};

void PutU32(std::vector<uint8_t>& out, uint64_t v)
{
    if (v > kMaxU32)
        throw std::runtime_error("archive value does not fit in 32 bits");
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in)
{
    const uint8_t none = 0; // zlib wants a valid pointer even for empty input
    uLongf len = compressBound(uLong(in.size()));
    std::vector<uint8_t> out(len);
    const int rc =
        compress2(out.data(), &len, in.empty() ? &none : in.data(), uLong(in.size()), Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK)
        throw std::runtime_error("zlib compress2 failed: " + std::to_string(rc));
    // compress2 sets len to the bytes it actually wrote, so the buffer is cut down to the stream's
    // size.
    out.resize(len);
    return out;
}

void AddNumbered(std::vector<std::string>& names, const char* pszFormat)
{
    char buf[64];
    for (int i = 0; i < kTexturesPerSet; ++i) {
        // Numbers run 0000 to 0015; the longest name, DX9VCRainStopped0015.bmp, fits easily in the
        // 64-byte buffer.
        std::snprintf(buf, sizeof buf, pszFormat, i);
        names.push_back(buf);
    }
}

} // namespace

std::vector<std::string> CArchiveWriter::PayloadNames()
{
    std::vector<std::string> names;
    AddNumbered(names, "DX9VCRainMoving%04d.bmp");
    AddNumbered(names, "DX9VCRainStopped%04d.bmp");
    names.push_back("VCRainError.txt");
    AddNumbered(names, "VCRainMoving%04d.bmp");
    AddNumbered(names, "VCRainStopped%04d.bmp");
    return names;
}

std::vector<uint8_t> CArchiveWriter::Build(const std::vector<CEntry>& entries, uint64_t nHostSize)
{
    std::vector<uint8_t> out;
    std::vector<CRecord> records;
    for (const CEntry& e : entries) {
        if (e.name.empty() || e.name.find_first_of("/\\") != std::string::npos)
            throw std::runtime_error("bad entry name '" + e.name + "'");
        const std::vector<uint8_t> z = Deflate(e.data);
        // Offsets count from the start of the host file, so the first stream starts at nHostSize.
        const uint64_t offset = nHostSize + out.size();
        // 64-bit on every host, so the check means the same on a 32-bit one.
        const uint64_t size = e.data.size();
        if (offset + z.size() > kMaxU32 || size > kMaxU32)
            throw std::runtime_error("archive grows past 4 GiB at " + e.name);
        records.push_back({e.name, uint32_t(offset), uint32_t(size), uint32_t(z.size())});
        out.insert(out.end(), z.begin(), z.end());
    }
    for (const CRecord& r : records) {
        PutU32(out, r.offset);
        PutU32(out, r.size);
        PutU32(out, r.compressed);
        out.insert(out.end(), r.name.begin(), r.name.end());
        // The name's length comes after the name because the reader walks each record from its
        // end.
        PutU32(out, r.name.size());
    }
    PutU32(out, records.size());
    out.insert(out.end(), kVersion, kVersion + sizeof kVersion - 1);
    out.insert(out.end(), kMarker, kMarker + sizeof kMarker - 1);
    return out;
}
