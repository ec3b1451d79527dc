#include "toolkit/menus.h"
