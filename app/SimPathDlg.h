#pragma once
#include "app/FolderPicker.h"
#include "framework/Framework.h"
#include "ui/XPButton.h"
#include <memory>

// Asks the user for the simulator's folder when the registry does not lead
// to one. The folder is not checked here: start-up checks it afterwards.
class CSimPathDlg : public CDialog
{
public:
    explicit CSimPathDlg(CWnd* pParent = nullptr);

    CString GetChosenPath() const { return m_strChosenPath; }
    // Before DoModal, when the simulator was found in several folders: the
    // dialog opens with this one chosen and OK enabled, and says why.
    void OfferFolder(const CString& strFolder) { m_strOffered = strFolder; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // A fresh picker for each click on Browse.
    virtual std::unique_ptr<CFolderPicker> MakeFolderPicker();

    void OnBrowse();

    CString m_strChosenPath;
    CString m_strExample;
    CString m_strExplain;
    CString m_strOffered;
    CXPButton m_btnOk;
    CXPButton m_btnCancel;
    CXPButton m_btnBrowse;

    DECLARE_MESSAGE_MAP()
};
