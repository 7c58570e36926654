# Writes a desktop entry at install time, so that its Exec and TryExec name the programs where
# this install really puts them (a `cmake --install --prefix`, a DESTDIR or the package).

# Escapes of a string value; a reader undoes them before it applies the Exec quoting rules.
function(_velmora_desktop_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\t" "\\t" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# One Exec argument naming `path`, in double quotes only when it holds a reserved character.
function(velmora_desktop_exec_arg out path)
    set(arg "${path}")
    if(arg MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
        string(REPLACE "\\" "\\\\" arg "${arg}")
        string(REPLACE "\"" "\\\"" arg "${arg}")
        string(REPLACE "`" "\\`" arg "${arg}")
        string(REPLACE "$" "\\$" arg "${arg}")
        set(arg "\"${arg}\"")
    endif()
    # A lone % would start a field code.
    string(REPLACE "%" "%%" arg "${arg}")
    _velmora_desktop_string(arg "${arg}")
    set(${out} "${arg}" PARENT_SCOPE)
endfunction()

# Fills `template` (@VELMORA_EXEC@, @VELMORA_TRYEXEC@, @VELMORA_PATH@) for the program at
# `program` and installs the result as `destination`; both are absolute paths under the install
# prefix. The program starts in its own folder, where its help page lies.
function(velmora_install_desktop_entry template destination program)
    velmora_desktop_exec_arg(VELMORA_EXEC "${program}")
    _velmora_desktop_string(VELMORA_TRYEXEC "${program}")
    get_filename_component(folder "${program}" DIRECTORY)
    _velmora_desktop_string(VELMORA_PATH "${folder}")
    file(READ "${template}" text)
    string(CONFIGURE "${text}" text @ONLY)

    set(target "$ENV{DESTDIR}${destination}")
    message(STATUS "Installing: ${target}")
    # Written in place rather than staged in the build tree: two installs of one build into
    # different prefixes may run at the same time.
    file(WRITE "${target}" "${text}")
    file(CHMOD "${target}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${destination}")
    set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
