#include "platform/resident/popup_service.h"
