// The level the hardening flags ask for is the one in force, whatever was
// defined before them.
#if _FORTIFY_SOURCE != 2
#error "_FORTIFY_SOURCE is not the hardening flags' level 2"
#endif

int main() {
    return 0;
}
