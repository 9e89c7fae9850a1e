#pragma once

// Sets a flag for the life of a scope and clears it on every way out of it,
// an exception included.
class CRunningFlag
{
public:
    explicit CRunningFlag(bool& bFlag) : m_bFlag(bFlag) { m_bFlag = true; }
    ~CRunningFlag() { m_bFlag = false; }
    CRunningFlag(const CRunningFlag&) = delete;
    CRunningFlag& operator=(const CRunningFlag&) = delete;

private:
    bool& m_bFlag;
};
