/*
 * Only stores the three parts; every name is composed on each call.
 */
#include "textures/TextureFiles.h"

CTextureFiles::CTextureFiles(const CString& strFolder, const CString& strBaseName, const CString& strPrefix)
    : m_strFolder(strFolder), m_strBaseName(strBaseName), m_strPrefix(strPrefix)
{
}
