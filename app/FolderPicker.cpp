/*
 * Runs the shell's folder browser and turns the chosen item into a UTF-8 path. Browse gets the
 * shell allocator and fills a BROWSEINFOW whose lParam carries the picker, so the static callback
 * can set the caption and keep OK enabled. It then asks the shell for the item's file-system path.
 * Two local holders free the item list and release the allocator on every return; being declared
 * in that order, the item is freed before the allocator is released.
 */
#include "app/FolderPicker.h"

namespace {

// Releases the shell allocator when the browse ends, on every path.
class CMallocHolder
{
public:
    CMallocHolder() = default;
    ~CMallocHolder()
    {
        if (m_pMalloc)
            m_pMalloc->Release();
    }
    CMallocHolder(const CMallocHolder&) = delete;
    CMallocHolder& operator=(const CMallocHolder&) = delete;

    IMalloc** Receive() { return &m_pMalloc; }
    IMalloc* Get() const { return m_pMalloc; }

private:
    IMalloc* m_pMalloc = nullptr;
};

// Frees an item list with the allocator it came from; the allocator's
// holder must outlive this one.
class CItemListHolder
{
public:
    CItemListHolder(IMalloc* pMalloc, PIDLIST_ABSOLUTE pidl) : m_pMalloc(pMalloc), m_pidl(pidl) {}
    ~CItemListHolder()
    {
        if (m_pidl)
            m_pMalloc->Free(m_pidl);
    }
    CItemListHolder(const CItemListHolder&) = delete;
    CItemListHolder& operator=(const CItemListHolder&) = delete;

    PIDLIST_ABSOLUTE Get() const { return m_pidl; }

private:
    IMalloc* m_pMalloc;
    PIDLIST_ABSOLUTE m_pidl;
};

} // namespace

BOOL CFolderPicker::Browse(CWnd* pOwner)
{
    CMallocHolder allocator;
    // A successful call that still yields a null allocator is refused too: the item holder needs
    // an allocator to free with.
    if (FAILED(GetShellAllocator(allocator.Receive())) || !allocator.Get())
        return FALSE;

    wchar_t szName[MAX_PATH] = {0};
    BROWSEINFOW bi = {};
    bi.hwndOwner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
    bi.pidlRoot = nullptr;
    bi.pszDisplayName = szName;
    bi.lpszTitle = L"";
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
    bi.lpfn = &CFolderPicker::BrowseCallbackProc;
    bi.lParam = reinterpret_cast<LPARAM>(this);

    CItemListHolder item(allocator.Get(), RunBrowser(bi));
    // Terminated in case the shell filled the whole buffer; m_strPath takes the display name even
    // when no item comes back.
    szName[MAX_PATH - 1] = L'\0';
    m_strPath = WideToUtf8(szName);
    if (!item.Get())
        return FALSE;

    wchar_t szPath[MAX_PATH] = {0};
    BOOL bHasPath = ::SHGetPathFromIDListW(item.Get(), szPath);
    szPath[MAX_PATH - 1] = L'\0';
    // The path replaces the display name whether or not the conversion succeeded; the result
    // decides only the return value.
    m_strPath = WideToUtf8(szPath);
    return bHasPath ? TRUE : FALSE;
}

int CALLBACK CFolderPicker::BrowseCallbackProc(HWND hWnd, UINT uMsg, LPARAM, LPARAM lpData)
{
    auto* pPicker = reinterpret_cast<CFolderPicker*>(lpData);
    switch (uMsg) {
    case BFFM_INITIALIZED:
        if (pPicker && !pPicker->m_strCaption.IsEmpty())
            ::SetWindowTextW(hWnd, Utf8ToWide(pPicker->m_strCaption).c_str());
        break;
    case BFFM_SELCHANGED:
        // Virtual folders too, so that choosing one reaches our own failure message.
        ::SendMessageW(hWnd, BFFM_ENABLEOK, 0, TRUE);
        break;
    default:
        break;
    }
    return 0;
}

HRESULT CFolderPicker::GetShellAllocator(IMalloc** ppMalloc)
{
    return ::SHGetMalloc(ppMalloc);
}

PIDLIST_ABSOLUTE CFolderPicker::RunBrowser(BROWSEINFOW& bi)
{
    return ::SHBrowseForFolderW(&bi);
}
