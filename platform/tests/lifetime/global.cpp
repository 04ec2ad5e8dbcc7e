#include "announcer.h"

announcer global{"global destroyed\n"};
