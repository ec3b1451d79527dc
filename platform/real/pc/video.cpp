#include "platform/pc/video.h"
