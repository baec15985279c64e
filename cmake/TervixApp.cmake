# The standalone application: the controller edition's processor and editor in a window of its
# own, without a host or an audio device. Its classes are a floor above the user interface (the
# unit tests link it); Main.cpp alone makes the executable. scripts/build.sh installs it with its
# launcher (src/app/prophet12-tervix.desktop.in) and icon (appIcon.png of the image set).

tervix_add_floor(tervix_app FOLDERS app EXCLUDE "/src/app/Main\\.cpp$" LINKS tervix_core)
target_compile_definitions(tervix_app PRIVATE TERVIX_VERSION="${PROJECT_VERSION}")

add_executable(TervixApp ${CMAKE_SOURCE_DIR}/src/app/Main.cpp)
set_target_properties(TervixApp PROPERTIES OUTPUT_NAME prophet12-tervix)
target_link_libraries(TervixApp PRIVATE tervix_app)
tervix_warnings(TervixApp)
