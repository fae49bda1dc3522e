#include "DisplayTestSupport.h"
