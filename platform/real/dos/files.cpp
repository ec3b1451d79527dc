#include "platform/dos/files.h"
