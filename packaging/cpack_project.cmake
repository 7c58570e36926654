# Read by cpack before each generator runs.

# The package holds file names in Chinese (象棋, 猜拳). CPack's archiver converts every name
# through the locale it finds in the environment when it writes the archive, and under C or POSIX
# it cannot read those names at all. C.UTF-8 is built into the C library, so it is always there.
set(ENV{LC_ALL} C.UTF-8)

if(CPACK_VELMORA_SHLIBDEPS_SCRIPT)
    include("${CPACK_VELMORA_SHLIBDEPS_SCRIPT}")
endif()
