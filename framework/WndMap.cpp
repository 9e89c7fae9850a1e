#include "framework/WndMap.h"
#include <mutex>
#include <unordered_map>

namespace {

// Windows of other threads may be looked up too (a test's timer asks for
// dialogs it did not create), so the table is locked.
struct CTable
{
    std::mutex lock;
    std::unordered_map<HWND, CWnd*> entries;
};

CTable& Table()
{
    // Never destroyed: a window may be looked up while statics are torn down.
    static CTable* pTable = new CTable;
    return *pTable;
}

} // namespace

CWnd* CWndMap::Lookup(HWND hWnd)
{
    CTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto it = table.entries.find(hWnd);
    return it == table.entries.end() ? nullptr : it->second;
}

void CWndMap::Add(HWND hWnd, CWnd* pWnd)
{
    CTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.entries[hWnd] = pWnd;
}

void CWndMap::Remove(HWND hWnd, const CWnd* pWnd)
{
    CTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto it = table.entries.find(hWnd);
    if (it != table.entries.end() && it->second == pWnd)
        table.entries.erase(it);
}
