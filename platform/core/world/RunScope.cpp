#include "platform/core/world/RunScope.h"

#include <vector>

namespace pluvo {

namespace {

// The main thread's runs only: commands and scripts run there.
int g_runDepth = 0;

std::vector<std::function<void()>> &runStartHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

} // namespace

void AddRunStartHook(std::function<void()> hook)
{
    if (hook)
        runStartHooks().push_back(std::move(hook));
}

RunScope::RunScope()
{
    if (g_runDepth++ == 0)
        for (const std::function<void()> &hook : runStartHooks())
            hook();
}

RunScope::~RunScope()
{
    --g_runDepth;
}

bool RunScope::Active()
{
    return g_runDepth > 0;
}

} // namespace pluvo
