#pragma once
#include "framework/FileException.h"
#include "framework/String.h"

// What one step of a switch or of the start's repair came to, for one
// texture or one file of the texture folder: what happened, on which file,
// with which system code. A value; the words the user reads for it are made
// in one place (OutcomeTexts).
struct STextureOutcome
{
    enum EKind {
        DONE, // nothing to tell

        // One texture of the DX 9 install.
        TEXTURE_MISSING, // the texture (strFile) is not in the folder
        BACKUP_NOT_MADE, // after the move the backup (strFile) is missing, or the texture is still there
        UNPACK_FAILED,   // the extraction of strEntry failed: strFile and dwOsError say why
        RENAME_FAILED,   // the new texture is not under its name (strFile) after the rename
        FILE_ERROR,      // a file error (nCause) on strFile, which may be empty

        // One texture of the DX 10 restore.
        RESTORE_FAILED,     // its entry was not written: strFile and dwOsError say why
        RESTORE_FILE_ERROR, // a file error (nCause) on strFile ended the restore

        // The start's repair; strFile is the file it acted on.
        PARTIAL_DELETED,       // an unfinished file of an interrupted switch
        PARTIAL_NOT_DELETED,   // ... that could not be deleted (dwOsError)
        BACKUP_MOVED_BACK,     // the texture was missing; its backup took its name
        BACKUP_NOT_MOVED_BACK, // ... but the move failed (dwOsError)
        BACKUP_KEPT,           // it holds neither set's texture: perhaps the user's own file
        DX10_BACKUP_DELETED,   // a leftover copy of the texture's DX 10 entry
        DX9_BACKUP_DELETED,    // a leftover copy of the texture's DX 9 entry
        BACKUP_NOT_DELETED,    // a leftover copy that could not be deleted (dwOsError)
    };

    EKind kind = DONE;
    CString strTexture; // base name of the texture, without extension; empty for a file of no texture
    CString strFile;
    CString strEntry;                  // the archive entry of a failed extraction
    DWORD dwOsError = ERROR_SUCCESS;   // the system's code, where a system call failed
    int nCause = CFileException::none; // the cause of a file error

    bool IsDone() const { return kind == DONE; }
};
