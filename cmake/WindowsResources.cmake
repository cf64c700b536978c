# The resources every Windows program of TALVO carries, so that Explorer's properties, the
# taskbar and Windows' own checks describe it: the icon, a version resource (version,
# description, copyright) and a manifest.
set(TALVO_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/talvo.ico)

# talvo_windows_resources(TARGET DESCRIPTION MANIFEST): MANIFEST is a template of the program's
# manifest (@PROJECT_VERSION@ filled in).
function(talvo_windows_resources target description manifest)
    set(rc_name ${target})
    set(rc_description "${description}")
    set(rc_manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${manifest} ${rc_manifest} @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    # The icon and the manifest are read when the resources are compiled.
    set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
                 ${TALVO_ICON} ${rc_manifest})
endfunction()
