/*
 * Hands the shell's element classes to the element registry in one call, so that options, main
 * tool, progress monitors, projects and the projection and layer records are all registered once
 * InitShellModule has run.
 */
#include "app/shell/core/ShellRegistration.h"

#include "app/shell/core/e_Options.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/core/e_ProjectionInfo.h"
#include "app/shell/core/e_StatLayerInfo.h"
#include "app/shell/core/t_MainTool.h"
#include "app/shell/core/t_ProgressMonitor.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitShellModule()
{
    RegisterElementClasses<TBaseOptions, TOptions, TMainTool, TProgressMonitor, TProcessMonitor, TProjectionInfo,
                           TProjectionInfoEntity, TProjectionInfoModel, TPluvoProject, TVOZIRUVEProject,
                           TStatLayerInfo, TStatLayerInfos>();
}

} // namespace pluvo
