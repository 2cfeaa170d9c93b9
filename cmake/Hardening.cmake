# ZAVIR2_HARDEN builds every target the way Debian hardens the programs it
# ships (dpkg-buildflags with hardening=+all): position-independent
# executables, a strong stack protector and stack clash protection, checked
# libc calls (_FORTIFY_SOURCE), Intel CET control-flow protection, and the
# relocations made read-only at start-up (full RELRO with immediate binding).
# A sanitizer build instruments memory on its own terms and stays as it is.
# Include this before the first add_subdirectory().
option(ZAVIR2_HARDEN "Build with the hardening flags of Debian packages" ON)

if(ZAVIR2_HARDEN AND NOT ZAVIR2_SANITIZE)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
    # As dpkg-buildflags does, each protection only where the target has it:
    # control-flow protection is Intel CET, and some targets lack stack clash
    # protection.
    # ZAVIR2_PROTECTIONS lists those given, for the packaging checks.
    include(CheckCXXCompilerFlag)
    set(ZAVIR2_PROTECTIONS)
    foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
        string(MAKE_C_IDENTIFIER "ZAVIR2_HAS${flag}" supported)
        check_cxx_compiler_flag(${flag} ${supported})
        if(${supported})
            add_compile_options(${flag})
            list(APPEND ZAVIR2_PROTECTIONS ${flag})
        endif()
    endforeach()
    add_compile_options(
        -Wformat
        -Werror=format-security
        # The checked libc calls need the optimiser to know the buffers' sizes;
        # without it glibc warns and checks nothing. The level is undefined
        # first: some compilers define their own (Ubuntu's GCC, 3 since 24.04),
        # and redefining it warns, an error with ZAVIR2_WERROR.
        $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
        $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
    set(ZAVIR2_HARDENED ON)
else()
    set(ZAVIR2_HARDENED OFF)
endif()
