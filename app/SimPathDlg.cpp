#include "app/SimPathDlg.h"
#include "res/resource.h"

namespace {
const char kSeveralFolders[] = "Flight Simulator X was found in more than one folder. Press OK to use the folder "
                               "shown below, or \"Browse\" to pick another.";
} // namespace

BEGIN_MESSAGE_MAP(CSimPathDlg, CDialog)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CSimPathDlg::CSimPathDlg(CWnd* pParent) : CDialog(IDD_SIMPATH_DIALOG, pParent), m_strExample("Select \"Browse\"") {}

void CSimPathDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_BROWSE, m_btnBrowse);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Text(pDX, IDC_EXAMPLE, m_strExample);
    DDX_Text(pDX, IDC_EXPLAIN, m_strExplain);
}

BOOL CSimPathDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A folder too long for its line is shortened in the middle on screen;
    // the control keeps the whole path.
    if (HWND hExample = ::GetDlgItem(m_hWnd, IDC_EXAMPLE))
        ::SetWindowLongW(hExample, GWL_STYLE, ::GetWindowLongW(hExample, GWL_STYLE) | SS_PATHELLIPSIS);
    if (m_strOffered.IsEmpty()) {
        m_btnOk.EnableWindow(FALSE);
        // Two blanks before "X." and none after it, as the program has always shown it.
        m_strExplain.Format("%s%s%s", "You will need to select the path to Microsoft Flight Simulator ", " X.",
                            "Please use the \"Browse\" button and manually find the root Flight Simulator directory.");
        m_strExample = "Example: C:\\Program Files\\Microsoft Games\\Flight Simulator X";
    } else {
        // Chosen already: OK takes it as it would take a pick.
        m_strChosenPath = m_strOffered;
        m_strExample = m_strOffered;
        m_strExplain = kSeveralFolders;
    }
    UpdateData(FALSE);
    return TRUE;
}

std::unique_ptr<CFolderPicker> CSimPathDlg::MakeFolderPicker()
{
    return std::make_unique<CFolderPicker>();
}

void CSimPathDlg::OnBrowse()
{
    std::unique_ptr<CFolderPicker> picker = MakeFolderPicker();
    picker->SetCaption("Select directory where Flight Simulator resides");
    // No owner: the path dialog stays enabled while the browser is open.
    if (!picker->Browse(nullptr)) {
        AfxMessageBox("This path does not contain the necessary Microsoft Flight Simulator file structure.");
        return;
    }
    m_strChosenPath = picker->GetPath();
    m_strExample = m_strChosenPath;
    m_btnOk.EnableWindow(TRUE);
    UpdateData(FALSE);
}
