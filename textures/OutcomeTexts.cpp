/*
 * Turns one texture outcome into the words the user reads: the kind of box to show, the box's
 * text, and the text for the error log. OutcomeTexts picks one wording per kind. The texture's and
 * backup's file names come from CTextureFiles, and the outcome's file path is used whole. The
 * repair's steps are the exception: they name only the last part of the path. Install and restore
 * failures describe their system code with CauseText. The repair's steps use the file-exception
 * cause sentence instead. DONE leaves every field empty, so nothing is shown or logged.
 */
#include "textures/OutcomeTexts.h"
#include "platform/SystemErrorText.h"
#include "textures/TextureFiles.h"
#include <cstdarg>

namespace {

// printf-style formatting into a new CString; every argument passed here is a C string, matching
// the %s conversions.
CString Formatted(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    CString text;
    text.FormatV(pszFormat, args);
    va_end(args);
    return text;
}

// The cause's sentence for a system error code, as the repair logs it.
CString SystemCauseText(DWORD dwError)
{
    // The code is first mapped to a file-exception cause, and that cause's sentence is returned,
    // so different codes that map to one cause read alike.
    return CFileException::CauseDescription(CFileException::OsErrorToException(static_cast<LONG>(dwError)));
}

CString NameOf(const CString& strPath)
{
    // Scans back to the last backslash: "C:\T\a.part" stops at index 4 and gives "a.part"; with no
    // backslash the index ends at -1 and the whole string is returned.
    int nSlash = strPath.GetLength() - 1;
    while (nSlash >= 0 && strPath.GetAt(nSlash) != '\\')
        --nSlash;
    return strPath.Mid(nSlash + 1);
}

} // namespace

CString CauseText(const CString& strFile, DWORD dwOsError)
{
    // For example "Cause: <system text> (C:\Sim\Texture\x.bmp)", with the system's line first and
    // the file in brackets.
    return Formatted("Cause: %s (%s)", SystemErrorLine(dwOsError).GetString(), strFile.GetString());
}

SOutcomeTexts OutcomeTexts(const STextureOutcome& outcome)
{
    // The folder is empty because only the bare file names are wanted: TextureName adds ".bmp" and
    // BackupName adds ".bak" to the base name.
    const CTextureFiles files("", outcome.strTexture);
    const CString strTexture = files.TextureName();
    const CString strBackup = files.BackupName();
    // These pointers stay valid because the CStrings they point into live until the function
    // returns.
    const char* pszTexture = strTexture.GetString();
    const char* pszBackup = strBackup.GetString();
    const char* pszFile = outcome.strFile.GetString();
    SOutcomeTexts texts;
    switch (outcome.kind) {
    case STextureOutcome::DONE:
        break;
    case STextureOutcome::TEXTURE_MISSING:
        texts.strLog = Formatted("The file %s is not in the Flight Simulator X\\Texture folder.\n"
                                 "Cannot format VC rain textures.",
                                 pszTexture);
        break;
    case STextureOutcome::BACKUP_NOT_MADE:
        texts.strLog = Formatted("Could not create backup file for %s\n", pszTexture);
        break;
    case STextureOutcome::UNPACK_FAILED:
        // The line after it says why, as the system put it.
        texts.strLog = Formatted("Could not unpack %s\n%s\n", outcome.strEntry.GetString(),
                                 CauseText(outcome.strFile, outcome.dwOsError).GetString());
        break;
    case STextureOutcome::RENAME_FAILED:
        texts.strLog = Formatted("Could not rename %s \n", pszFile);
        break;
    case STextureOutcome::FILE_ERROR:
        // Shown at once, then logged as it was shown.
        texts.box = SOutcomeTexts::BOX_EXCLAMATION;
        // The box text is also copied to the log, so the log holds exactly what was shown.
        texts.strBox = Formatted("The operation could not occur due to a file error in %s due to error %s", pszFile,
                                 CFileException::CauseDescription(outcome.nCause).GetString());
        texts.strLog = texts.strBox;
        break;
    case STextureOutcome::RESTORE_FILE_ERROR:
        // The box a file error escaping the restore would have brought; the log line follows.
        texts.box = SOutcomeTexts::BOX_STOP;
        // Falls through on purpose, so a file error in the restore also gets the restore failure's
        // log line.
        texts.strBox = CFileException::MessageFor(outcome.nCause, outcome.strFile);
        [[fallthrough]];
    case STextureOutcome::RESTORE_FAILED:
        texts.strLog = Formatted("Could not restore %s.bmp. %s\n", outcome.strTexture.GetString(),
                                 CauseText(outcome.strFile, outcome.dwOsError).GetString());
        break;
    case STextureOutcome::PARTIAL_DELETED:
        texts.strLog = Formatted("Repair: deleted %s, an unfinished file of an interrupted switch.\n",
                                 NameOf(outcome.strFile).GetString());
        break;
    case STextureOutcome::PARTIAL_NOT_DELETED:
        texts.strLog = Formatted("Repair: could not delete %s, an unfinished file of an interrupted switch: %s\n",
                                 NameOf(outcome.strFile).GetString(), SystemCauseText(outcome.dwOsError).GetString());
        break;
    case STextureOutcome::BACKUP_MOVED_BACK:
        texts.strLog = Formatted("Repair: %s was missing; its backup %s was moved back to its name.\n", pszTexture,
                                 pszBackup);
        break;
    case STextureOutcome::BACKUP_NOT_MOVED_BACK:
        texts.strLog = Formatted("Repair: %s is missing, and its backup %s could not be moved back: %s\n", pszTexture,
                                 pszBackup, SystemCauseText(outcome.dwOsError).GetString());
        break;
    case STextureOutcome::BACKUP_KEPT:
        texts.strLog = Formatted("Repair: %s was left as it is: it holds neither set's %s and may be your own file.\n",
                                 pszBackup, pszTexture);
        break;
    case STextureOutcome::DX10_BACKUP_DELETED:
    case STextureOutcome::DX9_BACKUP_DELETED:
        // One wording serves both kinds; the set's name is chosen from the kind.
        texts.strLog = Formatted("Repair: deleted the leftover backup %s, a copy of the %s texture %s.\n", pszBackup,
                                 outcome.kind == STextureOutcome::DX10_BACKUP_DELETED ? "DX 10" : "DX 9", pszTexture);
        break;
    case STextureOutcome::BACKUP_NOT_DELETED:
        texts.strLog = Formatted("Repair: could not delete the leftover backup %s: %s\n", pszBackup,
                                 SystemCauseText(outcome.dwOsError).GetString());
        break;
    }
    // For DONE this is the default value: no box and empty texts.
    return texts;
}
