# ZAVIR2_HARDEN builds every target the way Debian hardens the programs it
# ships (dpkg-buildflags with hardening=+all): position-independent
# executables, a strong stack protector and stack clash protection, checked
# libc calls (_FORTIFY_SOURCE), Intel CET control-flow protection, and the
# relocations made read-only at start-up (full RELRO with immediate binding).
# A sanitizer build instruments memory on its own terms and stays as it is.
# Include this before the first add_subdirectory().
#
# The packager's flags win: each protection is added only where the flags the
# build was given (CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS, which a
# package build fills from dpkg-buildflags) and the compiler's own defaults
# say nothing of it, so a packager's choice, on or off, and a fortify level
# given or built into the compiler are kept as they are.
option(ZAVIR2_HARDEN "Build with the hardening flags of Debian packages" ON)

# Whether FLAGS name a choice matching REGEX (the option itself or its "no-"
# form), as separate words.
function(zavir2_flags_choose flags regex result)
    separate_arguments(words UNIX_COMMAND "${flags}")
    set(found FALSE)
    foreach(word IN LISTS words)
        if(word MATCHES "${regex}")
            set(found TRUE)
        endif()
    endforeach()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

if(ZAVIR2_HARDEN AND NOT ZAVIR2_SANITIZE)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
    # As dpkg-buildflags does, each protection only where the target has it:
    # control-flow protection is Intel CET, and some targets lack stack clash
    # protection.
    # ZAVIR2_PROTECTIONS lists those in force, given here or by the packager,
    # for the packaging checks.
    include(CheckCXXCompilerFlag)
    include(CheckCXXSourceCompiles)
    set(ZAVIR2_PROTECTIONS)
    foreach(choice "-fstack-protector-strong=^-f(no-)?stack-protector"
                   "-fstack-clash-protection=^-f(no-)?stack-clash-protection$"
                   "-fcf-protection=^-fcf-protection")
        string(REPLACE "=" ";" choice "${choice}")
        list(GET choice 0 flag)
        list(GET choice 1 regex)
        zavir2_flags_choose("${CMAKE_CXX_FLAGS}" "${regex}" given)
        if(given)
            zavir2_flags_choose("${CMAKE_CXX_FLAGS}" "^${flag}$" on)
            if(on)
                list(APPEND ZAVIR2_PROTECTIONS ${flag})
            endif()
            continue()
        endif()
        string(MAKE_C_IDENTIFIER "ZAVIR2_HAS${flag}" supported)
        check_cxx_compiler_flag(${flag} ${supported})
        if(${supported})
            add_compile_options(${flag})
            list(APPEND ZAVIR2_PROTECTIONS ${flag})
        endif()
    endforeach()
    zavir2_flags_choose("${CMAKE_CXX_FLAGS}" "format-security$" given)
    if(NOT given)
        add_compile_options(-Wformat -Werror=format-security)
    endif()
    # The checked libc calls need the optimiser to know the buffers' sizes;
    # without it glibc warns and checks nothing. A level defined already, by
    # the packager's flags or by the compiler itself (Ubuntu's GCC defines 3
    # since 24.04 when optimising), stays: the check compiles with the flags
    # given, optimised, and is made afresh at each configuration, as the
    # flags may have changed.
    unset(ZAVIR2_FORTIFY_UNDEFINED CACHE)
    set(CMAKE_REQUIRED_FLAGS -O2)
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles([[
        #ifdef _FORTIFY_SOURCE
        #error "_FORTIFY_SOURCE is defined"
        #endif
        int main() { return 0; }
    ]] ZAVIR2_FORTIFY_UNDEFINED)
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_QUIET)
    if(ZAVIR2_FORTIFY_UNDEFINED)
        add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    endif()
    zavir2_flags_choose("${CMAKE_EXE_LINKER_FLAGS}" "^-Wl,.*(-z,|-z)(no)?relro" given)
    if(NOT given)
        add_link_options(-Wl,-z,relro)
    endif()
    zavir2_flags_choose("${CMAKE_EXE_LINKER_FLAGS}" "^-Wl,.*(-z,|-z)(now|lazy)" given)
    if(NOT given)
        add_link_options(-Wl,-z,now)
    endif()
    set(ZAVIR2_HARDENED ON)
else()
    set(ZAVIR2_HARDENED OFF)
endif()
