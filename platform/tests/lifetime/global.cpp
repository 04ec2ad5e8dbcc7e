/*
 * Two global objects print, one when constructed, the other when destroyed.
 */
#include "announcer.h"

greeter made{"global made\n"};
announcer global{"global destroyed\n"};
