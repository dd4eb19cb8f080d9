/*
 * Hands the process arguments to Startup::Main and returns its result.
 */
#include "shell/startup.h"

int main(int argc, char *argv[])
{
    return Startup::Main(argc, argv);
}
