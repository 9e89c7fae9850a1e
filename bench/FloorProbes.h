#pragma once
#include "bench/TextureSets.h"

// What a switch cannot do without, timed in seconds.

// The least any switch must do: each entry's stream read and inflated with
// one call each, written with one WriteFile into an empty folder.
double TimeBaseline(const CString& strExe, const std::vector<const CEntryInfo*>& entries, const CString& strFolder);

// The DX 9 install's on-disk states per texture, in its order: the texture
// looked at, moved to its backup, both looked at; the entry written through
// its partial file under the DX9 name, renamed to the texture, the texture
// looked at, the backup deleted. The directory is read once, the archive
// opened once.
double TimeDx9Probe(const CString& strExe, const CSets& sets, const CString& strTextures);

// The DX 10 restore's on-disk states per texture: its own entry written
// through its partial file over the texture. Directory read once, archive
// opened once.
double TimeDx10Probe(const CString& strExe, const CSets& sets, const CString& strTextures);
