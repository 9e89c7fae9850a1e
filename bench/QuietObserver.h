#pragma once
#include "textures/SwitchObserver.h"

// Hears a switch without a window; only what went wrong is kept, for the
// benchmark's failure message.
class CQuietObserver : public CSwitchObserver
{
public:
    void OnExtractEvent(int, void*) override {}
    void OnPairDone() override {}
    void OnLogText(const CString& strText) override { m_strProblem += strText; }
    void OnFileErrorText(const CString& strText) override { m_strProblem += strText; }
    void OnRestoreFileError(const CFileException& error) override { m_strProblem += error.m_strFileName; }

    CString m_strProblem;
};
