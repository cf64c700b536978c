/*
 * Hands the command line to RunCheck, whose result becomes the exit status.
 */
#include "cli/Check.h"
#include "platform/args.h"

int main(int argc, char** argv) {
    return RunCheck(ProgramArguments(argc, argv));
}
