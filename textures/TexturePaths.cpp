/*
 * Builds the 32 rain texture base names and the texture folder path.
 */
#include "textures/TexturePaths.h"

namespace {
CString NumberedName(const char* pszPrefix, int i)
{
    CString name;
    // "%04d" pads to four digits, so i = 3 gives prefix + "0003" and i = 12 gives prefix + "0012".
    name.Format("%s%04d", pszPrefix, i);
    return name;
}
} // namespace

// Expands to a brace list of sixteen names numbered 0 to 15, matching kTexturePairs; changing that
// count means changing this list too.
#define DRZ_SIXTEEN(prefix)                                                                          \
    {                                                                                                \
        NumberedName(prefix, 0), NumberedName(prefix, 1), NumberedName(prefix, 2),                   \
            NumberedName(prefix, 3), NumberedName(prefix, 4), NumberedName(prefix, 5),               \
            NumberedName(prefix, 6), NumberedName(prefix, 7), NumberedName(prefix, 8),               \
            NumberedName(prefix, 9), NumberedName(prefix, 10), NumberedName(prefix, 11),             \
            NumberedName(prefix, 12), NumberedName(prefix, 13), NumberedName(prefix, 14),            \
            NumberedName(prefix, 15)                                                                 \
    }

const CString g_strMoving[kTexturePairs] = DRZ_SIXTEEN("VCRainMoving");
const CString g_strStopped[kTexturePairs] = DRZ_SIXTEEN("VCRainStopped");

CString TextureFolderOf(const CString& strSimFolder)
{
    // The literal ends in a backslash, so the result ends in one, as the folders passed to
    // CTextureFiles and the switcher expect.
    return AddBackslash(strSimFolder) + "Texture\\";
}
