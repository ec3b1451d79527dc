#include "platform/dos/find.h"
