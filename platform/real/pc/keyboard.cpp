#include "platform/pc/keyboard.h"
