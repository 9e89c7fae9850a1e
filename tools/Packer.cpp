// packer HOST_EXE PAYLOAD_DIR OUT_EXE
//     Copies HOST_EXE to OUT_EXE and appends the texture archive built from the
//     65 payload files in PAYLOAD_DIR (a missing file is an error).
// packer --list FILE
//     Reads the archive back from the end of FILE, inflates every entry and
//     prints "index name uncompressed compressed offset"; exits non-zero on any
//     inconsistency.
// The archive itself is written by CArchiveWriter (archive/ArchiveWriter.h).
#include "archive/ArchiveWriter.h"

#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using CEntry = CArchiveWriter::CEntry;

// Both are char arrays, so sizeof counts the terminating NUL. The archive does not store that NUL,
// hence the minus one.
const size_t kVersionLen = sizeof CArchiveWriter::kVersion - 1;
const size_t kMarkerLen = sizeof CArchiveWriter::kMarker - 1;

// One directory entry as read back. offset counts from the start of the whole file, host
// executable included.
struct CRecord {
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;        // uncompressed
    uint32_t compressed = 0;
};

// Little-endian 32-bit read. The caller must ensure that at + 4 does not exceed b.size().
uint32_t GetU32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Only the trailing marker is compared. The kTrailerLength check keeps that memcmp inside the
// buffer.
bool HasArchive(const std::vector<uint8_t>& file) {
    return file.size() >= CArchiveWriter::kTrailerLength &&
           std::memcmp(&file[file.size() - kMarkerLen], CArchiveWriter::kMarker, kMarkerLen) == 0;
}

// Reads the directory back from the end of file and inflates every entry.
// Returns false with a reason on the first inconsistency. The packer's own
// check of what it wrote: the program's reader (CInstallerArchive) is Win32
// and does not run on the build machine.
bool ParseArchive(const std::vector<uint8_t>& file, std::vector<CRecord>& records, std::string& error) {
    records.clear();
    if (!HasArchive(file)) {
        error = "no archive marker at the end of the file";
        return false;
    }
    // The trailer reads, from the end backwards: marker, version string, then a u32 record count.
    const size_t versionAt = file.size() - kMarkerLen - kVersionLen;
    if (std::memcmp(&file[versionAt], CArchiveWriter::kVersion, kVersionLen) != 0) {
        error = "unknown archive version";
        return false;
    }
    const uint32_t count = GetU32(file, versionAt - 4);
    size_t pos = versionAt - 4;  // records end here; walk them backwards
    std::vector<CRecord> reversed;
    // Each record is stored as offset, size, compressed (u32 each), name bytes, then the name
    // length as a u32. Reading from the end therefore meets the length first, and the records come
    // out in reverse order.
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t index = count - 1 - k;
        // Guards the length read below against walking before byte 0 when count is larger than the
        // file can hold.
        if (pos < 4) {
            error = "directory runs off the start of the file at record " + std::to_string(index);
            return false;
        }
        const uint32_t nameLen = GetU32(file, pos - 4);
        // A name must be 1 to 260 bytes and leave room for the 12 fixed bytes before it. This also
        // keeps nameAt - 12 from wrapping below zero.
        if (nameLen == 0 || nameLen > 260 || pos - 4 < size_t(nameLen) + 12) {
            error = "bad name length " + std::to_string(nameLen) + " in record " + std::to_string(index);
            return false;
        }
        CRecord r;
        const size_t nameAt = pos - 4 - nameLen;
        r.name.assign(reinterpret_cast<const char*>(&file[nameAt]), nameLen);
        // The explicit length 3 keeps the NUL inside the search set, where a plain literal would
        // end at it. Names holding '/', '\\' or NUL are rejected, so each name is a single path
        // component.
        if (r.name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
            error = "bad name in record " + std::to_string(index);
            return false;
        }
        r.offset = GetU32(file, nameAt - 12);
        r.size = GetU32(file, nameAt - 8);
        r.compressed = GetU32(file, nameAt - 4);
        pos = nameAt - 12;
        reversed.push_back(r);
    }
    // Restores file order, so records[0] is the first entry written.
    records.assign(reversed.rbegin(), reversed.rend());

    // Entries lie back to back and end where the directory starts.
    const size_t directoryAt = pos;
    // Entries must be contiguous: each ends where the next begins, and the last ends at the
    // directory. The 64-bit sum keeps offset + compressed from wrapping.
    for (size_t i = 0; i < records.size(); ++i) {
        const CRecord& r = records[i];
        const uint64_t end = uint64_t(r.offset) + r.compressed;
        const uint64_t expectedEnd = i + 1 < records.size() ? records[i + 1].offset : directoryAt;
        if (end != expectedEnd) {
            error = "entry " + std::to_string(i) + " (" + r.name + ") ends at " + std::to_string(end) +
                    " but the next item starts at " + std::to_string(expectedEnd);
            return false;
        }
        // 0x78 0x9C is the zlib header for default compression. Because end matched a position
        // inside the file above, both header bytes are in range once compressed is at least 2.
        if (r.compressed < 2 || file[r.offset] != 0x78 || file[r.offset + 1] != 0x9C) {
            error = "entry " + std::to_string(i) + " (" + r.name + ") is not a default zlib stream";
            return false;
        }
        // One spare byte keeps the buffer non-empty for a zero-size entry and leaves room for
        // output beyond r.size to show up in outLen.
        std::vector<uint8_t> out(size_t(r.size) + 1);
        uLongf outLen = uLongf(out.size());
        uLong inLen = r.compressed;
        // uncompress2 sets inLen to the bytes it consumed. Any stray bytes after the stream
        // therefore show up as inLen != compressed.
        const int rc = uncompress2(out.data(), &outLen, &file[r.offset], &inLen);
        if (rc != Z_OK || outLen != r.size || inLen != r.compressed) {
            error = "entry " + std::to_string(i) + " (" + r.name + ") does not inflate to " + std::to_string(r.size) +
                    " bytes from exactly " + std::to_string(r.compressed) + " (zlib " + std::to_string(rc) + ", got " +
                    std::to_string(outLen) + " bytes from " + std::to_string(inLen) + ")";
            return false;
        }
    }
    return true;
}

// Reads the whole file in 64 KiB chunks until fread returns 0. ferror then separates a read
// failure from a normal end of file.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    out.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

// Exits with 1 on the first read or parse error. Otherwise it prints one line per entry, in
// directory order, and returns 0.
int List(const std::string& path) {
    std::vector<uint8_t> file;
    std::string error;
    std::vector<CRecord> records;
    if (!ReadFile(path, file, error) || !ParseArchive(file, records, error)) {
        std::fprintf(stderr, "packer: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        std::printf("%zu %s %u %u %u\n", i, records[i].name.c_str(), records[i].size, records[i].compressed,
                    records[i].offset);
    }
    return 0;
}

// Builds the packed executable in memory: the host bytes followed by the archive. It verifies the
// result by parsing it back, and only then writes it out. Each failure prints a message and
// returns 1.
int Pack(const std::string& hostPath, const std::string& payloadDir, const std::string& outPath) {
    std::string error;
    std::vector<uint8_t> image;
    if (!ReadFile(hostPath, image, error)) {
        std::fprintf(stderr, "packer: %s\n", error.c_str());
        return 1;
    }
    // Refusing a host that already ends in the marker keeps a second archive from being stacked
    // after the first.
    if (HasArchive(image)) {
        std::fprintf(stderr, "packer: %s already carries an archive; pass the bare host executable\n",
                     hostPath.c_str());
        return 1;
    }
    std::vector<CEntry> entries;
    // PayloadNames fixes both the set of files and their order in the directory. Any unreadable
    // file aborts the pack.
    for (const std::string& name : CArchiveWriter::PayloadNames()) {
        CEntry e;
        e.name = name;
        if (!ReadFile(payloadDir + "/" + name, e.data, error)) {
            std::fprintf(stderr, "packer: missing payload file: %s\n", error.c_str());
            return 1;
        }
        entries.push_back(std::move(e));
    }

    try {
        // Build receives the host size as the base, so the entry offsets it stores point into the
        // combined file.
        const std::vector<uint8_t> archive = CArchiveWriter::Build(entries, image.size());
        image.insert(image.end(), archive.begin(), archive.end());
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "packer: %s\n", ex.what());
        return 1;
    }
    // Read our own output back before anyone ships it.
    std::vector<CRecord> records;
    // The self-check also compares record counts. A valid archive with the wrong number of entries
    // therefore still fails.
    if (!ParseArchive(image, records, error) || records.size() != entries.size()) {
        std::fprintf(stderr, "packer: self-check failed: %s\n", error.c_str());
        return 1;
    }

    // Temp file next to the target, then rename: never a half-written exe.
    const std::string tmp = outPath + ".tmp" + std::to_string(long(getpid()));
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "packer: cannot create %s: %s\n", tmp.c_str(), std::strerror(errno));
        return 1;
    }
    const bool written = std::fwrite(image.data(), 1, image.size(), f) == image.size();
    const bool closed = std::fclose(f) == 0;
    struct stat st;
    // Copies the permission bits from the host, so an executable host gives an executable output.
    // If stat fails, the temp file keeps its default mode.
    if (stat(hostPath.c_str(), &st) == 0) chmod(tmp.c_str(), st.st_mode & 07777);
    // Any failed write, close or rename leaves outPath untouched and removes the temp file.
    if (!written || !closed || std::rename(tmp.c_str(), outPath.c_str()) != 0) {
        std::fprintf(stderr, "packer: cannot write %s: %s\n", outPath.c_str(), std::strerror(errno));
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

// Accepts either --list FILE, or three paths whose first does not start with '-'. Anything else
// prints usage and returns 2.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--list") == 0) return List(argv[2]);
    if (argc == 4 && argv[1][0] != '-') return Pack(argv[1], argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: packer HOST_EXE PAYLOAD_DIR OUT_EXE\n"
                 "       packer --list FILE\n");
    return 2;
}
