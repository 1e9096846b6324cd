/* A shared object with embedded resources for the module loader's tests. Its
   start-up code leaves a mark in the environment, so a test can tell whether
   a load ran it. */
#include <stdlib.h>

__attribute__((constructor)) static void MarkStarted(void)
{
    setenv("ORBRYN_TEST_MODULE_STARTED", "1", 1);
}

int OrbrynTestAnswer(void)
{
    return 42;
}
