#include "platform/pc/speaker.h"
