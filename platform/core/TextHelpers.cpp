#include "platform/core/TextHelpers.h"
