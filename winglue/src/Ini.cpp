#include "winglue/Ini.h"
