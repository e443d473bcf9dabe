# What `cmake --install` lays out for an application that embeds the engine: the library and
# its headers, the stand-in /system with its font links, a CMake package with the imported
# target kxengine::kxengine, a pkg-config file and the jar of the engine's Java classes.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KX_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kxengine)

install(TARGETS kxengine EXPORT kxengineTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/kxengine DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The font folder holds links to the machine's font packages; they are installed as links.
install(DIRECTORY ${KX_SYSTEM_ROOT_DIR}/ DESTINATION ${CMAKE_INSTALL_LIBDIR}/kxengine/system)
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
