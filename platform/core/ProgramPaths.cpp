#include "platform/core/ProgramPaths.h"
