/*
 * Times the texture switcher alone, with no window. The archive, a plain observer and the switcher
 * are built before the clock starts, so only InstallDx9 or RestoreDx10 is timed. A failed outcome
 * ends the benchmark with its log text.
 */
#include "bench/EngineTiming.h"
#include "archive/InstallerArchive.h"
#include "bench/BenchSupport.h"
#include "textures/OutcomeTexts.h"
#include "textures/SwitchObserver.h"
#include "textures/TextureSwitcher.h"
#include <memory>

double TimeEngine(const CString& strExe, const CString& strTextures, bool bDx9)
{
    std::unique_ptr<CInstallerArchive> pArchive(new CInstallerArchive(strExe));
    CSwitchObserver observer; // nothing is shown
    CTextureSwitcher switcher(*pArchive, strTextures, observer);
    const double t0 = Now();
    const SSwitchOutcome outcome = bDx9 ? switcher.InstallDx9() : switcher.RestoreDx10();
    const double dTime = Now() - t0;
    if (!outcome.bSucceeded)
        Fail("the engine did not succeed:", OutcomeTexts(outcome.failure).strLog);
    return dTime;
}
