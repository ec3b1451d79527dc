#include "platform/pc/mouse_driver.h"
