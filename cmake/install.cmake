# What `cmake --install` lays out for an application that embeds the engine: the library and
# its headers, the stand-in /system with copies of its fonts, a CMake package with the imported
# target kxengine::kxengine, a pkg-config file and the jar of the engine's Java classes.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KX_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kxengine)

install(TARGETS kxengine EXPORT kxengineTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/kxengine DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The build's font folder holds links to the machine's font packages; the installed one holds
# copies of the fonts, under the names of the links, and the packages' licence texts beside them
# (licences/PACKAGE), so that the tree draws text on a machine without those packages.
set(KX_INSTALLED_SYSTEM ${CMAKE_INSTALL_LIBDIR}/kxengine/system)
install(DIRECTORY ${KX_SYSTEM_ROOT_DIR}/lib DESTINATION ${KX_INSTALLED_SYSTEM})
foreach(entry IN LISTS KX_SYSTEM_FONT_FILES)
  if(entry)
    string(REPLACE "=" ";" fields "${entry}")
    list(GET fields 0 file)
    list(GET fields 1 name)
    install(FILES ${file} DESTINATION ${KX_INSTALLED_SYSTEM}/fonts RENAME ${name})
  endif()
endforeach()
foreach(licence IN LISTS KX_SYSTEM_FONT_LICENCES)
  if(licence)
    get_filename_component(package ${licence} DIRECTORY)
    get_filename_component(package ${package} NAME)
    install(FILES ${licence} DESTINATION ${KX_INSTALLED_SYSTEM}/fonts/licences RENAME ${package})
  endif()
endforeach()
install_jar(kxjava DESTINATION ${CMAKE_INSTALL_DATADIR}/java)

install(EXPORT kxengineTargets NAMESPACE kxengine:: DESTINATION ${KX_PACKAGE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kxengineConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/kxengineConfig.cmake INSTALL_DESTINATION ${KX_PACKAGE_DIR}
                              PATH_VARS CMAKE_INSTALL_DATADIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kxengineConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kxengineConfig.cmake ${PROJECT_BINARY_DIR}/kxengineConfigVersion.cmake
        DESTINATION ${KX_PACKAGE_DIR})

# The pkg-config file finds the prefix from its own place, so that the tree can move.
file(RELATIVE_PATH KX_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/kxengine.pc.in ${PROJECT_BINARY_DIR}/kxengine.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kxengine.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
