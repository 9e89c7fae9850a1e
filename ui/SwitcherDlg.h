#pragma once
#include "archive/InstallerArchive.h"
#include "framework/Framework.h"
#include "platform/RegistryAccess.h"
#include "res/resource.h"
#include "textures/SimFolderLocator.h"
#include "textures/TextureOutcome.h"
#include "textures/TextureSwitcher.h"
#include "ui/BackgroundDialog.h"
#include "ui/PercentProgressCtrl.h"
#include "ui/PumpThrottle.h"
#include "ui/StageMachine.h"
#include "ui/StatusLine.h"
#include "ui/XPButton.h"
#include <functional>
#include <vector>

// The program's one window. It owns what the rest of the program shares:
// the simulator folder, the archive, the display stage and the controls.
// A one-second timer walks it from the welcome texts to the texture scan;
// each button runs one texture switch, reports, and ends the dialog. The
// work is done by plain objects: the texture engine and the error log
// (textures/), the stage machine and the pump throttle; the dialog routes
// messages to them and shows what they answer.
class CSwitcherDlg : public CBackgroundDialog
{
public:
    enum {
        STAGE_IDLE = CStageMachine::STAGE_IDLE,
        STAGE_READY = CStageMachine::STAGE_READY,
        STAGE_SCAN = CStageMachine::STAGE_SCAN,
        STAGE_SWITCHING = CStageMachine::STAGE_SWITCHING,
        STAGE_RESTORING = CStageMachine::STAGE_RESTORING,
    };
    // The simulator versions FindSimFolder knows, by their marker files.
    enum {
        FS9_VERSION = CSimFolderLocator::FS9_VERSION,
        FSX_VERSION = CSimFolderLocator::FSX_VERSION,
    };
    // The item the texts name; also the caption of the result boxes.
    static constexpr const char* kItemName = "RE Dovu Vovuzuri";
    // The program's dialog colours: the statics drawn over the picture and
    // every other dialog of the program use the same text colour.
    static constexpr COLORREF kDialogBkColour = RGB(219, 238, 254);
    static constexpr COLORREF kTextColour = RGB(0, 33, 66);
    // The stage timer: one tick shows the welcome texts, the next runs the scan.
    static const UINT_PTR kStageTimerId = 1;
    static const UINT kStagePeriodMs = 1000;

    explicit CSwitcherDlg(CWnd* pParent = nullptr);
    // Over another archive than the program's own (see CInstallerArchive).
    explicit CSwitcherDlg(const CString& strArchivePath, ByteSourceOpener opener = ByteSourceOpener(),
                          CWnd* pParent = nullptr);
    ~CSwitcherDlg() override;

    // The simulator folder named by a value under HKEY_LOCAL_MACHINE, with a
    // trailing backslash, when the value is an absolute path and the
    // version's marker file is in that folder; else "No string found".
    CString FindSimFolder(const CString& strKey, const CString& strValueName, int nVersion);
    void SetSimFolder(const CString& strFolder) { m_strFsxPath = strFolder; }
    const CString& GetSimFolder() const { return m_strFsxPath; }

    void UpdateTexts();
    void ShowTexts();

    // Texture switching and its log: thin members over the texture engine
    // (CTextureSwitcher) and the error log (CErrorLog).
    void ScanTextureState();
    void OnDx9();
    void OnDx10();
    bool FormatTextureToDx9(const CString& strBaseName, const CString& strPrefix);
    void AppendErrorLog(const CString& strMessage);
    // AddBackslash(simulator folder) + "VCRainError.txt"; before a folder is
    // known (start-up failures) the program's own folder stands in for it,
    // never the root of the current drive.
    CString LogFilePath() const;
    // The ArchiveCallback of the dialog's own extractions (the dialog is the
    // user data): each event goes to the dialog as CDialogSwitchObserver takes it.
    static void OnExtractProgress(int nEvent, void* pData, UINT_PTR nUserData);
    // The sentence of a file error's cause (0 to 15; any other value gives cause 1's).
    static CString FileErrorCauseText(int nCause);
    // Puts a text on the status line and shows it, with the background behind it redrawn.
    void ShowStatusText(const CString& strText);
    // While an extraction writes files: the dialog painted and every waiting
    // message handled, at most once per pump interval (CPumpThrottle).
    void LetMessagesThrough();
    // The status line while an entry is extracted: "Installing " and the
    // entry's name (its last 100 characters), or nothing for the error log.
    void ShowEntryName(const CString& strName);

    int GetStage() const { return m_nStage; }
    bool IsLogHeaderWritten() const { return m_bLogHeaderWritten; }
    bool IsSwitchRunning() const { return m_stages.IsSwitchRunning(); }
    CInstallerArchive& GetArchive() { return m_archive; }
    CPercentProgressCtrl& GetProgress() { return m_progress; }
    // Where the extraction's pump throttle reads the time, in milliseconds;
    // the system's tick count unless a test hands in a clock of its own.
    void SetClock(std::function<DWORD()> clock) { m_pump.SetClock(std::move(clock)); }

    CString m_strItemName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter, Escape and the close box do nothing while a switch runs: the
    // switch always completes, reports and ends the dialog itself.
    void OnOK() override;
    void OnCancel() override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnTimer(UINT_PTR nIDEvent);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    // A failed archive check: only the failure texts remain and no switch can start.
    void ShowArchiveFailure();
    // Shows the bar at 0 of sixteen steps with its percentage.
    void ReadyProgressBar();
    // Readies the bar for the switch; the caller holds the switch's stage
    // and flag (CStageMachine::BeginSwitch) for the whole switch.
    void BeginSwitch();
    // Hides the bar and status line, shows the result box, ends as if OK was pressed.
    void EndSwitch(bool bSucceeded, const char* pszSuccess, const char* pszFailure);
    // Hides a control; the picture behind it is drawn with the next paint
    // pass (PaintUncovered) instead of at once.
    static void HideUntilNextPaint(CWnd& control);
    // The start of a switch on the screen in one copy: the new texts, the
    // picture behind what it hid and the bar's first face.
    void DrawSwitchStart();
    // Whether the bar is up with a step its face does not show yet.
    bool IsBarFaceWaiting() const;
    // Gives a text static its text, drawn with the next paint pass together
    // with the picture behind it; a hidden one is shown.
    void ShowTextLater(CWnd& control, const CString& strText);
    // Gives a visible text static its text without drawing or marking
    // anything; a hidden one is shown with it. False when it was hidden.
    static bool StoreTextUnpainted(CWnd& control, const CString& strText);
    // Paints everything waiting to be painted, the dialog before its controls.
    void PaintUncovered();
    // A paint pass while a switch runs: the status line's newest text and
    // the bar's step, then whatever else is marked.
    void PaintSwitchPass();
    // Draws what the dialog's erase and the controls' own paints would draw
    // over the controls' rectangles (a hidden control's: the picture alone),
    // and the bar's face, off screen and onto the window in one copy. The
    // controls are statics or hidden, and overlap no other visible control.
    // With bMarked, parts of that area may be marked for painting (by the
    // hides and shows just made): what is drawn is taken off the marks.
    void DrawAtOnce(const std::vector<CWnd*>& controls, bool bBarFace, bool bMarked);
    // Draws a visible static's text over what mem holds at its place, as its
    // own paint would; false when there is no memory for it.
    bool PrintOver(CDC& mem, CWnd& control);
    // Marks the same for the next paint pass instead.
    void MarkForPaint(const std::vector<CWnd*>& controls, bool bBarFace);
    // A control's window or client rectangle in the dialog's client coordinates.
    CRect ChildRect(CWnd& control, bool bClient) const;
    // Shows and logs what the user is told of an outcome (OutcomeTexts): the
    // box first, then the log's text.
    void Tell(const STextureOutcome& outcome);
    // A switch that failed: its failure told, then the bar's step for the
    // pair it failed in.
    void TellFailure(const SSwitchOutcome& outcome);
    void StartFreshErrorLog();
    // Start-up repair of the texture folder (CTextureRepair), logged.
    void RepairTextures();
    CString TextureFolder() const;

    HICON m_hIcon;
    CString m_strFsxPath;
    CInstallerArchive m_archive;
    CRegistryAccess m_registry;
    int m_nStage = STAGE_IDLE;
    CStageMachine m_stages{m_nStage};
    bool m_bLogHeaderWritten = false;
    // Lets messages through while an extraction writes files.
    CPumpThrottle m_pump;

    // While a switch runs: the status line has a text its strip does not show yet.
    bool m_bLineToDraw = false;
    // What DrawAtOnce draws is drawn off screen in here.
    COffscreenBuffer m_passBuffer;
    // Each static draws its text in here, at its own size.
    COffscreenBuffer m_controlBuffer;

    CString m_strIntroText;
    CString m_strInstallIntroTxt;
    CString m_strInstructions;

    CXPButton m_btnDx10;
    CXPButton m_btnDx9;
    CPercentProgressCtrl m_progress;
    CStatusLine m_status;
    CStatic m_intro;
    CStatic m_installIntro;
    CStatic m_instructions;
};
