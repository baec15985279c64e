# Run by CTest after the host tests have been discovered (see CMakeLists.txt).
if(tervix_host_plain_tests)
    set_tests_properties(${tervix_host_plain_tests} PROPERTIES LABELS "host;gui" TIMEOUT 180)
endif()
if(tervix_host_display_tests)
    set_tests_properties(${tervix_host_display_tests} PROPERTIES LABELS "host;gui" RESOURCE_LOCK test_display TIMEOUT 180)
endif()
