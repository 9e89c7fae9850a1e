#include "ui/SwitcherDlg.h"
#include "framework/ProgramPath.h"
#include "platform/Paths.h"
#include "textures/ErrorLog.h"
#include "textures/OutcomeTexts.h"
#include "textures/TexturePaths.h"
#include "textures/TextureRepair.h"
#include "textures/TextureSwitcher.h"
#include "ui/DialogSwitchObserver.h"
#include "ui/SplashPicture.h"

namespace {

const COLORREF kBarColour = RGB(61, 76, 126);
// Written at every start for the simulator's aircraft loader.
const DWORD kLoadBehavior = 88;

const char kLoadBehaviorKey[] = "Software\\Classes\\KVX.installer\\FS9.Aircraft";
const char kFs9Key[] = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0";
const char kLogTitle[] = "\t\t\tVC RAIN TEXTURES ERROR LOG";
const char kFailedHeading[] = "THIS INSTALLER HAS FAILED TO INITIALIZE!";
const char kFailedAdvice[] =
    "This is most likely due to an incomplete or corrupt file download, or due to the problem(s) listed in the "
    "previous error message.  We recommend you download the file again.";

} // namespace

BEGIN_MESSAGE_MAP(CSwitcherDlg, CBackgroundDialog)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_DX10, OnDx10)
    ON_BN_CLICKED(IDC_DX9, OnDx9)
END_MESSAGE_MAP()

CSwitcherDlg::CSwitcherDlg(CWnd* pParent) : CSwitcherDlg(GetProgramFilePath(), ByteSourceOpener(), pParent) {}

CSwitcherDlg::CSwitcherDlg(const CString& strArchivePath, ByteSourceOpener opener, CWnd* pParent)
    : CBackgroundDialog(IDD_SWITCHER_DIALOG, pParent), m_archive(strArchivePath, std::move(opener))
{
    m_hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

CSwitcherDlg::~CSwitcherDlg() = default;

void CSwitcherDlg::DoDataExchange(CDataExchange* pDX)
{
    CBackgroundDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DX9, m_btnDx9);
    DDX_Control(pDX, IDC_STATUS, m_status);
    DDX_Control(pDX, IDC_INSTRUCTIONS, m_instructions);
    DDX_Control(pDX, IDC_INSTALL_INTRO, m_installIntro);
    DDX_Control(pDX, IDC_INTRO, m_intro);
    DDX_Control(pDX, IDC_DX10, m_btnDx10);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

CString CSwitcherDlg::FindSimFolder(const CString& strKey, const CString& strValueName, int nVersion)
{
    return CSimFolderLocator::FolderWithMarker(m_registry.GetStringValue(HKEY_LOCAL_MACHINE, strKey, strValueName),
                                               nVersion);
}

CString CSwitcherDlg::TextureFolder() const
{
    return TextureFolderOf(m_strFsxPath);
}

CString CSwitcherDlg::LogFilePath() const
{
    return CErrorLog(m_strFsxPath).GetPath();
}

void CSwitcherDlg::AppendErrorLog(const CString& strMessage)
{
    // The log tells its failure; the user is shown it, and the caller goes on.
    const std::optional<DWORD> failure = CErrorLog(m_strFsxPath).Append(strMessage, !m_bLogHeaderWritten);
    if (failure)
        AfxMessageBox(CErrorLog::FailureText(*failure), MB_OK | MB_ICONEXCLAMATION);
}

BOOL CSwitcherDlg::OnInitDialog()
{
    CBackgroundDialog::OnInitDialog();

    // The small icon first: under Wine a big one set while there is no small
    // one is copied at once into a small one (about 30 requests to the
    // server), which the small icon would then replace.
    SetIcon(m_hIcon, FALSE);
    SetIcon(m_hIcon, TRUE);

    // Neither answer is used: a failure here changes nothing for the user.
    m_registry.SetDWordValue(HKEY_LOCAL_MACHINE, kLoadBehaviorKey, "LoadBehavior", kLoadBehavior);
    FindSimFolder(kFs9Key, "EXE Path", FS9_VERSION);

    SetBackgroundMode(BKMODE_STRETCH);
    SetBackgroundBitmap(IDB_BACKGROUND);

    m_status.ShowWindow(SW_HIDE);
    m_stages.Reset();
    m_bLogHeaderWritten = false;
    m_progress.SetBarColour(kBarColour);

    // Only a damaged trailer is reported here; a file that will not open or
    // an empty directory lets the switches fail and say so later.
    int result = m_archive.ReadDirectory(m_archive.GetArchivePath());
    if (result == ARC_BAD_TRAILER) {
        MessageBox("The byte count for the internal archive of this installer is incomplete.\n\n"
                   "The most likely cause is an incomplete file download.",
                   "Installation cannot proceed!", MB_OK | MB_ICONSTOP);
        ShowArchiveFailure();
    } else {
        StartFreshErrorLog();
        // The fresh log has its header (or could not be reset): the repair's
        // lines follow it, with no header of their own.
        m_bLogHeaderWritten = true;
        RepairTextures();
        m_stages.Ready();
    }

    UpdateData(FALSE);
    m_bLogHeaderWritten = true;
    return TRUE;
}

void CSwitcherDlg::StartFreshErrorLog()
{
    // The archive's log entry is empty: extracting it truncates the old log.
    if (m_archive.ExtractMatching(m_strFsxPath, "VCRainError.txt", &CSwitcherDlg::OnExtractProgress,
                                  reinterpret_cast<UINT_PTR>(this)) == ARC_OK)
        AppendErrorLog(kLogTitle);
}

void CSwitcherDlg::RepairTextures()
{
    // What an interrupted switch left is put right before the scan looks.
    CTextureRepair repair(m_archive, TextureFolder());
    for (const STextureOutcome& step : repair.Run().steps)
        Tell(step);
}

void CSwitcherDlg::Tell(const STextureOutcome& outcome)
{
    const SOutcomeTexts texts = OutcomeTexts(outcome);
    if (texts.box == SOutcomeTexts::BOX_EXCLAMATION)
        AfxMessageBox(texts.strBox, MB_OK | MB_ICONEXCLAMATION);
    else if (texts.box == SOutcomeTexts::BOX_STOP)
        AfxMessageBox(texts.strBox, MB_ICONSTOP);
    if (!texts.strLog.IsEmpty())
        AppendErrorLog(texts.strLog);
}

void CSwitcherDlg::TellFailure(const SSwitchOutcome& outcome)
{
    if (outcome.bSucceeded)
        return;
    // The box stands over the line's newest text and the bar as they are.
    PaintSwitchPass();
    Tell(outcome.failure);
    // The bar steps for the pair the switch failed in too, after its box.
    m_progress.StepIt();
}

void CSwitcherDlg::ShowArchiveFailure()
{
    m_stages.ArchiveFailed();
    m_btnDx10.ShowWindow(SW_HIDE);
    m_btnDx9.ShowWindow(SW_HIDE);
    m_progress.ShowWindow(SW_HIDE);
    m_strIntroText.Empty();
    m_strInstallIntroTxt = kFailedHeading;
    m_strInstructions = " ";
    CString entry;
    entry.Format("%s\n%s\n%s\n\n", m_strIntroText.GetString(), kFailedAdvice, kFailedHeading);
    AppendErrorLog(entry);
    ShowTexts();
}

int CSwitcherDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CBackgroundDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    CSplashPicture::ShowSplashPicture(this);
    SetTimer(kStageTimerId, kStagePeriodMs, nullptr);
    return 0;
}

void CSwitcherDlg::OnTimer(UINT_PTR nIDEvent)
{
    switch (m_stages.TickAction()) {
    case CStageMachine::TICK_WELCOME:
        UpdateTexts();
        m_stages.WelcomeShown();
        break;
    case CStageMachine::TICK_SCAN:
        ScanTextureState();
        break;
    case CStageMachine::TICK_NOTHING:
        break;
    }
    CBackgroundDialog::OnTimer(nIDEvent);
}

void CSwitcherDlg::ScanTextureState()
{
    const CString strFolder = TextureFolderOf(m_strFsxPath);
    m_stages.ScanBegins();

    ReadyProgressBar();
    m_status.SetWindowText("Scanning Files...");

    // All 32 textures are measured, one bar step per pair. A file that will
    // not open raises a file error that ends the scan here; the window
    // procedure reports it, and the bar and status line stay as they are.
    CDialogSwitchObserver observer(*this);
    CTextureSwitcher switcher(m_archive, strFolder, observer);
    const CTextureSwitcher::ETextureSet set = switcher.Scan();

    m_progress.ShowWindow(SW_HIDE);
    m_status.SetWindowText("");
    m_status.ShowWindow(SW_HIDE);

    m_status.SetWindowText(CTextureSwitcher::VerdictText(set));
    m_status.ShowWindow(SW_SHOW);
    m_btnDx10.ShowWindow(SW_SHOW);
    m_btnDx9.ShowWindow(SW_SHOW);
}

void CSwitcherDlg::OnDx9()
{
    if (!m_stages.CanStartSwitch())
        return;
    const CRunningFlag running = m_stages.BeginSwitch();
    BeginSwitch();
    HideUntilNextPaint(m_status);
    UpdateTexts();

    CDialogSwitchObserver observer(*this);
    CTextureSwitcher switcher(m_archive, TextureFolder(), observer);
    const SSwitchOutcome outcome = switcher.InstallDx9();
    TellFailure(outcome);

    EndSwitch(outcome.bSucceeded, "All VC rain textures successfully formatted to DX 9",
              "Unable to format VC rain textures to DX 9");
}

bool CSwitcherDlg::FormatTextureToDx9(const CString& strBaseName, const CString& strPrefix)
{
    CDialogSwitchObserver observer(*this);
    CTextureSwitcher switcher(m_archive, TextureFolder(), observer);
    const STextureOutcome outcome = switcher.FormatTextureToDx9(strBaseName, strPrefix);
    Tell(outcome);
    return outcome.IsDone();
}

void CSwitcherDlg::OnDx10()
{
    if (!m_stages.CanStartSwitch())
        return;
    const CString strFolder = TextureFolderOf(m_strFsxPath);
    const CRunningFlag running = m_stages.BeginSwitch();
    BeginSwitch();
    UpdateTexts();
    m_stages.RestoreBegins();

    // A file error ends the run inside the engine; it is told in the
    // framework's box for its cause, then answered by the result box like
    // any failed extraction.
    CDialogSwitchObserver observer(*this);
    CTextureSwitcher switcher(m_archive, strFolder, observer);
    const SSwitchOutcome outcome = switcher.RestoreDx10();
    TellFailure(outcome);

    EndSwitch(outcome.bSucceeded, "All VC rain textures successfully formatted to DX 10",
              "Unable to format VC rain textures to DX 10");
}

CString CSwitcherDlg::FileErrorCauseText(int nCause)
{
    return CFileException::CauseDescription(nCause);
}

void CSwitcherDlg::OnExtractProgress(int nEvent, void* pData, UINT_PTR nUserData)
{
    // Keeps the dialog painted and the bar moving while files are written.
    CSwitcherDlg* pDlg = reinterpret_cast<CSwitcherDlg*>(nUserData);
    if (!pDlg) {
        // Nothing to paint: only the messages are let through.
        CPumpThrottle::PumpWaitingMessages();
        return;
    }
    CDialogSwitchObserver(*pDlg).OnArchiveEvent(nEvent, pData);
}

void CSwitcherDlg::ShowEntryName(const CString& strName)
{
    CString strText;
    if (strName != "VCRainError.txt")
        strText = "Installing " + (strName.GetLength() > 100 ? strName.Right(100) : strName);
    ShowStatusText(strText);
}

void CSwitcherDlg::UpdateTexts()
{
    if (m_nStage == STAGE_READY) {
        m_progress.ShowWindow(SW_HIDE);
        m_strIntroText = "Welcome to the Drizzlex utility for Flight Simulator X. This program is designed to "
                         "reformat your FS X VC rain textures to DX 9 format, and then back again to DX 10 as you "
                         "wish.";
        m_strInstallIntroTxt.Format("Flight Simulator X was found at:\n%s\nReady to format your %s",
                                    m_strFsxPath.GetString(), m_strItemName.GetString());
        m_strInstructions.Format("Press \"DX 10\" to install the original FS X %s textures or \"DX 9\" to install "
                                 "the DX 9 set.",
                                 m_strItemName.GetString());
    } else if (m_nStage == STAGE_SWITCHING) {
        HideUntilNextPaint(m_btnDx10);
        HideUntilNextPaint(m_btnDx9);
        m_strIntroText.Empty();
        m_strInstallIntroTxt.Format("Installation of the %s is in process.", m_strItemName.GetString());
        m_strInstructions.Empty();
    }
    ShowTexts();
}

void CSwitcherDlg::ShowTexts()
{
    // The statics are transparent: a visible one would draw its new text
    // at once over the old. Its text is stored unpainted and the strip
    // behind it marked instead, which paints as hiding and showing it would
    // without moving a window (each hide or show costs more than the paint).
    if (m_nStage == STAGE_SWITCHING) {
        // The start draws them itself with all else it changed: nothing to mark.
        StoreTextUnpainted(m_intro, m_strIntroText);
        StoreTextUnpainted(m_instructions, m_strInstructions);
        StoreTextUnpainted(m_installIntro, m_strInstallIntroTxt);
        UpdateData(FALSE);
        DrawSwitchStart();
    } else {
        ShowTextLater(m_intro, m_strIntroText);
        ShowTextLater(m_instructions, m_strInstructions);
        ShowTextLater(m_installIntro, m_strInstallIntroTxt);
        UpdateData(FALSE);
    }
    PaintUncovered();
}

void CSwitcherDlg::DrawSwitchStart()
{
    // Everything the start changed, drawn as one copy instead of the
    // dialog's paint and one more paint for each text and the bar: the
    // texts, the picture where the start hid a control, the bar's first face.
    std::vector<CWnd*> changed = {&m_intro, &m_instructions, &m_installIntro};
    for (CWnd* pControl : std::vector<CWnd*>{&m_status, &m_btnDx10, &m_btnDx9})
        if (!pControl->IsWindowVisible())
            changed.push_back(pControl);
    DrawAtOnce(changed, IsBarFaceWaiting(), true);
}

bool CSwitcherDlg::IsBarFaceWaiting() const
{
    return !m_progress.IsFaceCurrent() && m_progress.IsWindowVisible();
}

void CSwitcherDlg::ShowTextLater(CWnd& control, const CString& strText)
{
    if (!StoreTextUnpainted(control, strText))
        return;
    const CRect rc = ChildRect(control, false);
    RedrawWindow(&rc, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool CSwitcherDlg::StoreTextUnpainted(CWnd& control, const CString& strText)
{
    if (!control.IsWindowVisible()) {
        control.SetWindowText(strText);
        control.ShowWindow(SW_SHOW);
        return false;
    }
    ::DefWindowProcW(control.m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Utf8ToWide(strText).c_str()));
    return true;
}

void CSwitcherDlg::ShowStatusText(const CString& strText)
{
    if (!m_status.IsWindowVisible()) {
        m_bLineToDraw = false;
        m_status.SetWindowText(strText);
        m_status.ShowWindow(SW_SHOW);
        return;
    }
    if (m_stages.IsSwitchRunning()) {
        // Stored at once, drawn by the switch's next paint pass: once for
        // any number of texts.
        m_status.StoreText(strText);
        m_bLineToDraw = true;
        return;
    }
    // The line is transparent: the picture behind it must be drawn again
    // before the new text, or the old text shows through. Marking that strip
    // does what hiding and showing the line would; picture and text are
    // painted with the next pass over the message queue, once for any
    // number of texts.
    if (!m_status.SetTextForNextPaint(strText))
        return;
    RECT rc;
    ::GetWindowRect(m_status.m_hWnd, &rc);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    RedrawWindow(&rc, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CSwitcherDlg::LetMessagesThrough()
{
    m_pump.Pass([this]() { PaintSwitchPass(); });
}

void CSwitcherDlg::PaintSwitchPass()
{
    if (!::IsWindow(m_hWnd))
        return;
    const bool bLine = m_bLineToDraw && m_status.IsWindowVisible();
    m_bLineToDraw = false;
    const bool bBar = IsBarFaceWaiting();
    if (bLine || bBar)
        DrawAtOnce(bLine ? std::vector<CWnd*>{&m_status} : std::vector<CWnd*>{}, bBar, false);
    // Whatever else is marked (a line shown, a part uncovered): the dialog before its controls.
    PaintUncovered();
}

void CSwitcherDlg::DrawAtOnce(const std::vector<CWnd*>& controls, bool bBarFace, bool bMarked)
{
    // Each control's own paint would come after the dialog's erase behind
    // it: a paint each, each a round trip and a copy to the screen. Drawn
    // here, they are one copy.
    CRgn area;
    if (!area.CreateRectRgnIndirect(CRect(0, 0, 0, 0))) {
        MarkForPaint(controls, bBarFace);
        return;
    }
    const auto addToArea = [&area](const CRect& rc) {
        CRgn part;
        return part.CreateRectRgnIndirect(&rc) && ::CombineRgn(area, area, part, RGN_OR) != ERROR;
    };
    std::vector<CRect> rects;
    bool bAreaMade = true;
    for (CWnd* pControl : controls) {
        rects.push_back(ChildRect(*pControl, false));
        bAreaMade = addToArea(rects.back()) && bAreaMade;
    }
    const CRect rcBar = ChildRect(m_progress, true);
    if (bBarFace)
        bAreaMade = addToArea(rcBar) && bAreaMade;
    // Not clipped to the children: the controls are drawn over.
    const HDC hdc = bAreaMade ? ::GetDCEx(m_hWnd, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS) : nullptr;
    if (!hdc) {
        MarkForPaint(controls, bBarFace);
        return;
    }
    CDC dc;
    dc.Attach(hdc);
    // Only the controls' own rectangles: the space between them and the
    // bar's border stay as they are on the screen.
    ::ExtSelectClipRgn(hdc, area, RGN_AND);
    std::vector<CWnd*> notDrawn;
    {
        COffscreenDC mem(&dc, &m_passBuffer);
        const HDC hMem = mem.GetSafeHdc();
        CRect rcClient;
        GetClientRect(rcClient);
        for (size_t i = 0; i < controls.size(); ++i) {
            const CRect& rc = rects[i];
            const int nSaved = ::SaveDC(hMem);
            ::IntersectClipRect(hMem, rc.left, rc.top, rc.right, rc.bottom);
            PaintBackground(mem, rcClient);
            if (controls[i]->IsWindowVisible() && !PrintOver(mem, *controls[i]))
                notDrawn.push_back(controls[i]);
            ::RestoreDC(hMem, nSaved);
        }
        if (bBarFace) {
            const int nSaved = ::SaveDC(hMem);
            ::OffsetWindowOrgEx(hMem, -rcBar.left, -rcBar.top, nullptr);
            m_progress.DrawFaceInto(mem);
            ::RestoreDC(hMem, nSaved);
        }
    }
    dc.Detach();
    ::ReleaseDC(m_hWnd, hdc);
    // Drawn as their paints would have: nothing of it is left to paint (a
    // border waiting for its paint still waits). Unmarked, it stays so: a
    // mark made by anyone else meanwhile only paints the same again.
    if (bMarked)
        RedrawWindow(nullptr, area, RDW_VALIDATE | RDW_ALLCHILDREN);
    MarkForPaint(notDrawn, false);
}

bool CSwitcherDlg::PrintOver(CDC& mem, CWnd& control)
{
    // A control clips its drawing to its client rectangle in device units:
    // it draws into a DC of its own size, over the picture already there.
    const CRect rc = ChildRect(control, true);
    const HDC hControl = m_controlBuffer.Prepare(mem, rc.Width(), rc.Height());
    if (!hControl)
        return false;
    const HDC hMem = mem.GetSafeHdc();
    ::BitBlt(hControl, 0, 0, rc.Width(), rc.Height(), hMem, rc.left, rc.top, SRCCOPY);
    const int nSaved = ::SaveDC(hControl);
    control.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hControl), PRF_CLIENT);
    ::RestoreDC(hControl, nSaved);
    ::BitBlt(hMem, rc.left, rc.top, rc.Width(), rc.Height(), hControl, 0, 0, SRCCOPY);
    return true;
}

CRect CSwitcherDlg::ChildRect(CWnd& control, bool bClient) const
{
    CRect rc;
    if (bClient) {
        ::GetClientRect(control.m_hWnd, &rc);
        ::MapWindowPoints(control.m_hWnd, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    } else {
        ::GetWindowRect(control.m_hWnd, &rc);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    }
    return rc;
}

void CSwitcherDlg::MarkForPaint(const std::vector<CWnd*>& controls, bool bBarFace)
{
    // Without the resources to draw them at once, they are left to their
    // own paints with the next pass.
    for (CWnd* pControl : controls) {
        const CRect rc = ChildRect(*pControl, false);
        RedrawWindow(&rc, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    if (bBarFace)
        m_progress.Invalidate(TRUE);
}

void CSwitcherDlg::ReadyProgressBar()
{
    m_progress.ShowWindow(SW_SHOW);
    m_progress.SetRange(0, kTexturePairs);
    m_progress.SetPos(0);
    m_progress.SetStep(1);
    m_progress.SetShowText(TRUE);
}

void CSwitcherDlg::BeginSwitch()
{
    // From here the bar is drawn in paint passes: first with the switch's
    // texts (PaintUncovered), then with the status line in the extraction's
    // passes (OnExtractProgress), at most one pump interval late.
    m_progress.SetPaintAtOnce(FALSE);
    ReadyProgressBar();
}

void CSwitcherDlg::EndSwitch(bool bSucceeded, const char* pszSuccess, const char* pszFailure)
{
    // The last step is shown too, as a bar that paints at once would have
    // shown it; the line's last text is not drawn, as the line goes, but it
    // stays the line's text for whoever reads it.
    m_bLineToDraw = false;
    m_status.CommitText();
    if (IsBarFaceWaiting())
        DrawAtOnce({}, true, false);
    m_progress.SetPaintAtOnce(TRUE);
    HideUntilNextPaint(m_progress);
    HideUntilNextPaint(m_status);
    PaintUncovered();
    if (bSucceeded)
        MessageBox(pszSuccess, kItemName, MB_OK | MB_ICONINFORMATION);
    else
        MessageBox(pszFailure, kItemName, MB_OK | MB_ICONEXCLAMATION);
    CBackgroundDialog::OnOK();
}

void CSwitcherDlg::HideUntilNextPaint(CWnd& control)
{
    // A plain hide paints the picture behind the control before it returns:
    // one paint for each of the several controls a switch hides in a row.
    // Under Wine a hide also frees the two cached device contexts the control
    // last painted with, three round trips to the server each; held across
    // the hide, they are only marked to be clipped anew.
    const CClientDC clientDC(&control);
    const CWindowDC windowDC(&control);
    control.SetWindowPos(nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE);
}

void CSwitcherDlg::PaintUncovered()
{
    // One pass, the dialog before its children: the picture goes under the
    // transparent texts before they are drawn, never over them.
    RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CSwitcherDlg::OnOK()
{
    if (!m_stages.IsSwitchRunning())
        CBackgroundDialog::OnOK();
}

void CSwitcherDlg::OnCancel()
{
    if (!m_stages.IsSwitchRunning())
        CBackgroundDialog::OnCancel();
}

HBRUSH CSwitcherDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(kTextColour);
        return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
    }
    return CBackgroundDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CSwitcherDlg::OnPaint()
{
    if (!IsIconic()) {
        CBackgroundDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    CRect rect;
    GetClientRect(&rect);
    int x = (rect.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (rect.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CSwitcherDlg::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(m_hIcon);
}
