#include "textures/ErrorLog.h"
#include "framework/File.h"
#include "framework/FileException.h"
#include "framework/ProgramPath.h"
#include "platform/Paths.h"
#include "platform/SystemErrorText.h"

namespace {

// Month names of the neutral locale, whatever the user's own locale says.
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// "%B %d, %Y" of the given local time, always in English.
CString EnglishDate(const SYSTEMTIME& time)
{
    const int nMonth = (time.wMonth >= 1 && time.wMonth <= 12) ? time.wMonth - 1 : 0;
    CString text;
    text.Format("%s %02u, %04u", kMonthNames[nMonth], static_cast<unsigned>(time.wDay),
                static_cast<unsigned>(time.wYear));
    return text;
}

// The running program's full path with every "Varnelix.exe" taken out:
// its folder under the usual name, the whole path under any other.
CString ProgramPathWithoutVarnelixExe()
{
    CString path = GetProgramFilePath();
    path.Replace("Varnelix.exe", "");
    return path;
}

void WriteText(CFile& file, const CString& text)
{
    file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
}

} // namespace

CErrorLog::CErrorLog(const CString& strSimFolder) : m_strSimFolder(strSimFolder)
{
}

CString CErrorLog::GetPath() const
{
    if (!m_strSimFolder.IsEmpty())
        return AddBackslash(m_strSimFolder) + "VCRainError.txt";
    return GetProgramFolder() + "VCRainError.txt";
}

std::optional<DWORD> CErrorLog::Append(const CString& strMessage, bool bWithHeader) const
{
    const CString strLogPath = GetPath();
    SYSTEMTIME now;
    ::GetLocalTime(&now);

    try {
        CFile log(strLogPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone |
                                  CFile::typeText);
        log.SeekToEnd();
        WriteText(log, strMessage);
        if (bWithHeader) {
            CString line;
            line.Format("\n\t\t\tCREATED %s\n", EnglishDate(now).GetString());
            WriteText(log, line);
            line.Format("This file executed in: %s\n", ProgramPathWithoutVarnelixExe().GetString());
            WriteText(log, line);
            line.Format("Path to FS X: %s\n\n", m_strSimFolder.GetString());
            WriteText(log, line);
        }
        log.Close();
    } catch (const CFileException& e) {
        // The code the failing call left behind; the exception keeps a copy of it.
        return e.m_lOsError >= 0 ? static_cast<DWORD>(e.m_lOsError) : ::GetLastError();
    }
    return std::nullopt;
}

CString CErrorLog::FailureText(DWORD dwError)
{
    CString text;
    // The system's text whole, as it gives it.
    text.Format("Failed with error %d: %s", static_cast<int>(dwError), SystemErrorText(dwError).GetString());
    return text;
}
