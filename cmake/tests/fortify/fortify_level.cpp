// The level in force is the one expected: the packager's, or the hardening
// flags' own where the packager gave none. The build's log shows it.
#define ZAVIR2_TEXT(x) #x
#define ZAVIR2_LEVEL(x) ZAVIR2_TEXT(x)
#if !defined(_FORTIFY_SOURCE)
#error "_FORTIFY_SOURCE is not defined"
#else
#pragma message("_FORTIFY_SOURCE is " ZAVIR2_LEVEL(_FORTIFY_SOURCE))
#if _FORTIFY_SOURCE != EXPECTED_FORTIFY
#error "_FORTIFY_SOURCE is not the expected level"
#endif
#endif

int main() {
    return 0;
}
