#pragma once
#include "framework/String.h"

// The names one texture goes by in the texture folder T while it is
// switched, for base name b and archive prefix p.
class CTextureFiles
{
public:
    // strFolder ends in a backslash.
    CTextureFiles(const CString& strFolder, const CString& strBaseName, const CString& strPrefix = "DX9");

    const CString& BaseName() const { return m_strBaseName; }
    // b + ".bmp": the texture's own file name, which the log's texts name.
    CString TextureName() const { return m_strBaseName + ".bmp"; }
    // T + b + ".bmp"
    CString Texture() const { return m_strFolder + TextureName(); }
    // b + ".bak"
    CString BackupName() const { return m_strBaseName + ".bak"; }
    // T + b + ".bak"
    CString Backup() const { return m_strFolder + BackupName(); }
    // p + b + ".bmp": the archive entry the DX 9 install extracts.
    CString Entry() const { return m_strPrefix + m_strBaseName + ".bmp"; }
    // T + p + b + ".bmp": where that entry is extracted.
    CString Extracted() const { return m_strFolder + Entry(); }
    // b + ".bmp": the archive entry of the DX 10 texture.
    CString Dx10Entry() const { return TextureName(); }
    // "DX9" + b + ".bmp": the archive entry of the DX 9 texture.
    CString Dx9Entry() const { return "DX9" + TextureName(); }

private:
    CString m_strFolder;
    CString m_strBaseName;
    CString m_strPrefix;
};
