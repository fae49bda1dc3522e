#include "forest/reports/workbooks/BlokySestav.h"
