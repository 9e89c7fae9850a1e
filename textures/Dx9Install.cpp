#include "textures/TexturePaths.h"
#include "ui/SwitcherDlg.h"

namespace {

// Often enough for a smooth bar and a window that answers at once.
const DWORD kPumpIntervalMs = 15;

// The names one texture passes through while it is replaced.
struct CTextureFiles
{
    CString strTexture;   // T + b + ".bmp"
    CString strBackup;    // T + b + ".bak"
    CString strEntry;     // p + b + ".bmp", the archive entry
    CString strExtracted; // T + p + b + ".bmp"
};

// Puts the texture back after a failed replacement: drops what the
// extraction left under the entry's name, then moves the backup home.
// Never throws: it runs while a failure is already being handled, and a
// backup that cannot move stays on disk under its own name.
void RestoreBackup(const CTextureFiles& files)
{
    if (files.strExtracted != files.strTexture)
        ::DeleteFileA(files.strExtracted); // a folder of that name is not ours and stays
    ::MoveFileA(files.strBackup, files.strTexture);
}

} // namespace

CString CSwitcherDlg::FileErrorCauseText(int nCause)
{
    static const char* const kTexts[] = {
        "No error occurred.",
        "An unspecified error occurred.",
        "The file could not be located.",
        "All or part of the path is invalid.",
        "The permitted number of open files was exceeded.",
        "The file could not be accessed.",
        "There was an attempt to use an invalid file handle.",
        "The current working directory cannot be removed.",
        "There are no more directory entries.",
        "There was an error trying to set the file pointer.",
        "There was a hardware error.",
        "SHARE.EXE was not loaded, or a shared region was locked.",
        "There was an attempt to lock a region that was already locked.",
        "The disk is full.",
        "The end of file was reached.",
    };
    const int nCount = static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0]));
    if (nCause < 0 || nCause >= nCount)
        nCause = CFileException::genericException;
    return kTexts[nCause];
}

void CSwitcherDlg::OnDx9()
{
    if (!CanStartSwitch())
        return;
    BeginSwitch();
    m_status.ShowWindow(SW_HIDE);
    UpdateTexts();

    bool bAllFormatted = true;
    for (int i = 0; i < kTexturePairs && bAllFormatted; ++i) {
        bAllFormatted = FormatTextureToDx9(g_strMoving[i], "DX9");
        if (bAllFormatted)
            bAllFormatted = FormatTextureToDx9(g_strStopped[i], "DX9");
        m_progress.StepIt();
    }

    EndSwitch(bAllFormatted, "All VC rain textures successfully formatted to DX 9",
              "Unable to format VC rain textures to DX 9");
}

bool CSwitcherDlg::FormatTextureToDx9(const CString& strBaseName, const CString& strPrefix)
{
    const CString strFolder = TextureFolderOf(m_strFsxPath);
    CTextureFiles files;
    files.strTexture = strFolder + strBaseName + ".bmp";
    files.strBackup = strFolder + strBaseName + ".bak";
    files.strEntry = strPrefix + strBaseName + ".bmp";
    files.strExtracted = strFolder + files.strEntry;

    // True from the moment the texture lives only in its backup until the
    // new texture stands in its place: a failure then must move it back.
    bool bOnlyInBackup = false;
    CString strMessage;
    try {
        if (!FileExists(files.strTexture)) {
            strMessage.Format("The file %s is not in the Flight Simulator X\\Texture folder.\n"
                              "Cannot format VC rain textures.",
                              files.strEntry.GetString());
            AppendErrorLog(strMessage);
            return false;
        }

        CFile::Rename(files.strTexture, files.strBackup);
        if (!FileExists(files.strBackup) || FileExists(files.strTexture)) {
            strMessage.Format("Could not create backup file for %s\n", files.strEntry.GetString());
            AppendErrorLog(strMessage);
            return false;
        }
        bOnlyInBackup = true;

        if (m_archive.ExtractMatching(strFolder, files.strEntry, &CSwitcherDlg::OnExtractProgress,
                                      reinterpret_cast<UINT_PTR>(this)) != ARC_OK) {
            RestoreBackup(files);
            strMessage.Format("Could not unpack %s\n", files.strEntry.GetString());
            AppendErrorLog(strMessage);
            return false;
        }

        if (files.strExtracted != files.strTexture)
            CFile::Rename(files.strExtracted, files.strTexture);
        if (!FileExists(files.strTexture)) {
            RestoreBackup(files);
            strMessage.Format("Could not rename %s \n", files.strTexture.GetString());
            AppendErrorLog(strMessage);
            return false;
        }
        bOnlyInBackup = false;

        CFile::Remove(files.strBackup);
        return true;
    } catch (const CFileException& e) {
        if (bOnlyInBackup)
            RestoreBackup(files);
        strMessage.Format("The operation could not occur due to a file error in %s due to error %s",
                          e.m_strFileName.GetString(), FileErrorCauseText(e.m_cause).GetString());
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        AppendErrorLog(strMessage);
        return false;
    } catch (...) {
        // Not ours to report, but the texture must not stay in its backup.
        if (bOnlyInBackup)
            RestoreBackup(files);
        throw;
    }
}

void CSwitcherDlg::OnExtractProgress(int nEvent, void* pData, UINT_PTR nUserData)
{
    // Keeps the dialog painted and the bar moving while files are written.
    // Events come every 4 KB inflated and every entry, far more often than a
    // screen can show, and each pass over the queue (and each repaint it
    // brings) costs a round trip to the system: the queue is emptied at most
    // every few milliseconds, which still answers the user at once.
    CSwitcherDlg* pDlg = reinterpret_cast<CSwitcherDlg*>(nUserData);
    const DWORD dwNow = pDlg ? pDlg->m_clock() : 0;
    if (!pDlg || dwNow - pDlg->m_dwLastPump >= kPumpIntervalMs) {
        if (pDlg)
            pDlg->m_dwLastPump = dwNow;
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    if (nEvent != ARCEVT_FILE_BEGIN)
        return;

    const CArchiveEntry* pEntry = static_cast<const CArchiveEntry*>(pData);
    if (!pDlg || !pEntry)
        return;
    const CString strName = pEntry->GetName();
    CString strText;
    if (strName != "VCRainError.txt")
        strText = "Installing " + (strName.GetLength() > 100 ? strName.Right(100) : strName);
    pDlg->ShowStatusText(strText);
}

void CSwitcherDlg::ShowStatusText(const CString& strText)
{
    if (!m_status.IsWindowVisible()) {
        m_status.SetWindowText(strText);
        m_status.ShowWindow(SW_SHOW);
        return;
    }
    // The line is transparent: the picture behind it must be drawn again
    // before the new text, or the old text shows through. Marking that strip
    // does what hiding and showing the line would; picture and text are
    // painted with the next pass over the message queue, once for any
    // number of texts.
    m_status.SetTextForNextPaint(strText);
    RECT rc;
    ::GetWindowRect(m_status.m_hWnd, &rc);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    RedrawWindow(&rc, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
