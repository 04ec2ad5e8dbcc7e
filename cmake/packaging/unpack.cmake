# Unpacks the release packages as a learner would, each into a folder of its own below UNPACKED:
# deb/ and development-deb/ (dpkg-deb -x), tarball/ (tar), zip/.
#   cmake -DPACKAGE_DIR=... -DUNPACKED=... -DPACKAGES="deb;dev.deb;tar.gz;zip" -P unpack.cmake

list(GET PACKAGES 0 deb)
list(GET PACKAGES 1 development_deb)
list(GET PACKAGES 2 tarball)
list(GET PACKAGES 3 zip)
foreach(name IN LISTS PACKAGES)
    if(NOT EXISTS ${PACKAGE_DIR}/${name})
        message(FATAL_ERROR "${PACKAGE_DIR}/${name} is missing: make the packages first "
                            "(cpack --preset package)")
    endif()
endforeach()

file(REMOVE_RECURSE ${UNPACKED})
file(MAKE_DIRECTORY ${UNPACKED}/deb ${UNPACKED}/development-deb ${UNPACKED}/tarball
     ${UNPACKED}/zip)
execute_process(COMMAND dpkg-deb -x ${PACKAGE_DIR}/${deb} ${UNPACKED}/deb
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND dpkg-deb -x ${PACKAGE_DIR}/${development_deb} ${UNPACKED}/development-deb
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND tar -xzf ${PACKAGE_DIR}/${tarball} -C ${UNPACKED}/tarball
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${PACKAGE_DIR}/${zip}
                WORKING_DIRECTORY ${UNPACKED}/zip COMMAND_ERROR_IS_FATAL ANY)
