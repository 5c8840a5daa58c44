// A caller outside the build tree: finds the installed library and its headers, makes a pile.
#include <qrkops.h>

int main() {
    int32_t st = 0, value = 0;
    const int32_t reset = 3;
    vztinc(&reset, &value, &st);
    vlbini(&st);
    if (st != 0 || qrk::pile::allocated_size() != 512000)
        return 1;
    vlbend(&st);
    return st;
}
