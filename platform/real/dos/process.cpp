#include "platform/dos/process.h"
