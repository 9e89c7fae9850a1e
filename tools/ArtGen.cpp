// artgen OUTDIR
//
// Writes the installer's artwork into OUTDIR:
//   background.bmp  654x467 24-bit: rain on cockpit glass, pale lower half for the dialog's text
//   splash.bmp      499x320 24-bit: "Drizzlex" / "for Flight Simulator X" over rain on glass
//   drizzlex.ico    16, 32 and 48 pixel 32-bit rain-drop icons
// Text is drawn with a built-in stroke font, so nothing but the compiler is needed.
// Output is identical on every run.
#include "ArtPictures.h"
#include "BmpWriter.h"

#include <cstdio>
#include <string>

using art::CCanvas;
using art::Background;
using art::Icon;
using art::Splash;
using art::ToRgb8;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    const CCanvas bg = Background();
    ok = dzx::WriteFile(dir + "/background.bmp", dzx::EncodeBmp24(bg.w, bg.h, ToRgb8(bg))) && ok;
    const CCanvas sp = Splash();
    ok = dzx::WriteFile(dir + "/splash.bmp", dzx::EncodeBmp24(sp.w, sp.h, ToRgb8(sp))) && ok;
    ok = dzx::WriteFile(dir + "/drizzlex.ico", dzx::EncodeIco({Icon(16), Icon(32), Icon(48)})) && ok;
    return ok ? 0 : 1;
}
