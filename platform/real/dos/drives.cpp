#include "platform/dos/drives.h"
