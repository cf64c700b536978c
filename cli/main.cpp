#include "cli/Check.h"

int main(int argc, char** argv) {
    return RunCheck({argv + 1, argv + argc});
}
